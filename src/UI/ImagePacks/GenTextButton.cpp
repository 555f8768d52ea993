#include "UI/ImagePacks/GenTextButton.h"

#include "UI/Look/MFStyle.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

GenTextButton::GenTextButton(const QString &title, qreal px, ColorFn color, QWidget *parent)
    : QAbstractButton(parent)
    , m_px(px)
    , m_color(std::move(color))
{
    setText(title);
    setFont(MFStyle::font(px));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    MFStyle::trackKeyboardFocus();
}

QSize GenTextButton::sizeHint() const
{
    const QFontMetricsF fm(font());
    return QSize(int(std::ceil(fm.horizontalAdvance(text()))) + 4, int(std::ceil(fm.height())) + 4);
}

void GenTextButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor color = m_color ? m_color(palette()) : MFStyle::primary(palette());
    if (!isEnabled())
        color.setAlphaF(color.alphaF() * 0.35);
    else if (isDown())
        color.setAlphaF(color.alphaF() * 0.6);
    p.setPen(color);
    p.setFont(font());
    p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
    if (MFStyle::showsFocus(this))
        MFStyle::focusRing(p, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, palette());
}
