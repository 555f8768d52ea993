/*
 * Paints the widget as a rounded card in the text background with a half-transparent border.
 */
#include "UI/ImagePacks/GenCardFrame.h"

#include "UI/Look/FormStyle.h"

#include <QPainter>

void GenCardFrame::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor border = FormStyle::border(palette());
    // The half-pixel inset centres the 1-pixel border on pixel centres, so it draws crisp instead
    // of blurred across two pixels.
    FormStyle::fillRounded(p, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, FormStyle::textBackground(palette()),
                         FormStyle::withAlpha(border, 0.5), 1);
}
