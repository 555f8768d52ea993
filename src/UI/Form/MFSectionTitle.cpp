/*
 * A bold section heading followed by a faint hairline that runs from the end of the text to the
 * right edge.
 */
#include "UI/Form/MFSectionTitle.h"

#include "UI/Look/MFStyle.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QtMath>

namespace {
constexpr qreal kTitleTextSize = 14;
constexpr int kTop = 8;
constexpr int kTitleSpacing = 10;
} // namespace

MFSectionTitle::MFSectionTitle(const QString &title, QWidget *parent) : QWidget(parent), m_title(title)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize MFSectionTitle::sizeHint() const
{
    const QFontMetricsF fm(MFStyle::font(kTitleTextSize, QFont::DemiBold));
    // The preferred width leaves 40 extra pixels of visible line; the minimum width below leaves
    // none.
    return QSize(qCeil(fm.horizontalAdvance(m_title)) + kTitleSpacing + 40, kTop + qCeil(fm.height()));
}

QSize MFSectionTitle::minimumSizeHint() const
{
    const QFontMetricsF fm(MFStyle::font(kTitleTextSize, QFont::DemiBold));
    return QSize(qCeil(fm.horizontalAdvance(m_title)) + kTitleSpacing, kTop + qCeil(fm.height()));
}

void MFSectionTitle::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QFont f = MFStyle::font(kTitleTextSize, QFont::DemiBold);
    const QFontMetricsF fm(f);
    p.setFont(f);
    p.setPen(MFStyle::primary(palette()));
    // Text and line share the area below kTop, so the line sits at the text's vertical centre.
    const QRectF line(0, kTop, width(), height() - kTop);
    p.drawText(line, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_title);
    const qreal x = fm.horizontalAdvance(m_title) + kTitleSpacing;
    // 1 pixel tall, centred on that middle by the -0.5 offset.
    p.fillRect(QRectF(x, line.center().y() - 0.5, width() - x, 1), MFStyle::primary(palette(), 0.08));
}

#include "moc_MFSectionTitle.cpp"
