/*
 * Builds the order pane: a stack of spinner, empty view and content. The content is the header box
 * (unconfirmed banner, then OrderHeader), the tab strip, and a stack showing either a scroll area
 * for the first three tabs or the card-keys holder. Each model change runs sync, which compares a
 * snapshot with what was last shown and rebuilds only the header or the tab page that differ. The
 * chat opener is one static per process, which each new pane passes to its model.
 */
#include "UI/Orders/OrderDetailPane.h"

#include "Platform/Appearance.h"
#include "UI/Form/FormButton.h"
#include "UI/Form/FormTabs.h"
#include "UI/Look/BusyCard.h"
#include "UI/Look/Spinner.h"
#include "UI/Orders/OrderCardKeysProvider.h"
#include "UI/Orders/OrderDeliveryTab.h"
#include "UI/Orders/OrderDetailPrompts.h"
#include "UI/Orders/OrderEmptyView.h"
#include "UI/Orders/OrderFailBanner.h"
#include "UI/Orders/OrderGoodsTab.h"
#include "UI/Orders/OrderHeader.h"
#include "UI/Orders/OrderInfoTab.h"
#include "UI/Orders/OrderUnconfirmedBanner.h"

#include <QEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The opener is a function-local static, created on first use. setChatOpener replaces it for panes
// built afterwards.
OrderDetailModel::ChatOpener &registeredChatOpener()
{
    static OrderDetailModel::ChatOpener opener;
    return opener;
}

QStringList tabTitles()
{
    QStringList titles = {u"订单信息"_s, u"商品信息"_s, u"发货与卡密"_s};
    // "卡密管理" is added only when the provider is available. The titles are recomputed at each
    // header rebuild.
    if (OrderCardKeysProvider::available())
        titles.append(u"卡密管理"_s);
    return titles;
}

} // namespace

void OrderDetailPane::setChatOpener(OrderDetailModel::ChatOpener opener)
{
    registeredChatOpener() = std::move(opener);
}

OrderDetailModel::ChatOpener OrderDetailPane::chatOpener() { return registeredChatOpener(); }

OrderDetailPane::OrderDetailPane(const QString &orderNo, std::function<void()> onOpenCardManager,
                                       QWidget *parent)
    : OrderDetailBase(orderNo, parent)
{
    setObjectName(u"OrderDetailPane"_s);
    m_model->setCardManager(std::move(onOpenCardManager));
    // The registered opener is copied into the model here; setting a new opener later does not
    // reach this pane.
    m_model->setChatOpener(registeredChatOpener());

    auto *states = new QStackedLayout(this);
    QWidget *spinnerPage = addSpinnerPage(states, this);
    m_empty = new OrderEmptyView(u"doc.questionmark"_s, u"订单不存在或加载失败"_s, {}, this);
    states->addWidget(m_empty);

    m_content = new QWidget(this);
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_headerBox = new QWidget(m_content);
    m_headerLayout = new QVBoxLayout(m_headerBox);
    m_headerLayout->setContentsMargins(28, 22, 28, 16);
    m_headerLayout->setSpacing(18);
    m_headerLayout->addWidget(makeUnconfirmedBanner(m_headerBox));
    column->addWidget(m_headerBox);
    m_tabs = new FormTabs(tabTitles(), 0, m_content); // insets its titles itself
    column->addWidget(m_tabs);
    m_tabStack = new QStackedWidget(m_content);
    m_scroll = new QScrollArea(m_tabStack);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_tabStack->addWidget(m_scroll);
    m_cardKeysHolder = new QWidget(m_tabStack);
    auto *holderLayout = new QVBoxLayout(m_cardKeysHolder);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    m_tabStack->addWidget(m_cardKeysHolder);
    column->addWidget(m_tabStack, 1);
    states->addWidget(m_content);
    setStates(states, spinnerPage, m_empty, m_content);

    makeBusyCard(u"orderBusyCard"_s);

    // A tab choice goes through the model. sync then rebuilds the page and sets the strip from
    // model->tab().
    connect(m_tabs, &FormTabs::selectionChanged, this, [this](qint64 tab) { m_model->setTab(int(tab)); });
    connect(m_model, &OrderDetailModel::changed, this, &OrderDetailPane::sync);
    // This first sync runs before any load, so it shows the spinner or the empty view according to
    // loading().
    sync();
}

OrderDetailPane::~OrderDetailPane() = default;

void OrderDetailPane::sync()
{
    const std::optional<Order> &order = m_model->order();
    showState();

    Shown now{order, m_model->accountName(), m_model->cardStatus(), m_model->cardStatusLoading(), m_model->tab()};
    if (order) {
        // The header is rebuilt for the first order, for a changed order, or when m_shown.tab is
        // below zero, which rebuildForPalette sets to force everything. A header rebuild also
        // forces the tab page.
        const bool headerChanged =
            !m_header || now.order != m_shown.order || m_shown.tab < 0;
        if (headerChanged)
            rebuildHeader();
        if (headerChanged || now.accountName != m_shown.accountName || now.cards != m_shown.cards
            || now.cardsLoading != m_shown.cardsLoading || now.tab != m_shown.tab)
            rebuildTab();
        // m_shown changes only while there is an order. If the order goes away and the same order
        // comes back, nothing is rebuilt.
        m_shown = now;
    }
    showUnconfirmed();
    if (m_header)
        m_header->setLoading(m_model->loading());
    // Only the info tab shows the chat-opening state; qobject_cast gives null for the other tabs.
    if (auto *info = qobject_cast<OrderInfoTab *>(m_tabContent))
        info->setOpeningChat(m_model->openingChat());
    m_tabs->setSelection(m_model->tab());
    showBusy();
}

void OrderDetailPane::rebuildHeader()
{
    // Deleting the old header drops its connections. The new header is added at the end of the
    // header box, after the banner.
    delete m_header;
    m_header = new OrderHeader(*m_model->order(), m_model->actionButtons(), m_headerBox);
    m_headerLayout->addWidget(m_header);
    connect(m_header, &OrderHeader::actionPressed, m_model, &OrderDetailModel::ask);
    connect(m_header, &OrderHeader::refreshPressed, m_model, [model = m_model] { model->load(true); });
    m_tabs->setTitles(tabTitles());
}

void OrderDetailPane::rebuildTab()
{
    const Order &order = *m_model->order();
    const int tab = m_model->tab();
    // The card-keys widget is kept while the order id is unchanged, so status or tab changes do
    // not rebuild it. create may return null, which leaves the holder empty. When the provider is
    // not available, this tab falls through to the delivery page below.
    if (tab == OrderDetailModel::kCardKeysTab && OrderCardKeysProvider::available()) {
        if (!m_cardKeys || m_cardKeysOrder != order.orderId) {
            delete m_cardKeys;
            OrderCardKeysProvider::Args args;
            args.accountId = order.cookieId;
            args.buyerId = order.buyerId;
            args.currentOrderNo = order.orderId;
            // The list column is 208 pixels wide in the pane.
            args.listWidth = 208;
            m_cardKeys = OrderCardKeysProvider::create(args, m_cardKeysHolder);
            m_cardKeysOrder = order.orderId;
            if (m_cardKeys)
                m_cardKeysHolder->layout()->addWidget(m_cardKeys);
        }
        m_tabStack->setCurrentWidget(m_cardKeysHolder);
        return;
    }
    // The scroll position is captured before the page is replaced and restored only on the same
    // tab. A card-status update at offset 300 stays at 300, while a tab switch starts at the top.
    // After rebuildForPalette, m_shown.tab is -1, so that rebuild also starts at the top.
    const int keep = m_scroll->verticalScrollBar()->value();
    const bool sameTab = tab == m_shown.tab;
    // Built inside the scroll area, so its parts take the pane's palette.
    auto *page = new QWidget(m_scroll->viewport());
    page->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(28, 20, 28, 20);
    column->setSpacing(0);
    // m_banner is cleared here so it never points into the page that setWidget is about to delete.
    m_banner = nullptr;
    if (!order.deliveryFailReason.isEmpty()) {
        m_banner = new OrderFailBanner(order.deliveryFailReason, page);
        column->addWidget(m_banner);
        column->addSpacing(16);
    }
    // Tab 1 is goods and tab 0 is info; any other tab, including an unavailable card-keys tab,
    // gets the delivery page.
    if (tab == 1)
        m_tabContent = new OrderGoodsTab(order, page);
    else if (tab == 0) {
        auto *info = new OrderInfoTab(order, m_model->accountName(), m_model->openingChat(), page);
        connect(info, &OrderInfoTab::contactPressed, m_model, [model = m_model] { model->openChatWithBuyer(); });
        m_tabContent = info;
    } else {
        m_tabContent = new OrderDeliveryTab(order, m_model->cardStatus(), m_model->cardStatusLoading(), page);
    }
    column->addWidget(m_tabContent);
    column->addStretch(1);
    m_scroll->setWidget(page); // deletes the previous page
    // QScrollArea::setWidget turns the page's autoFillBackground on, so it is turned off again to
    // let the pane's own background show through.
    page->setAutoFillBackground(false);
    if (sameTab)
        m_scroll->verticalScrollBar()->setValue(keep);
    m_tabStack->setCurrentWidget(m_scroll);
}

void OrderDetailPane::rebuildForPalette()
{
    // Setting m_shown.tab to -1 makes sync rebuild both the header and the tab page with colours
    // from the new palette.
    m_shown.tab = -1;
    sync();
}

void OrderDetailPane::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The whole pane is filled with the text-background colour beneath its child pages.
    p.fillRect(rect(), Appearance::textBackground(this));
}
