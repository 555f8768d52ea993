/*
 * Paints a rounded, popover-coloured card around a regular spinner, sized by its layout margins.
 * The card centres itself in its parent only when place() is called.
 */
#include "UI/Look/BusyCard.h"

#include "UI/Look/FormStyle.h"
#include "UI/Look/Spinner.h"

#include <QHBoxLayout>
#include <QPainter>

BusyCard::BusyCard(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->addWidget(new Spinner(Spinner::Size::Regular, this));
    adjustSize();
}

void BusyCard::place()
{
    // Takes its size first so the centring below uses the current size; without a parent it only
    // resizes.
    adjustSize();
    const QWidget *host = parentWidget();
    if (host)
        move((host->width() - width()) / 2, (host->height() - height()) / 2);
}

void BusyCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    FormStyle::fillRounded(p, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10,
                         FormStyle::popoverBackground(palette()), FormStyle::popoverBorder(palette()), 1);
}

#include "moc_BusyCard.cpp"
