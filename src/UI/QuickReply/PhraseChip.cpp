/*
 * Sizes and paints a capsule button showing a category title followed by its phrase count. The
 * title is kept as written for measuring and painting, while the button's text has "&" made
 * literal. A change of count or selection calls updateGeometry as well as update, because both
 * change the width: the count's digits differ, and the title is semibold while selected.
 */
#include "UI/Look/PlainText.h"
#include "UI/QuickReply/PhraseChip.h"

#include "UI/Look/FormStyle.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {

constexpr qreal kTitleSize = 12.5;
constexpr qreal kCountSize = 11;
constexpr qreal kChipGap = 5;
constexpr qreal kChipPadding = 12;
constexpr int kHeight = 28;

} // namespace

PhraseChip::PhraseChip(const QString &title, const QString &key, QWidget *parent)
    : QAbstractButton(parent)
    , m_key(key)
{
    m_title = title;
    // A record's name: "&" is shown, never a mnemonic.
    setText(PlainText::buttonText(title));
    setAccessibleName(title);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    FormStyle::trackKeyboardFocus();
}

void PhraseChip::setCount(int count)
{
    if (count == m_count)
        return;
    m_count = count;
    updateGeometry();
    update();
}

void PhraseChip::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    updateGeometry();
    update();
}

// Width is the title's advance, plus the 5 gap, plus the count's advance, plus 12 padding on each
// side, rounded up. Example: a 50-wide title and a 14-wide count give ceil(50 + 5 + 14 + 24) = 93,
// by a fixed height of 28.
QSize PhraseChip::sizeHint() const
{
    const QFontMetricsF title(FormStyle::font(kTitleSize, m_selected ? QFont::DemiBold : QFont::Normal));
    const QFontMetricsF count(FormStyle::font(kCountSize));
    const qreal w = title.horizontalAdvance(m_title) + kChipGap + count.horizontalAdvance(QString::number(m_count));
    return QSize(int(std::ceil(w + 2 * kChipPadding)), kHeight);
}

void PhraseChip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPalette &pal = palette();
    const QRectF r = QRectF(rect());
    const QColor fill = m_selected ? FormStyle::accent(pal, 0.14) : FormStyle::primary(pal, 0.06);
    // The corner radius is half the height, so both ends are full semicircles, and the focus ring
    // uses the same radius.
    FormStyle::fillRounded(p, r, r.height() / 2, fill);
    if (FormStyle::showsFocus(this))
        FormStyle::focusRing(p, r.adjusted(1, 1, -1, -1), r.height() / 2, pal);

    const QFont titleFont = FormStyle::font(kTitleSize, m_selected ? QFont::DemiBold : QFont::Normal);
    const QFont countFont = FormStyle::font(kCountSize);
    const qreal titleWidth = QFontMetricsF(titleFont).horizontalAdvance(m_title);
    p.setFont(titleFont);
    p.setPen(m_selected ? FormStyle::accent(pal) : FormStyle::primary(pal));
    p.drawText(QRectF(kChipPadding, 0, titleWidth + 1, r.height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               m_title);
    p.setFont(countFont);
    p.setPen(m_selected ? FormStyle::accent(pal, 0.8) : FormStyle::secondary(pal, 0.8));
    // The count starts at the x that sizeHint allowed for it (padding + title width + gap) and
    // takes the remaining width.
    p.drawText(QRectF(kChipPadding + titleWidth + kChipGap, 0, r.width() - kChipPadding - titleWidth - kChipGap, r.height()),
               Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, QString::number(m_count));
}
