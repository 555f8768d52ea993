/*
 * Draws an unread count as white digits on a red capsule. The size hint is at least kMinSide
 * square and widens with the text. setCount returns early on an unchanged value; otherwise it
 * refreshes the layout size and repaints.
 */
#include "mac/MacUnreadPill.h"

#include "platform/Appearance.h"

#include <QPainter>
#include <QPainterPath>

namespace {
QFont pillFont() { return Appearance::font(10.5, QFont::DemiBold); }
} // namespace

MacUnreadPill::MacUnreadPill(int count, QWidget *parent)
    : QWidget(parent)
    , m_count(count)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QString MacUnreadPill::text(int count)
{
    // Counts of 100 and above all read "99+", so 99 shows as is and 100 or 5000 are capped at
    // three characters.
    return count >= 100 ? QStringLiteral("99+") : QString::number(count);
}

void MacUnreadPill::setCount(int count)
{
    if (m_count == count)
        return;
    m_count = count;
    updateGeometry();
    update();
}

QSize MacUnreadPill::sizeHint() const
{
    const QFontMetricsF fm(pillFont());
    const int w = qCeil(fm.horizontalAdvance(text()) + 11);
    return QSize(std::max(kMinSide, w), kMinSide);
}

void MacUnreadPill::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    QPainterPath capsule;
    // A corner radius of half the height makes both ends fully round. At the hinted kMinSide
    // square the capsule is a circle.
    capsule.addRoundedRect(r, r.height() / 2, r.height() / 2);
    p.fillPath(capsule, Appearance::systemRed(this));
    p.setFont(pillFont());
    p.setPen(Qt::white);
    p.drawText(r, Qt::AlignCenter | Qt::TextSingleLine, text());
}

#include "moc_MacUnreadPill.cpp"
