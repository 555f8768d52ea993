/*
 * Builds the orders page from a list column and a detail host, with an OrdersViewModel holding the
 * filters and loaded orders and an OrderListModel presenting them to the list. render copies the
 * view model's state into the account label, the chips and the list overlay. It runs on every
 * change, reset or insert signal from the view model, the model and the chat store. The first show
 * starts the asynchronous start(), which loads accounts before the first page. select either
 * rebuilds the detail pane beside the list or, in compact mode, hands the order to the open
 * callback.
 */
#include "UI/Orders/OrdersScreen.h"

#include "Core/AccountNames.h"
#include "Core/ListLoad.h"
#include "Core/ChatStore.h"
#include "Core/Color.h"
#include "Features/Orders/OrderListModel.h"
#include "Features/Orders/OrdersViewModel.h"
#include "Platform/Appearance.h"
#include "Platform/Icons.h"
#include "UI/Form/FormMenu.h"
#include "UI/Look/Hairline.h"
#include "UI/Look/FormStyle.h"
#include "UI/Look/SearchBox.h"
#include "UI/Orders/OrderDetailPane.h"
#include "UI/Orders/OrderAccountLabel.h"
#include "UI/Orders/OrderEmptyView.h"
#include "UI/Orders/OrderListView.h"
#include "UI/Orders/OrderStatusChips.h"
#include "UI/Pages/TitleBar.h"
#include "UI/Pages/PageRefreshKey.h"
#include "UI/Pages/PageHold.h"
#include "UI/Pages/PagedListArea.h"
#include "UI/Look/PlainText.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

OrdersScreen::OrdersScreen(ChatStore *chat, QWidget *parent)
    : QWidget(parent)
    , m_vm(new OrdersViewModel(this))
    , m_model(new OrderListModel(m_vm, chat, this))
    , m_chat(chat)
{
    ListLoad::followShown(this, m_vm); // its gentle retry runs while it is on screen
    setObjectName(u"OrdersScreen"_s);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    // The list column.
    m_column = new QWidget(this);
    m_column->setObjectName(u"ordersColumn"_s);
    // The fixed width holds only in two-pane mode; setCompact lifts it and sets it again.
    m_column->setFixedWidth(kColumnWidth);
    auto *column = new QVBoxLayout(m_column);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_bar = new TitleBar(u"订单"_s, m_column);
    m_accountLabel = new OrderAccountLabel;
    m_accountMenu = new FormMenu({}, 200, Qt::BottomEdge, m_accountLabel, m_bar);
    m_accountMenu->setObjectName(u"ordersAccountMenu"_s);
    // The provider reads the current account and account list when it runs; 全部账号 is checked when
    // no account is set.
    m_accountMenu->setItemsProvider([this] {
        QList<FormMenuItem> items;
        FormMenuItem::ActionOptions all;
        all.checked = m_vm->accountId().isEmpty();
        items.append(FormMenuItem::action(u"全部账号"_s, [this] { chooseAccount(QString()); }, all));
        items.append(FormMenuItem::divider());
        for (const Account &account : m_vm->accounts()) {
            FormMenuItem::ActionOptions options;
            options.checked = m_vm->accountId() == account.id;
            // The id is copied out of the loop so each action's lambda holds its own value.
            const QString id = account.id;
            items.append(FormMenuItem::action(AccountNames::of(account),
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
    m_refresh->setFocusPolicy(Qt::TabFocus);
    m_bar->addTrailing(m_refresh);
    column->addWidget(m_bar);

    auto *filters = new QWidget(m_column);
    auto *filterColumn = new QVBoxLayout(filters);
    filterColumn->setContentsMargins(12, 10, 12, 10);
    filterColumn->setSpacing(8);
    m_search = new SearchBox(u"订单号 / 商品ID / 买家ID"_s, false, filters);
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
    // m_list is assigned inside this factory, and the connections to m_list further down depend on
    // it being set by then.
    m_listArea = new PagedListArea(
        listSetup, [this](QWidget *area) { return m_list = new OrderListView(m_model, area); }, m_column);
    column->addWidget(m_listArea, 1);

    row->addWidget(m_column);
    m_divider = new Hairline(Qt::Vertical, this);
    row->addWidget(m_divider);

    // The detail side.
    m_detailHost = new QWidget(this);
    m_detailHost->setObjectName(u"ordersDetail"_s);
    m_detailLayout = new QVBoxLayout(m_detailHost);
    m_detailLayout->setContentsMargins(0, kDetailTop, 0, 0);
    m_detailLayout->setSpacing(0);
    m_emptyDetail = new OrderEmptyView(u"doc.text"_s, u"选择一个订单"_s, u"从左侧选择订单查看详情和操作"_s, m_detailHost);
    m_detailLayout->addWidget(m_emptyDetail);
    row->addWidget(m_detailHost, 1);

    connect(m_vm, &OrdersViewModel::changed, this, &OrdersScreen::render);
    connect(m_vm, &OrdersViewModel::accountsChanged, this, &OrdersScreen::render);
    connect(m_model, &QAbstractItemModel::modelReset, this, &OrdersScreen::render);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &OrdersScreen::render);
    if (chat)
        connect(chat, &ChatStore::accountsChanged, this, &OrdersScreen::render);

    // Typing only updates the search filter; a reload waits for submit.
    connect(m_search, &SearchBoxBase::textChanged, this, [this](const QString &text) { m_vm->setSearch(text); });
    connect(m_search, &SearchBox::submitted, this, [this] { requestReload(); });
    connect(m_chips, &OrderStatusChips::picked, this, [this](const QString &status) {
        // The chips are updated and the list reloaded even when the picked status is the current
        // one.
        m_vm->setStatus(status);
        m_chips->setStatus(status);
        requestReload();
    });
    connect(m_refresh, &QToolButton::clicked, this, [this] { requestReload(); });
    connect(m_list, &OrderListView::orderChosen, this, [this](const QString &orderId) { select(orderId); });
    connect(m_list, &OrderListView::lastRowVisible, this, [this] {
        // A list with no orders never asks for a further page, even when its last row is visible.
        if (!m_vm->orders().isEmpty())
            m_vm->loadMore();
    });

    applyColors();
    render();
}

OrdersScreen::~OrdersScreen()
{
    // Answers still under way have no list to fill any more, and nothing the
    // model says while it goes reaches this half-gone screen.
    m_vm->cancelRequests();
    disconnect(m_vm, nullptr, this, nullptr);
}

QCoro::Task<void> OrdersScreen::start()
{
    // The screen can be destroyed while the accounts load; the guard is checked after the await
    // before any member is touched.
    const QPointer<OrdersScreen> self(this);
    // The spinner is forced only when there are no orders yet; it stays until the accounts have
    // loaded.
    m_starting = m_vm->orders().isEmpty();
    render();
    QCoro::Task<void> accounts = m_vm->loadAccountsIfNeeded();
    co_await std::move(accounts);
    if (!self)
        co_return;
    m_starting = false;
    // The first page is requested only if no orders arrived in the meantime.
    if (m_vm->orders().isEmpty()) {
        QCoro::Task<void> first = m_vm->reload();
        co_await std::move(first);
    }
}

void OrdersScreen::requestReload()
{
    // The returned task is not awaited; the view model's changed signal drives render as results
    // come in.
    m_vm->reload();
}

void OrdersScreen::chooseAccount(const QString &accountId)
{
    // Rendering before the reload updates the account label at once, without waiting for the new
    // list.
    m_vm->setAccountId(accountId);
    render();
    requestReload();
}

void OrdersScreen::select(const QString &orderId)
{
    // Compact mode: the order opens through the callback instead of the pane beside the list.
    if (m_open) {
        if (orderId.isEmpty())
            return;
        // The pane is out of sight: it loads the order anew when it widens,
        // so what the order page does meanwhile shows there, unless an action
        // of its own still runs.
        if (m_detail && (orderId != m_selected || PageHold::of(m_detail) == PageHold::Kind::None)) {
            m_detailLayout->removeWidget(m_detail);
            m_detail->hide();
            m_detail->deleteLater();
            m_detail = nullptr;
        }
        // The selection is recorded here too, so a later return to two panes can build the pane
        // for it in setCompact.
        m_selected = orderId;
        m_list->setSelectedOrderId(orderId);
        m_open(orderId);
        return;
    }
    // A second click on the order already shown does nothing. The same id with no pane, for
    // example after compact mode dropped it, gets a new pane.
    if (orderId.isEmpty() || (orderId == m_selected && m_detail))
        return;
    m_selected = orderId;
    m_list->setSelectedOrderId(orderId);
    showDetail();
}

void OrdersScreen::setCompact(OpenOrder open)
{
    m_open = std::move(open);
    // An empty callback means two panes; a set one means compact.
    const bool compact = bool(m_open);
    m_divider->setVisible(!compact);
    m_detailHost->setVisible(!compact);
    if (compact) {
        m_column->setMinimumWidth(0);
        m_column->setMaximumWidth(QWIDGETSIZE_MAX);
    } else {
        m_column->setFixedWidth(kColumnWidth);
        // Back in two panes, a chosen order whose pane was dropped gets a new one.
        if (!m_selected.isEmpty() && !m_detail)
            showDetail();
    }
    update();
}

OrderDetailPane *OrdersScreen::detail() const
{
    return m_detail.data();
}

void OrdersScreen::showDetail()
{
    // A new order number gets a pane of its own, which loads that order.
    if (m_detail) {
        m_detailLayout->removeWidget(m_detail);
        m_detail->hide();
        // m_detail is a QPointer, so when no order is chosen it turns null by itself once the
        // deferred deletion runs.
        m_detail->deleteLater();
    }
    // The placeholder shows only while no order is chosen.
    m_emptyDetail->setVisible(m_selected.isEmpty());
    if (m_selected.isEmpty())
        return;
    m_detail = new OrderDetailPane(m_selected, {}, m_detailHost);
    m_detailLayout->addWidget(m_detail);
    m_detail->show();
}

FormButton *OrdersScreen::retryButton() const
{
    return m_listArea->retryButton();
}

QString OrdersScreen::listState() const
{
    return m_listArea->state();
}

QString OrdersScreen::errorText() const
{
    // The overlay text counts as an error only in the "error" state; otherwise the result is
    // empty.
    return listState() == u"error"_s ? m_listArea->overlayText() : QString();
}

bool OrdersScreen::showsMoreSpinner() const
{
    return m_listArea->showsMoreSpinner();
}

void OrdersScreen::render()
{
    const QString accountText =
        m_vm->accountId().isEmpty() ? u"全部账号"_s : m_vm->accountName(m_vm->accountId());
    m_accountLabel->setText(accountText);
    m_accountMenu->setToolTip(m_vm->accountId().isEmpty() ? u"按账号筛选"_s
                                                          : PlainText::toolTip(u"账号："_s + accountText));
    m_accountMenu->setAccessibleName(u"账号："_s + accountText);
    // The label's text changes its width, so the layout is asked for the menu's size again.
    m_accountMenu->updateGeometry();
    // The chips follow the view model's status, which can change from outside the chips.
    m_chips->setStatus(m_vm->status());

    const bool empty = m_vm->orders().isEmpty();
    // Until the first page is asked for, the spinner stands for it.
    const bool loading = m_vm->loading() || m_starting;
    // The last flag is true only when a load runs while rows are already shown; m_starting never
    // counts toward it. With rows present and a load running, the list keeps its rows and shows
    // the bottom spinner.
    m_listArea->render(empty, loading, m_vm->error(), m_vm->loading() && !empty, palette());
}

bool OrdersScreen::event(QEvent *event)
{
    // Ctrl+R refreshes this list while the focus is in the section, ahead of
    // the window's own Ctrl+R (the conversations' refresh).
    if (event->type() == QEvent::ShortcutOverride && PageRefreshKey::matches(static_cast<QKeyEvent *>(event))) {
        // Accepting the override keeps the key from triggering the window's shortcut, so it
        // arrives here as a key press and keyPressEvent reloads.
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

void OrdersScreen::keyPressEvent(QKeyEvent *event)
{
    if (PageRefreshKey::matches(event)) {
        requestReload();
        return;
    }
    QWidget::keyPressEvent(event);
}

void OrdersScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // start runs only on the first show; later shows keep the loaded list.
    if (m_started)
        return;
    m_started = true;
    // The task is not awaited; it runs until its first suspension, and its later steps are guarded
    // by the QPointer inside.
    start();
}

void OrdersScreen::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColors();
}

void OrdersScreen::applyColors()
{
    // The refresh icon is tinted again from the new palette, at 75% of the primary colour.
    m_refresh->setIcon(Icons::tinted(u"arrow.clockwise"_s, FormStyle::primary(palette(), 0.75)));
    render();
    update();
}

void OrdersScreen::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Appearance::textBackground(this));
    // The detail side gets the page background; in compact mode it is hidden, and the text
    // background covers the whole screen.
    if (m_detailHost->isVisible())
        p.fillRect(m_detailHost->geometry(), Color::pageBackground().resolve(this));
}
