/*
 * Paints a pager button in one of three kinds. A number draws its label, on the accent colour when
 * it is the current page or on a faint tint under the mouse. Previous and next draw a left or
 * right chevron. Colours are read from the palette on every paint, and sizeHint fixes the size.
 */
#include "UI/ImagePacks/GenPagerButton.h"

#include "UI/Look/FormStyle.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

GenPagerButton::GenPagerButton(Kind kind, const QString &label, bool current, QWidget *parent)
    : QAbstractButton(parent)
    , m_kind(kind)
    , m_current(current)
{
    setText(label);
    setFont(FormStyle::monoDigitFont(13));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    FormStyle::trackKeyboardFocus();
}

QSize GenPagerButton::sizeHint() const
{
    if (m_kind != Kind::Number)
        return QSize(28, 28);
    const QFontMetricsF fm(font());
    // The width is the text width plus 12, never under 28. A label 9.3 wide gives ceil 10 + 12 =
    // 22, so 28 is used; one 30.2 wide gives 31 + 12 = 43.
    return QSize(std::max(28, int(std::ceil(fm.horizontalAdvance(text()))) + 12), 28);
}

void GenPagerButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPalette pal = palette();
    const QRectF r = QRectF(rect());
    if (m_kind == Kind::Number) {
        if (m_current)
            FormStyle::fillRounded(p, r, 5, FormStyle::accent(pal));
        else if (underMouse())
            FormStyle::fillRounded(p, r, 5, FormStyle::primary(pal, 0.06));
        p.setPen(m_current ? FormStyle::onAccent(pal) : FormStyle::primary(pal));
        p.setFont(font());
        p.drawText(r, Qt::AlignCenter | Qt::TextSingleLine, text());
    } else {
        QColor c = FormStyle::primary(pal);
        // Only a chevron dims while disabled, to 35% opacity; number buttons keep their colours.
        if (!isEnabled())
            c.setAlphaF(0.35);
        // A 10 × 10 box centred in the button holds the chevron, whatever the button's size.
        const QRectF glyph(r.center().x() - 5, r.center().y() - 5, 10, 10);
        FormStyle::chevron(p, glyph, m_kind == Kind::Previous ? FormStyle::Chevron::Left : FormStyle::Chevron::Right, c,
                         1.6);
    }
    // The ring is drawn last so it lies over any fill, inset half a pixel like the cards' borders.
    if (FormStyle::showsFocus(this))
        FormStyle::focusRing(p, r.adjusted(0.5, 0.5, -0.5, -0.5), 5, pal);
}
