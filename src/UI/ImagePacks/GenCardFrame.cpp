#include "UI/ImagePacks/GenCardFrame.h"

#include "UI/Look/MFStyle.h"

#include <QPainter>

void GenCardFrame::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor border = MFStyle::border(palette());
    MFStyle::fillRounded(p, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, MFStyle::textBackground(palette()),
                         MFStyle::withAlpha(border, 0.5), 1);
}
