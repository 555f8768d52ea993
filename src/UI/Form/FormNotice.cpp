/*
 * Draws a tinted notice box whose height follows its width. textRect gives the text column for a
 * given width, and heightForWidth measures the wrapped text in that column. sizeHint asks
 * heightForWidth at the preferred width, and minimumSizeHint asks it at the narrowest field width.
 * paintEvent reuses textRect so the painted text wraps the same way it was measured, and setText
 * and font changes call updateGeometry so layouts ask again.
 */
#include "UI/Form/FormNotice.h"

#include "UI/Look/FormStyle.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QtMath>

namespace {
constexpr qreal kSize = 12.5;
constexpr int kNoticePad = 10;
constexpr int kNoticeSpacing = 8;
} // namespace

FormNotice::FormNotice(const QString &text, const QString &icon, const QColor &tint, qreal width, QWidget *parent)
    : QWidget(parent), m_text(text), m_icon(icon), m_tint(tint), m_width(qRound(width))
{
    QSizePolicy policy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void FormNotice::setText(const QString &text)
{
    m_text = text;
    updateGeometry();
    update();
}

QRectF FormNotice::textRect(int width) const
{
    const qreal icon = FormStyle::symbolBox(kSize);
    const qreal left = kNoticePad + icon + kNoticeSpacing;
    // The text column starts after the pad, the symbol box and the spacing, and keeps a pad on the
    // right. Its width is floored at 1 so a very narrow widget never measures with zero or
    // negative width.
    return QRectF(left, kNoticePad, std::max<qreal>(1, width - left - kNoticePad), 0);
}

int FormNotice::heightForWidth(int offered) const
{
    // A layout may offer more than the notice takes (it keeps to `width`).
    const int width = std::min(offered, m_width);
    const QFontMetricsF fm(FormStyle::font(kSize));
    const QRectF tr = textRect(width);
    // Measuring in a box 1e6 tall with word wrap yields the height of all the wrapped lines.
    // Taking the max with one line height keeps the box one line tall when the text is empty.
    const QRectF b = fm.boundingRect(QRectF(0, 0, tr.width(), 1e6), Qt::TextWordWrap, m_text);
    const qreal h = std::max(b.height(), fm.height());
    // The 10 pad is added at top and bottom; for example, wrapped text 33.2 tall gives 34 + 20 =
    // 54.
    return qCeil(h) + 2 * kNoticePad;
}

QSize FormNotice::sizeHint() const
{
    return QSize(m_width, heightForWidth(m_width));
}

QSize FormNotice::minimumSizeHint() const
{
    const int narrowest = FormFieldWidth::minimum(m_width);
    return QSize(narrowest, heightForWidth(narrowest));
}

void FormNotice::changeEvent(QEvent *e)
{
    if (e->type() == QEvent::FontChange)
        updateGeometry();
    QWidget::changeEvent(e);
}

void FormNotice::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QPalette pal = palette();
    FormStyle::fillRounded(p, QRectF(0, 0, width(), height()), FormStyle::kFieldRadius, FormStyle::withAlpha(m_tint, 0.08));
    const QFont f = FormStyle::font(kSize);
    const QFontMetricsF fm(f);
    const qreal icon = FormStyle::symbolBox(kSize);
    // The symbol is centered on the first text line rather than on the whole box, so it stays
    // beside that line as the text wraps.
    FormStyle::symbol(p, m_icon, QRectF(kNoticePad, kNoticePad + (fm.height() - icon) / 2, icon, icon), m_tint);
    QRectF tr = textRect(width());
    tr.setHeight(height() - 2 * kNoticePad);
    p.setFont(f);
    p.setPen(FormStyle::primary(pal, 0.75));
    p.drawText(tr, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, m_text);
}

#include "moc_FormNotice.cpp"
