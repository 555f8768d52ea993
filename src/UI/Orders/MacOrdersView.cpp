/*
 * Runs the orders section: a fixed-width list column on the left (title bar with an account menu
 * and refresh, search box, status chips, and a paged list area) and a detail host on the right.
 * OrdersViewModel holds the filters, orders, loading state and error, and OrderListModel feeds the
 * list from it. render() is connected to both models' change signals and redraws the header text
 * and the list's state. Each filter change updates the view model and then asks for a reload. The
 * first show runs start(), which loads the accounts and then a first page if none is present.
 * Choosing an order replaces the detail pane with a fresh MacOrderDetailView.
 */
#include "UI/Orders/MacOrdersView.h"

#include "Core/ChatStore.h"
#include "Core/Color.h"
#include "Features/Orders/OrderListModel.h"
#include "Features/Orders/OrdersViewModel.h"
#include "Platform/Appearance.h"
#include "Platform/Icons.h"
#include "UI/Form/MFMenu.h"
#include "UI/Look/Hairline.h"
#include "UI/Look/MFStyle.h"
#include "UI/Look/MacSearchBox.h"
#include "UI/Orders/MacOrderDetailView.h"
#include "UI/Orders/OrderAccountLabel.h"
#include "UI/Orders/OrderEmptyView.h"
#include "UI/Orders/OrderListView.h"
#include "UI/Orders/OrderStatusChips.h"
#include "UI/Pages/MacTitleBar.h"
#include "UI/Pages/PageRefreshKey.h"
#include "UI/Pages/PagedListArea.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

MacOrdersView::MacOrdersView(ChatStore *chat, QWidget *parent)
    : QWidget(parent)
    , m_vm(new OrdersViewModel(this))
    , m_model(new OrderListModel(m_vm, chat, this))
    , m_chat(chat)
{
    setObjectName(u"MacOrdersView"_s);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    // The list column.
    m_column = new QWidget(this);
    m_column->setObjectName(u"ordersColumn"_s);
    m_column->setFixedWidth(kColumnWidth);
    auto *column = new QVBoxLayout(m_column);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_bar = new MacTitleBar(u"订单"_s, m_column);
    m_accountLabel = new OrderAccountLabel;
    m_accountMenu = new MFMenu({}, 200, Qt::BottomEdge, m_accountLabel, m_bar);
    m_accountMenu->setObjectName(u"ordersAccountMenu"_s);
    // The items are built from the view model's current state each time the provider is called, so
    // the check mark follows the chosen account. "全部账号" is checked when the account id is empty.
    // Each account shows its remark, or its id when the remark is empty.
    m_accountMenu->setItemsProvider([this] {
        QList<MFMenuItem> items;
        MFMenuItem::ActionOptions all;
        all.checked = m_vm->accountId().isEmpty();
        items.append(MFMenuItem::action(u"全部账号"_s, [this] { chooseAccount(QString()); }, all));
        items.append(MFMenuItem::divider());
        for (const Account &account : m_vm->accounts()) {
            MFMenuItem::ActionOptions options;
            options.checked = m_vm->accountId() == account.id;
            const QString id = account.id;
            items.append(MFMenuItem::action(account.remark.isEmpty() ? account.id : account.remark,
                                            [this, id] { chooseAccount(id); }, options));
        }
        return items;
    });
    m_bar->addTrailing(m_accountMenu);
    m_refresh = new QToolButton(m_bar);
    m_refresh->setObjectName(u"ordersRefresh"_s);
    m_refresh->setAutoRaise(true);
    m_refresh->setToolTip(u"刷新（Ctrl+R）"_s);
    m_refresh->setAccessibleName(u"刷新"_s);
    m_refresh->setIconSize(QSize(15, 15));
    m_refresh->setFixedSize(28, 28);
    // TabFocus lets keyboard users reach the button but keeps mouse clicks from moving focus to
    // it.
    m_refresh->setFocusPolicy(Qt::TabFocus);
    m_bar->addTrailing(m_refresh);
    column->addWidget(m_bar);

    auto *filters = new QWidget(m_column);
    auto *filterColumn = new QVBoxLayout(filters);
    filterColumn->setContentsMargins(12, 10, 12, 10);
    filterColumn->setSpacing(8);
    m_search = new MacSearchBox(u"订单号 / 商品ID / 买家ID"_s, false, filters);
    m_search->setObjectName(u"ordersSearch"_s);
    filterColumn->addWidget(m_search);
    m_chips = new OrderStatusChips(filters);
    m_chips->setObjectName(u"ordersChips"_s);
    filterColumn->addWidget(m_chips);
    column->addWidget(filters);

    // The list, with the state over it: a spinner, the error with "重试", or
    // the empty text.
    PagedListArea::Setup listSetup;
    listSetup.name = u"orders"_s;
    listSetup.emptyText = u"暂无订单"_s;
    listSetup.retry = [this] { requestReload(); };
    // The factory assigns m_list as a side effect. The connects to m_list further down rely on it,
    // so they must stay after this line.
    m_listArea = new PagedListArea(
        listSetup, [this](QWidget *area) { return m_list = new OrderListView(m_model, area); }, m_column);
    column->addWidget(m_listArea, 1);

    row->addWidget(m_column);
    row->addWidget(new Hairline(Qt::Vertical, this));

    // The detail side.
    m_detailHost = new QWidget(this);
    m_detailHost->setObjectName(u"ordersDetail"_s);
    m_detailLayout = new QVBoxLayout(m_detailHost);
    m_detailLayout->setContentsMargins(0, kDetailTop, 0, 0);
    m_detailLayout->setSpacing(0);
    m_emptyDetail = new OrderEmptyView(u"doc.text"_s, u"选择一个订单"_s, u"从左侧选择订单查看详情和操作"_s, m_detailHost);
    m_detailLayout->addWidget(m_emptyDetail);
    row->addWidget(m_detailHost, 1);

    connect(m_vm, &OrdersViewModel::changed, this, &MacOrdersView::render);
    connect(m_vm, &OrdersViewModel::accountsChanged, this, &MacOrdersView::render);
    connect(m_model, &QAbstractItemModel::modelReset, this, &MacOrdersView::render);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &MacOrdersView::render);
    // With a null ChatStore there is no account signal to follow; the view model's own signals
    // still drive render().
    if (chat)
        connect(chat, &ChatStore::accountsChanged, this, &MacOrdersView::render);

    connect(m_search, &SearchBoxBase::textChanged, this, [this](const QString &text) { m_vm->setSearch(text); });
    connect(m_search, &MacSearchBox::submitted, this, [this] { requestReload(); });
    connect(m_chips, &OrderStatusChips::picked, this, [this](const QString &status) {
        m_vm->setStatus(status);
        // The chips are set here as well as in render(), so the picked chip shows at once.
        m_chips->setStatus(status);
        requestReload();
    });
    connect(m_refresh, &QToolButton::clicked, this, [this] { requestReload(); });
    connect(m_list, &OrderListView::orderChosen, this, [this](const QString &orderId) { select(orderId); });
    connect(m_list, &OrderListView::lastRowVisible, this, [this] {
        // More is asked for only when some orders are present, so reaching the end of an empty
        // list requests nothing.
        if (!m_vm->orders().isEmpty())
            m_vm->loadMore();
    });

    applyColors();
    render();
}

MacOrdersView::~MacOrdersView()
{
    // Answers still under way have no list to fill any more, and nothing the
    // model says while it goes reaches this half-gone screen.
    m_vm->cancelRequests();
    disconnect(m_vm, nullptr, this, nullptr);
}

QCoro::Task<void> MacOrdersView::start()
{
    const QPointer<MacOrdersView> self(this);
    // m_starting is true only when no orders are held. render() then shows the spinner while the
    // accounts load, before any page is requested.
    m_starting = m_vm->orders().isEmpty();
    render();
    QCoro::Task<void> accounts = m_vm->loadAccountsIfNeeded();
    co_await std::move(accounts);
    // The view may be destroyed while the accounts load; the QPointer stops the coroutine from
    // touching it afterwards.
    if (!self)
        co_return;
    m_starting = false;
    // The first page is requested only if the list is still empty after the accounts load, so
    // orders already held are not reloaded.
    if (m_vm->orders().isEmpty()) {
        QCoro::Task<void> first = m_vm->reload();
        co_await std::move(first);
    }
}

void MacOrdersView::requestReload()
{
    m_vm->reload();
}

void MacOrdersView::chooseAccount(const QString &accountId)
{
    // The account is set, then render() updates the label and menu, and only then is the reload
    // requested.
    m_vm->setAccountId(accountId);
    render();
    requestReload();
}

void MacOrdersView::select(const QString &orderId)
{
    // An empty id or the order already shown is ignored, so clicking the selected row again keeps
    // its pane.
    if (orderId.isEmpty() || orderId == m_selected)
        return;
    m_selected = orderId;
    m_list->setSelectedOrderId(orderId);
    showDetail();
}

MacOrderDetailView *MacOrdersView::detail() const
{
    return m_detail.data();
}

void MacOrdersView::showDetail()
{
    // A new order number gets a pane of its own, which loads that order.
    if (m_detail) {
        // The old pane leaves the layout and hides immediately, so it cannot take space next to
        // the new one. The object itself is deleted later through the event loop.
        m_detailLayout->removeWidget(m_detail);
        m_detail->hide();
        m_detail->deleteLater();
    }
    m_emptyDetail->setVisible(m_selected.isEmpty());
    if (m_selected.isEmpty())
        return;
    // Each selection gets a fresh pane, built for that order number.
    m_detail = new MacOrderDetailView(m_selected, {}, m_detailHost);
    m_detailLayout->addWidget(m_detail);
    m_detail->show();
}

MFButton *MacOrdersView::retryButton() const
{
    return m_listArea->retryButton();
}

QString MacOrdersView::listState() const
{
    return m_listArea->state();
}

QString MacOrdersView::errorText() const
{
    // Returns text only in the "error" state; any overlay text shown in other states yields an
    // empty string.
    return listState() == u"error"_s ? m_listArea->overlayText() : QString();
}

bool MacOrdersView::showsMoreSpinner() const
{
    return m_listArea->showsMoreSpinner();
}

void MacOrdersView::render()
{
    const QString accountText =
        m_vm->accountId().isEmpty() ? u"全部账号"_s : m_vm->accountName(m_vm->accountId());
    m_accountLabel->setText(accountText);
    // The tooltip is HTML-escaped because tooltips can render rich text. The accessible name uses
    // the raw text.
    m_accountMenu->setToolTip(m_vm->accountId().isEmpty() ? u"按账号筛选"_s
                                                          : (u"账号："_s + accountText).toHtmlEscaped());
    m_accountMenu->setAccessibleName(u"账号："_s + accountText);
    m_accountMenu->updateGeometry();
    m_chips->setStatus(m_vm->status());

    const bool empty = m_vm->orders().isEmpty();
    // Until the first page is asked for, the spinner stands for it.
    const bool loading = m_vm->loading() || m_starting;
    // The last argument is true only when loading with rows already present, which asks for the
    // smaller "more" spinner. Loading with an empty list uses the main overlay spinner.
    m_listArea->render(empty, loading, m_vm->error(), m_vm->loading() && !empty, palette());
}

bool MacOrdersView::event(QEvent *event)
{
    // Ctrl+R refreshes this list while the focus is in the section, ahead of
    // the window's own Ctrl+R (the conversations' refresh).
    if (event->type() == QEvent::ShortcutOverride && PageRefreshKey::matches(static_cast<QKeyEvent *>(event))) {
        // Accepting the ShortcutOverride keeps the window's Ctrl+R shortcut from firing. The key
        // then arrives here as a normal key press, and keyPressEvent reloads.
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

void MacOrdersView::keyPressEvent(QKeyEvent *event)
{
    if (PageRefreshKey::matches(event)) {
        requestReload();
        return;
    }
    QWidget::keyPressEvent(event);
}

void MacOrdersView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_started)
        return;
    // The m_started guard means start() runs on the first show only; later shows keep the list as
    // it is.
    m_started = true;
    start();
}

void MacOrdersView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColors();
}

void MacOrdersView::applyColors()
{
    // The refresh icon is tinted from the current palette, so it is rebuilt on every palette
    // change.
    m_refresh->setIcon(Icons::tinted(u"arrow.clockwise"_s, MFStyle::primary(palette(), 0.75)));
    render();
    update();
}

void MacOrdersView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Appearance::textBackground(this));
    // The detail host is a direct child, so its geometry is already in this widget's coordinates.
    // Its area is painted over with the page background.
    p.fillRect(m_detailHost->geometry(), Color::pageBackground().resolve(this));
}
