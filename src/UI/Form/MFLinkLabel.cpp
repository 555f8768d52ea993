/*
 * A button painted as a fixed 480 by 38 rounded row: an optional icon, the title elided to fit,
 * and a right-pointing chevron, with a darker overlay while pressed and a focus ring.
 */
#include "UI/Form/MFLinkLabel.h"

#include "UI/Look/MFStyle.h"

#include <QPainter>

namespace {
constexpr qreal kLinkTextSize = 13.5;
constexpr qreal kPad = 12;
constexpr qreal kLinkSpacing = 6;
} // namespace

MFLinkLabel::MFLinkLabel(const QString &title, const QString &icon, QWidget *parent)
    : QAbstractButton(parent), m_icon(icon)
{
    setText(title);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

qreal MFLinkLabel::titleX() const
{
    // With an icon, the title starts after the padding, the icon box and the spacing; without one
    // it starts at the padding.
    return m_icon.isEmpty() ? kPad : kPad + MFStyle::symbolBox(kLinkTextSize) + kLinkSpacing;
}

void MFLinkLabel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QPalette pal = palette();
    // The box is fixed at 480 by 38, whatever the widget's actual size.
    const QRectF box(0, 0, 480, 38);
    MFStyle::fillRounded(p, box, MFStyle::kFieldRadius, MFStyle::textBackground(pal), MFStyle::border(pal), 1);
    // A translucent layer over the base fill marks the pressed state.
    if (isDown())
        MFStyle::fillRounded(p, box, MFStyle::kFieldRadius, MFStyle::primary(pal, 0.05));
    const qreal icon = MFStyle::symbolBox(kLinkTextSize);
    if (!m_icon.isEmpty())
        MFStyle::symbol(p, m_icon, QRectF(kPad, (box.height() - icon) / 2, icon, icon), MFStyle::secondary(pal));
    const qreal chev = MFStyle::symbolBox(11);
    const QRectF chevRect(box.width() - kPad - chev, (box.height() - chev) / 2, chev, chev);
    MFStyle::chevron(p, chevRect, MFStyle::Chevron::Right, MFStyle::tertiary(pal), 1.6);
    const qreal x = titleX();
    p.setFont(MFStyle::font(kLinkTextSize));
    p.setPen(MFStyle::primary(pal));
    // The title runs from titleX() to one spacing before the chevron and is cut with an ellipsis
    // on the right when longer.
    const QRectF tr(x, 0, chevRect.left() - kLinkSpacing - x, box.height());
    p.drawText(tr, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               p.fontMetrics().elidedText(text(), Qt::ElideRight, int(tr.width())));
    if (MFStyle::showsFocus(this))
        MFStyle::focusRing(p, box, MFStyle::kFieldRadius, pal);
}

#include "moc_MFLinkLabel.cpp"
