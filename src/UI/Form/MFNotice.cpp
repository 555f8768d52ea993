/*
 * A tinted box showing an icon beside word-wrapped text. The width is fixed at m_width, and
 * sizeHint() derives the height by wrapping the text to the width that textRect() leaves.
 * paintEvent uses the same rectangle and stretches it to the widget's height.
 */
#include "UI/Form/MFNotice.h"

#include "UI/Look/MFStyle.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QtMath>

namespace {
constexpr qreal kSize = 12.5;
constexpr int kNoticePad = 10;
constexpr int kNoticeSpacing = 8;
} // namespace

MFNotice::MFNotice(const QString &text, const QString &icon, const QColor &tint, qreal width, QWidget *parent)
    : QWidget(parent), m_text(text), m_icon(icon), m_tint(tint), m_width(qRound(width))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void MFNotice::setText(const QString &text)
{
    m_text = text;
    // New text may wrap to a different number of lines, so the height hint changes.
    updateGeometry();
    update();
}

QRectF MFNotice::textRect() const
{
    const qreal icon = MFStyle::symbolBox(kSize);
    const qreal left = kNoticePad + icon + kNoticeSpacing;
    // Only the left edge, top and width matter here; the height stays 0 and is set by paintEvent.
    return QRectF(left, kNoticePad, m_width - left - kNoticePad, 0);
}

QSize MFNotice::sizeHint() const
{
    const QFontMetricsF fm(MFStyle::font(kSize));
    const QRectF tr = textRect();
    // The 1e6 height leaves the width as the only limit on wrapping.
    const QRectF b = fm.boundingRect(QRectF(0, 0, tr.width(), 1e6), Qt::TextWordWrap, m_text);
    // Empty text still gets one line's height. The hint is ceil(that height) + 20 tall.
    const qreal h = std::max(b.height(), fm.height());
    return QSize(m_width, qCeil(h) + 2 * kNoticePad);
}

void MFNotice::changeEvent(QEvent *e)
{
    if (e->type() == QEvent::FontChange)
        updateGeometry();
    QWidget::changeEvent(e);
}

void MFNotice::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QPalette pal = palette();
    MFStyle::fillRounded(p, QRectF(0, 0, m_width, height()), MFStyle::kFieldRadius, MFStyle::withAlpha(m_tint, 0.08));
    const QFont f = MFStyle::font(kSize);
    const QFontMetricsF fm(f);
    const qreal icon = MFStyle::symbolBox(kSize);
    // The icon is centred on the first text line, not on the whole box.
    MFStyle::symbol(p, m_icon, QRectF(kNoticePad, kNoticePad + (fm.height() - icon) / 2, icon, icon), m_tint);
    QRectF tr = textRect();
    tr.setHeight(height() - 2 * kNoticePad);
    p.setFont(f);
    p.setPen(MFStyle::primary(pal, 0.75));
    p.drawText(tr, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, m_text);
}

#include "moc_MFNotice.cpp"
