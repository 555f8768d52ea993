#include "UI/Look/UnreadPill.h"

#include "Platform/Appearance.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace {
QFont pillFont() { return Appearance::font(10.5, QFont::DemiBold); }
} // namespace

UnreadPill::UnreadPill(int count, QWidget *parent)
    : QWidget(parent)
    , m_count(count)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QString UnreadPill::text(int count)
{
    return count >= 100 ? QStringLiteral("99+") : QString::number(count);
}

void UnreadPill::setCount(int count)
{
    if (m_count == count)
        return;
    m_count = count;
    updateGeometry();
    update();
}

QSizeF UnreadPill::sizeFor(int count)
{
    const QFontMetricsF fm(pillFont());
    return QSizeF(std::max<qreal>(kMinSide, fm.horizontalAdvance(text(count)) + 11), kMinSide);
}

QSize UnreadPill::sizeHint() const
{
    const QSizeF size = sizeFor(m_count);
    return QSize(qCeil(size.width()), kMinSide);
}

void UnreadPill::paint(QPainter &p, const QRectF &r, int count, const QWidget *widget)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath capsule;
    capsule.addRoundedRect(r, r.height() / 2, r.height() / 2);
    p.fillPath(capsule, Appearance::systemRed(widget));
    p.setFont(pillFont());
    p.setPen(Qt::white);
    p.drawText(r, Qt::AlignCenter | Qt::TextSingleLine, text(count));
    p.restore();
}

void UnreadPill::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paint(p, QRectF(rect()), m_count, this);
}

#include "moc_UnreadPill.cpp"
