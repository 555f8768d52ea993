#include "UI/Orders/OrderDeliveryCard.h"

#include "Features/Orders/OrderPageText.h"
#include "Models/NamedColor.h"
#include "Platform/Icons.h"
#include "UI/Look/MFStyle.h"
#include "UI/Orders/OrderPageParts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QString deliveryRgba(const QColor &c, qreal alpha)
{
    return u"deliveryRgba(%1, %2, %3, %4)"_s.arg(c.red()).arg(c.green()).arg(c.blue()).arg(alpha);
}

} // namespace

OrderDeliveryCard::OrderDeliveryCard(const Order &order, QWidget *parent)
    : OrderPageCard(parent)
{
    setObjectName(u"orderDeliveryCard"_s);
    auto *title = new QHBoxLayout;
    title->addWidget(OrderPageParts::label(u"发货"_s, 17, this, QFont::DemiBold));
    title->addStretch(1);
    const QString method = OrderPageText::methodLabel(order.deliveryMethod);
    if (!method.isEmpty()) {
        const QColor orange = NamedColor::orange();
        m_method = OrderPageParts::label(method, 12, this, QFont::Medium);
        m_method->setObjectName(u"deliveryMethod"_s);
        m_method->setStyleSheet(u"QLabel { color: %1; background: %2; border-radius: 9px; padding: 3px 8px; }"_s.arg(
            orange.name(), deliveryRgba(orange, 0.12)));
        title->addWidget(m_method);
    }
    column()->addLayout(title);

    if (!order.deliveryFailReason.isEmpty()) {
        const QColor red = NamedColor::red();
        auto *box = new QWidget(this);
        box->setObjectName(u"deliveryFailBox"_s);
        box->setAttribute(Qt::WA_StyledBackground);
        box->setStyleSheet(u"#deliveryFailBox { background: %1; border-radius: 12px; }"_s.arg(deliveryRgba(red, 0.08)));
        auto *row = new QHBoxLayout(box);
        row->setContentsMargins(12, 12, 12, 12);
        row->setSpacing(6);
        auto *icon = new QLabel(box);
        icon->setPixmap(Icons::pixmap(u"exclamationmark.triangle.fill"_s, 12, red, devicePixelRatioF()));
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
