/*
 * Builds the detail page for one order on top of OrderDetailBase: a title bar with a refresh
 * button sits over a stacked body. The body's pages are a spinner, the empty label and the
 * content, which holds a banner, a scrolling card column and a slot for the bottom action bar.
 * Both the model's changed signal and the chat store's accountsChanged run sync. sync updates the
 * visible page and busy state, and rebuilds the cards only when a snapshot of what they show has
 * changed. rebuild replaces the whole card column, keeps the scroll position and the item card's
 * expansion, and recreates the action bar only when the order's status moves. Bar presses reach
 * onBarItem, which copies the order number itself and hands every other action to the model.
 */
#include "UI/Orders/OrderPage.h"

#include "UI/Orders/OrderUnconfirmedBanner.h"
#include "UI/Form/FormButton.h"

#include "Core/ChatStore.h"
#include "Core/Color.h"
#include "Core/ToastCenter.h"
#include "Platform/Icons.h"
#include "Platform/Pasteboard.h"
#include "UI/Look/BusyCard.h"
#include "UI/Look/FormStyle.h"
#include "UI/Look/Spinner.h"
#include "UI/Orders/OrderDetailPane.h"
#include "UI/Orders/OrderActionBar.h"
#include "UI/Orders/OrderCardKeysCard.h"
#include "UI/Orders/OrderDeliveryCard.h"
#include "UI/Orders/OrderDetailPrompts.h"
#include "UI/Orders/OrderHeadline.h"
#include "UI/Orders/OrderItemCard.h"
#include "UI/Pages/TitleBar.h"

#include <QDateTime>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

OrderPage::OrderPage(const QString &orderNo, ChatStore *chat, QWidget *parent)
    : OrderDetailBase(orderNo, parent)
    , m_chat(chat)
{
    setObjectName(u"OrderPage"_s);
    m_model->setChatOpener(OrderDetailPane::chatOpener());

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_title = new TitleBar(u"订单详情"_s, this);
    m_refresh = new QToolButton(m_title);
    m_refresh->setObjectName(u"orderPageRefresh"_s);
    m_refresh->setAutoRaise(true);
    m_refresh->setToolTip(u"刷新"_s);
    m_refresh->setAccessibleName(u"刷新"_s);
    m_refresh->setIconSize(QSize(15, 15));
    m_refresh->setFixedSize(28, 28);
    m_refresh->setFocusPolicy(Qt::TabFocus);
    m_title->addTrailing(m_refresh);
    // The connection's context is the model, so the lambda goes away with it; sync keeps the
    // button disabled while the model is loading.
    connect(m_refresh, &QToolButton::clicked, m_model, [model = m_model] { model->load(true); });
    column->addWidget(m_title);

    auto *body = new QWidget(this);
    auto *states = new QStackedLayout(body);
    QWidget *spinnerPage = addSpinnerPage(states, body);
    m_empty = new QLabel(u"订单不存在或加载失败"_s, body);
    m_empty->setObjectName(u"orderPageEmpty"_s);
    m_empty->setTextFormat(Qt::PlainText);
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setFont(FormStyle::font(14));
    states->addWidget(m_empty);

    m_content = new QWidget(body);
    auto *contentColumn = new QVBoxLayout(m_content);
    contentColumn->setContentsMargins(0, 0, 0, 0);
    contentColumn->setSpacing(0);
    m_scroll = new QScrollArea(m_content);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    auto *bannerRow = new QVBoxLayout;
    bannerRow->setContentsMargins(12, 8, 12, 4);
    // The banner sits outside the scroll area, so it stays in place while the cards scroll under
    // it.
    bannerRow->addWidget(makeUnconfirmedBanner(m_content));
    contentColumn->addLayout(bannerRow);
    contentColumn->addWidget(m_scroll, 1);
    // Holds the action bar, which rebuild creates once an order is shown; it stays below the
    // scroll area, which takes all spare height.
    m_barSlot = new QVBoxLayout;
    m_barSlot->setContentsMargins(0, 0, 0, 0);
    contentColumn->addLayout(m_barSlot);
    states->addWidget(m_content);
    // The base class is handed the stack and its three pages; showState in sync picks which one is
    // visible.
    setStates(states, spinnerPage, m_empty, m_content);
    column->addWidget(body, 1);

    makeBusyCard(u"orderPageBusy"_s);

    connect(m_model, &OrderDetailModel::changed, this, &OrderPage::sync);
    // With no chat store the merchant name is worked out from an empty account list.
    if (m_chat)
        connect(m_chat, &ChatStore::accountsChanged, this, &OrderPage::sync);
    // Sets colours and runs a first sync before any signal arrives, so the page starts in the
    // model's current state.
    recolour();
    sync();
}

OrderPage::~OrderPage()
{
    // The model cancels its requests as it goes: nothing it says then reaches
    // this half-gone page.
    disconnect(m_model, nullptr, this, nullptr);
}

QString OrderPage::merchantName() const
{
    const std::optional<Order> &order = m_model->order();
    if (!order)
        return {};
    return OrderPageText::merchantName(*order, m_chat ? m_chat->accounts() : QList<ChatAccount>(),
                                       m_model->accountName());
}

void OrderPage::sync()
{
    const std::optional<Order> &order = m_model->order();
    showState();
    m_refresh->setEnabled(!m_model->loading());

    // The snapshot holds exactly what the cards are built from. A change only in the loading or
    // chat-opening flags leaves it equal, so the rebuild is skipped.
    const Shown now{order, merchantName(), m_model->cardStatus(), m_model->cardStatusLoading()};
    // With no order nothing is rebuilt; !m_headline forces the first build even if the snapshot
    // already matched.
    if (order && (now != m_shown || !m_headline))
        rebuild();
    // Stored after rebuild, so rebuild still sees the previous snapshot when it compares statuses.
    m_shown = now;
    if (m_bar)
        m_bar->setContactBusy(m_model->openingChat());
    showUnconfirmed();
    showBusy(m_title);
}

// Expects the model to hold an order, since it dereferences it. Builds a whole new card column and
// swaps it into the scroll area.
void OrderPage::rebuild()
{
    const Order &order = *m_model->order();
    // Read before the old page is replaced, so a refresh does not jump back to the top.
    const int keep = m_scroll->verticalScrollBar()->value();
    auto *page = new QWidget(m_scroll->viewport());
    page->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(12, 0, 12, 24);
    column->setSpacing(12);
    m_headline = new OrderHeadline(OrderPageText::headline(order.status), page);
    column->addWidget(m_headline);
    // The expansion flag is passed in and tracked back, so a rebuild leaves the card open or
    // closed as the user left it.
    m_itemCard = new OrderItemCard(order, merchantName(), m_expanded, page);
    connect(m_itemCard, &OrderItemCard::expandedChanged, this, [this](bool on) { m_expanded = on; });
    column->addWidget(m_itemCard);
    // Reset before each build so the accessors return null for cards this order does not get; the
    // old cards go with the old page.
    m_deliveryCard = nullptr;
    if (OrderPageText::hasDelivery(order)) {
        m_deliveryCard = new OrderDeliveryCard(order, page);
        column->addWidget(m_deliveryCard);
    }
    m_cardKeysCard = nullptr;
    // The card-key card shows while its status loads or once there are entries; it is left out
    // when loading has finished with none.
    if (m_model->cardStatusLoading() || !m_model->cardStatus().isEmpty()) {
        m_cardKeysCard = new OrderCardKeysCard(m_model->cardStatus(), m_model->cardStatusLoading(),
                                               QDateTime::currentDateTime(), page);
        column->addWidget(m_cardKeysCard);
    }
    column->addStretch(1);
    m_scroll->setWidget(page); // deletes the previous column
    page->setAutoFillBackground(false); // the page's own colour shows through
    m_scroll->verticalScrollBar()->setValue(keep);

    // A missing previous order compares as a default Order. The bar is kept across rebuilds with
    // an unchanged status, such as a palette rebuild.
    if (!m_bar || m_shown.order.value_or(Order()).status != order.status) {
        // Deleting the old bar also takes it out of the slot layout before the new one is added.
        delete m_bar;
        m_bar = new OrderActionBar(order.status, m_content);
        connect(m_bar, &OrderActionBar::itemPressed, this, &OrderPage::onBarItem);
        connect(m_bar, &OrderActionBar::contactPressed, m_model, [model = m_model] { model->openChatWithBuyer(); });
        m_barSlot->addWidget(m_bar);
    }
}

void OrderPage::onBarItem(OrderPageText::BarItem::Kind kind)
{
    using Kind = OrderPageText::BarItem::Kind;
    const std::optional<Order> &order = m_model->order();
    // Presses that arrive while no order is loaded are ignored.
    if (!order)
        return;
    switch (kind) {
    case Kind::Copy:
        Pasteboard::copy(order->orderId);
        ToastCenter::shared().confirmCopy(u"订单号已复制"_s);
        return;
    case Kind::Resend:
        m_model->ask(OrderDetailModel::Action::ResendCard);
        return;
    case Kind::Cancel:
        m_model->ask(OrderDetailModel::Action::Cancel);
        return;
    case Kind::NoLogistics:
        m_model->ask(OrderDetailModel::Action::NoLogisticsDelivery);
        return;
    case Kind::Manual:
        m_model->ask(OrderDetailModel::Action::ManualDelivery);
        return;
    }
}

// Covers the widgets that outlive rebuilds; the cards pick up new colours by being rebuilt.
void OrderPage::recolour()
{
    FormStyle::setTextColor(m_empty, FormStyle::secondary(palette()));
    m_refresh->setIcon(Icons::tinted(u"arrow.clockwise"_s, FormStyle::primary(palette(), 0.75)));
}

// Cards take their colours from the palette when they are built, so a new palette means building
// them again; m_shown is unchanged, so the bar stays.
void OrderPage::rebuildForPalette()
{
    rebuild();
}

// The page fills its own background because the scroll page and viewport are set not to.
void OrderPage::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Color::pageBackground().resolve(this));
}
