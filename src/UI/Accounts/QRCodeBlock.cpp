/*
 * Paints a QR image centred in a fixed rounded white card, with a spinner centred on top while no
 * image is set. setImage swaps the image and toggles the spinner, and setDimmed fades the whole
 * card; both repaint.
 */
#include "UI/Accounts/QRCodeBlock.h"

#include "UI/Look/Spinner.h"
#include "Platform/Appearance.h"

#include <QPainter>
#include <QPainterPath>

QRCodeBlock::QRCodeBlock(QWidget *parent)
    : QWidget(parent)
    , m_spinner(new Spinner(Spinner::Size::Regular, this))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize QRCodeBlock::sizeHint() const
{
    // 230 plus 10 on each side gives a 250 × 250 card, and the fixed size policy keeps layouts
    // from changing it.
    return QSize(kCodeSide + 2 * kPadding, kCodeSide + 2 * kPadding);
}

void QRCodeBlock::setImage(const QImage &image)
{
    m_image = image;
    m_spinner->setVisible(m_image.isNull());
    update();
}

void QRCodeBlock::setDimmed(bool dimmed)
{
    if (m_dimmed == dimmed)
        return;
    m_dimmed = dimmed;
    update();
}

void QRCodeBlock::resizeEvent(QResizeEvent *)
{
    const QSize s = m_spinner->sizeHint();
    m_spinner->setGeometry(QRect(QPoint((width() - s.width()) / 2, (height() - s.height()) / 2), s));
}

void QRCodeBlock::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(m_dimmed ? 0.45 : 1.0);
    // The half-pixel inset puts the 1 px hairline on whole pixels instead of spreading it over
    // two.
    const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(card, 12, 12);
    p.fillPath(shape, Qt::white);
    p.setPen(QPen(Appearance::separator(this), 1));
    p.drawPath(shape);
    if (m_image.isNull())
        return;
    // Fit the code into the inner square keeping its aspect, without
    // interpolation so the modules stay sharp.
    const QRectF inner = QRectF(rect()).adjusted(kPadding, kPadding, -kPadding, -kPadding);
    QSizeF size = m_image.size();
    // For example, a 100 × 50 image in the 230 × 230 square becomes 230 × 115 and sits 57.5 from
    // the top and bottom.
    size.scale(inner.size(), Qt::KeepAspectRatio);
    const QRectF target(inner.center() - QPointF(size.width() / 2, size.height() / 2), size);
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.drawImage(target, m_image);
}
