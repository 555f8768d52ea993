/*
 * Builds the order page's delivery card. The title row has "发货" and, when the method has a label,
 * an orange capsule. When the order carries a failure reason, a red tinted box follows with a
 * warning symbol and the wrapping, selectable reason. Both tints are painted in paintEvent by the
 * two local widget classes, not set by style sheets, and their colours are read at each paint.
 */
#include "UI/Orders/OrderDeliveryCard.h"

#include "Features/Orders/OrderPageText.h"
#include "Models/NamedColor.h"
#include "Platform/Icons.h"
#include "UI/Look/FormStyle.h"
#include "UI/Orders/OrderPageParts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A text on a rounded tint of its colour, painted (not a style sheet, so it
// follows the card through palette changes).
class DeliveryTintLabel : public QLabel
{
public:
    DeliveryTintLabel(const QString &text, const QColor &tint, qreal radius, QWidget *parent)
        : QLabel(text, parent)
        , m_tint(tint)
        , m_radius(radius)
    {
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        {
            QPainter p(this);
            p.setRenderHint(QPainter::Antialiasing);
            // A negative radius means a capsule whose radius is half the current height, so the
            // ends stay round at any height. The card passes -1 for the method label.
            const qreal radius = m_radius < 0 ? height() / 2.0 : m_radius;
            FormStyle::fillRounded(p, QRectF(rect()), radius, m_tint);
        }
        QLabel::paintEvent(event);
    }

private:
    QColor m_tint;
    qreal m_radius;
};

// The red box of a failed delivery.
class DeliveryFailBox : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor tint = NamedColor::red();
        // Red at 8% opacity.
        tint.setAlphaF(0.08f);
        FormStyle::fillRounded(p, QRectF(rect()), 12, tint);
    }
};

} // namespace

OrderDeliveryCard::OrderDeliveryCard(const Order &order, QWidget *parent)
    : OrderPageCard(parent)
{
    setObjectName(u"orderDeliveryCard"_s);
    auto *title = new QHBoxLayout;
    title->addWidget(OrderPageParts::label(u"发货"_s, 17, this, QFont::DemiBold));
    title->addStretch(1);
    const QString method = OrderPageText::methodLabel(order.deliveryMethod);
    // When methodLabel yields an empty string, no capsule is made and methodLabel() stays null.
    if (!method.isEmpty()) {
        const QColor orange = NamedColor::orange();
        QColor tint = orange;
        tint.setAlphaF(0.12f);
        m_method = new DeliveryTintLabel(method, tint, -1, this);
        m_method->setObjectName(u"deliveryMethod"_s);
        m_method->setTextFormat(Qt::PlainText);
        m_method->setFont(FormStyle::font(12, QFont::Medium));
        // The margins give the capsule 8 pixels on each side and 3 above and below the 12-point
        // text.
        m_method->setContentsMargins(8, 3, 8, 3);
        FormStyle::setTextColor(m_method, orange);
        title->addWidget(m_method);
    }
    column()->addLayout(title);

    if (!order.deliveryFailReason.isEmpty()) {
        const QColor red = NamedColor::red();
        auto *box = new DeliveryFailBox(this);
        box->setObjectName(u"deliveryFailBox"_s);
        auto *row = new QHBoxLayout(box);
        row->setContentsMargins(12, 12, 12, 12);
        row->setSpacing(6);
        auto *icon = new QLabel(box);
        icon->setPixmap(Icons::pixmap(u"exclamationmark.triangle.fill"_s, 12, red, devicePixelRatioF()));
        // The fixed 14 by 18 cell is aligned to the top, which keeps the 12-pixel symbol beside
        // the first line of a reason that wraps.
        icon->setFixedSize(14, 18);
        icon->setAlignment(Qt::AlignCenter);
        row->addWidget(icon, 0, Qt::AlignTop);
        m_reason = OrderPageParts::label(order.deliveryFailReason, 14, box, QFont::Normal, red);
        m_reason->setObjectName(u"deliveryFailReason"_s);
        m_reason->setWordWrap(true);
        m_reason->setTextInteractionFlags(Qt::TextSelectableByMouse);
        row->addWidget(m_reason, 1);
        column()->addWidget(box);
    }
}
