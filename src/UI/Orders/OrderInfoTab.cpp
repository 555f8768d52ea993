/*
 * Stacks OrderSection widgets in one margin-free column, built from an Order. The buyer section
 * with the contact button comes first, the receiver section only when
 * OrderDetailText::showsReceiver allows, and the order facts last. m_sections keeps them in that
 * display order. The contact button's clicks are re-emitted as contactPressed, and setOpeningChat
 * passes the opening state on to that button.
 */
#include "UI/Orders/OrderInfoTab.h"

#include "Features/Orders/OrderDetailText.h"
#include "UI/Orders/OrderContactButton.h"
#include "UI/Orders/OrderPaneParts.h"
#include "UI/Orders/OrderSection.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

OrderInfoTab::OrderInfoTab(const Order &order, const QString &accountName, bool openingChat, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"orderInfoTab"_s);
    // No margins or spacing, so the sections alone decide the gaps between them.
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *buyer = new OrderSection(u"买家与店铺"_s, false, this);
    buyer->add(OrderPaneParts::grid(OrderDetailText::buyerFields(order, accountName), buyer));
    // The stretch after the button keeps it at the leading edge, and the 4 px top margin sets it
    // off from the grid above.
    auto *contactRow = new QHBoxLayout;
    contactRow->setContentsMargins(0, 4, 0, 0);
    contactRow->setSpacing(10);
    m_contact = new OrderContactButton(buyer);
    m_contact->setOpening(openingChat);
    contactRow->addWidget(m_contact);
    contactRow->addStretch(1);
    buyer->add(contactRow);
    // A signal-to-signal connection: clicked's checked argument is dropped, and the owner listens
    // to contactPressed instead.
    connect(m_contact, &QAbstractButton::clicked, this, &OrderInfoTab::contactPressed);
    m_sections.append(buyer);

    if (OrderDetailText::showsReceiver(order)) {
        auto *receiver = new OrderSection(u"收货信息"_s, false, this);
        receiver->add(OrderPaneParts::grid(OrderDetailText::receiverFields(order), receiver));
        m_sections.append(receiver);
    }

    auto *facts = new OrderSection(u"订单信息"_s, true, this);
    facts->add(OrderPaneParts::grid(OrderDetailText::orderFields(order), facts));
    m_sections.append(facts);

    // Added only after every section exists, so the layout order matches m_sections.
    for (OrderSection *section : std::as_const(m_sections))
        column->addWidget(section);
}

// m_contact is always set by the constructor, so this call needs no null check.
void OrderInfoTab::setOpeningChat(bool opening) { m_contact->setOpening(opening); }
