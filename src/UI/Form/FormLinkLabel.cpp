/*
 * Draws a clickable link row as a fixed-size button. The constructor stores the symbol name and
 * passes the title through setTitle, and paintEvent lays out the symbol, title and chevron from
 * left to right using the shared padding and spacing constants. titleX repeats the painter's
 * icon-or-not arithmetic, so layout checks can read where the title starts.
 */
#include "UI/Form/FormLinkLabel.h"

#include "UI/Look/FormStyle.h"
#include "UI/Look/PlainText.h"

#include <QPainter>

namespace {
constexpr qreal kLinkTextSize = 13.5;
constexpr qreal kLinkPad = 12;
constexpr qreal kLinkSpacing = 6;
} // namespace

FormLinkLabel::FormLinkLabel(const QString &title, const QString &icon, QWidget *parent)
    : QAbstractButton(parent), m_icon(icon)
{
    // setTitle keeps the raw title for drawing and gives QAbstractButton a separate text converted
    // by PlainText::buttonText.
    setTitle(title);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void FormLinkLabel::setTitle(const QString &title)
{
    m_title = title;
    setText(PlainText::buttonText(title));
    update();
}

qreal FormLinkLabel::titleX() const
{
    // With an icon, the title starts after the pad of 12, the symbol box for text size 13.5 and
    // the spacing of 6. Without one, it starts at the pad alone.
    return m_icon.isEmpty() ? kLinkPad : kLinkPad + FormStyle::symbolBox(kLinkTextSize) + kLinkSpacing;
}

void FormLinkLabel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QPalette pal = palette();
    const QRectF box(0, 0, 480, 38);
    FormStyle::fillRounded(p, box, FormStyle::kFieldRadius, FormStyle::textBackground(pal), FormStyle::border(pal), 1);
    // The pressed tint is painted over the field fill, not instead of it, so the border stays
    // visible while the button is down.
    if (isDown())
        FormStyle::fillRounded(p, box, FormStyle::kFieldRadius, FormStyle::primary(pal, 0.05));
    const qreal icon = FormStyle::symbolBox(kLinkTextSize);
    if (!m_icon.isEmpty())
        FormStyle::symbol(p, m_icon, QRectF(kLinkPad, (box.height() - icon) / 2, icon, icon), FormStyle::secondary(pal));
    const qreal chev = FormStyle::symbolBox(11);
    const QRectF chevRect(box.width() - kLinkPad - chev, (box.height() - chev) / 2, chev, chev);
    FormStyle::chevron(p, chevRect, FormStyle::Chevron::Right, FormStyle::tertiary(pal), 1.6);
    const qreal x = titleX();
    p.setFont(FormStyle::font(kLinkTextSize));
    p.setPen(FormStyle::primary(pal));
    // The title rect runs from titleX to 6 short of the chevron, and the title is elided to that
    // width so it never runs under the chevron.
    const QRectF tr(x, 0, chevRect.left() - kLinkSpacing - x, box.height());
    p.drawText(tr, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               p.fontMetrics().elidedText(m_title, Qt::ElideRight, int(tr.width())));
    if (FormStyle::showsFocus(this))
        FormStyle::focusRing(p, box, FormStyle::kFieldRadius, pal);
}

#include "moc_FormLinkLabel.cpp"
