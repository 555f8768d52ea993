/*
 * Builds the items column and keeps it in step with its view model. The constructor lays out the
 * title bar, the search row and the paged list area, then sends every view-model, account and
 * list-model change to render. render redraws the filter label, swaps the sync button and spinner,
 * and sets the list area's state, all from m_vm. Input flows the other way: the menu, search box,
 * refresh button, Ctrl+R and the list's last-row signal call setters or reload/loadMore on m_vm,
 * and shared ShopItemEvents replace or drop rows. The first showing runs firstShow, which loads
 * the accounts before the first list fetch; sync runs the server sync and then a reload, and
 * checks a QPointer after each await.
 */
#include "UI/Items/ItemsColumn.h"

#include "Core/ListLoad.h"
#include "Core/APIError.h"
#include "Core/ResultAlert.h"
#include "Core/Services/ShopItemServices.h"
#include "Features/Items/ItemListModel.h"
#include "Features/Items/ItemRowText.h"
#include "Features/Items/ItemsViewModel.h"
#include "Features/Items/ShopItemEvents.h"
#include "Features/Publishing/PublishAccountsVM.h"
#include "Platform/Appearance.h"
#include "Platform/Icons.h"
#include "UI/Form/FormMenu.h"
#include "UI/Items/ItemFilterLabel.h"
#include "UI/Items/ItemListView.h"
#include "UI/Look/BarToolButton.h"
#include "UI/Look/FormStyle.h"
#include "UI/Look/SearchBox.h"
#include "UI/Look/Spinner.h"
#include "UI/Look/ResultAlertBox.h"
#include "UI/Pages/TitleBar.h"
#include "UI/Pages/PageRefreshKey.h"
#include "UI/Pages/PagedListArea.h"
#include "UI/Look/PlainText.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// The three helpers are built in the initializer list in their declaration order, so m_vm already
// exists when m_model is built from it; all three are children of the column.
ItemsColumn::ItemsColumn(const QString &title, QWidget *parent)
    : QWidget(parent)
    , m_vm(new ItemsViewModel(this))
    , m_accounts(new PublishAccountsVM(this))
    , m_model(new ItemListModel(m_vm, this))
{
    ListLoad::followShown(this, m_vm); // its gentle retry runs while it is on screen
    setObjectName(u"itemsColumn"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_bar = new TitleBar(title, this);
    m_filterLabel = new ItemFilterLabel;
    // The filter label is what the menu shows in the bar. The entries are asked for through the
    // menuItems provider rather than set once, so they are built from the accounts and filters
    // current at the time of the call.
    m_menu = new FormMenu({}, 200, Qt::BottomEdge, m_filterLabel, m_bar);
    m_menu->setObjectName(u"itemsFilterMenu"_s);
    m_menu->setItemsProvider([this] { return menuItems(); });
    m_bar->addTrailing(m_menu);
    m_sync = barToolButton(u"同步商品"_s, m_bar);
    m_sync->setObjectName(u"itemsSync"_s);
    m_bar->addTrailing(m_sync);
    // The spinner takes the sync button's place while a sync runs; render swaps their visibility,
    // so the spinner starts hidden.
    m_syncSpinner = new Spinner(Spinner::Size::Small, m_bar);
    m_syncSpinner->setObjectName(u"itemsSyncSpinner"_s);
    m_syncSpinner->setFixedSize(30, 30);
    m_syncSpinner->hide();
    m_bar->addTrailing(m_syncSpinner);
    m_refresh = barToolButton(u"刷新（Ctrl+R）"_s, m_bar);
    m_refresh->setObjectName(u"itemsRefresh"_s);
    m_bar->addTrailing(m_refresh);
    column->addWidget(m_bar);

    auto *searchRow = new QWidget(this);
    auto *searchLayout = new QVBoxLayout(searchRow);
    searchLayout->setContentsMargins(12, 10, 12, 10);
    m_search = new SearchBox(u"商品ID / 标题 / 详情"_s, false, searchRow);
    m_search->setObjectName(u"itemsSearch"_s);
    searchLayout->addWidget(m_search);
    column->addWidget(searchRow);

    PagedListArea::Setup listSetup;
    listSetup.name = u"items"_s;
    listSetup.margins = QMargins(0, 4, 0, 4);
    listSetup.emptyText = u"暂无商品，点右上角同步"_s;
    // The area's retry makes the same m_vm->reload call as Return, Ctrl+R and the refresh button.
    listSetup.retry = [this] { m_vm->reload(); };
    // The factory lambda sets m_list as a side effect, so m_list is null until PagedListArea calls
    // it; the connections to m_list further down need that call to have happened by then.
    m_listArea = new PagedListArea(
        listSetup, [this](QWidget *area) { return m_list = new ItemListView(m_model, area); }, this);
    column->addWidget(m_listArea, 1);

    // Each of these signals leads to a full render, which reads everything afresh from m_vm and
    // m_accounts, so the order in which they fire does not matter.
    connect(m_vm, &ItemsViewModel::changed, this, &ItemsColumn::render);
    connect(m_accounts, &PublishAccountsVM::accountsChanged, this, &ItemsColumn::render);
    connect(m_model, &QAbstractItemModel::modelReset, this, &ItemsColumn::render);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &ItemsColumn::render);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &ItemsColumn::render);

    // Typing only changes the search; Return or the clear button reloads.
    connect(m_search, &SearchBoxBase::textChanged, this, [this](const QString &text) { m_vm->setSearch(text); });
    connect(m_search, &SearchBox::submitted, this, [this] { m_vm->reload(); });
    connect(m_refresh, &QToolButton::clicked, this, [this] { m_vm->reload(); });
    connect(m_sync, &QToolButton::clicked, this, [this] { sync(); });
    connect(m_list, &ItemListView::itemChosen, this, &ItemsColumn::itemChosen);
    // The next page is asked for only when some rows are loaded, so loadMore is never called
    // before a first page exists.
    connect(m_list, &ItemListView::lastRowVisible, this, [this] {
        if (!m_vm->items().isEmpty())
            m_vm->loadMore();
    });

    connect(&ShopItemEvents::shared(), &ShopItemEvents::changed, this, [this](const ShopItem &item) {
        m_vm->replace(item);
    });
    // The row is removed from m_vm before itemRemoved is emitted, so a listener such as
    // ItemsScreen reacts to a list that no longer holds it.
    connect(&ShopItemEvents::shared(), &ShopItemEvents::removed, this, [this](const ShopItem &item) {
        m_vm->remove(item);
        Q_EMIT itemRemoved(item);
    });

    // applyColors also calls render, so this is the first render, made once every member widget
    // exists.
    applyColors();
}

ItemsColumn::~ItemsColumn()
{
    // Cuts m_vm's signals to this column before the base destructor deletes the children; anything
    // m_vm emits while it is torn down can then no longer reach render on a half-destroyed column.
    disconnect(m_vm, nullptr, this, nullptr);
}

QList<FormMenuItem> ItemsColumn::menuItems()
{
    QList<FormMenuItem> items;
    items.append(FormMenuItem::header(u"账号"_s));
    FormMenuItem::ActionOptions all;
    // The all-accounts entry is checked when no account id is set, which is the state
    // chooseAccount(QString()) restores.
    all.checked = m_vm->accountId().isEmpty();
    items.append(FormMenuItem::action(u"全部账号"_s, [this] { chooseAccount(QString()); }, all));
    for (const Account &account : m_accounts->accounts()) {
        FormMenuItem::ActionOptions options;
        options.checked = m_vm->accountId() == account.id;
        // The id is copied into a local so the lambda holds its own value and not a reference into
        // the accounts list.
        const QString id = account.id;
        items.append(FormMenuItem::action(ItemRowText::accountTitle(account), [this, id] { chooseAccount(id); },
                                        options));
    }
    items.append(FormMenuItem::divider());
    items.append(FormMenuItem::header(u"筛选"_s));
    items.append(triItem(u"已擦亮"_s, &ItemsViewModel::polished, &ItemsViewModel::setPolished));
    items.append(triItem(u"多规格"_s, &ItemsViewModel::multiSpec, &ItemsViewModel::setMultiSpec));
    items.append(triItem(u"多数量发货"_s, &ItemsViewModel::multiQty, &ItemsViewModel::setMultiQty));
    return items;
}

// The entry shows as checked when the flag is set either way, true or false; only nullopt leaves
// it unchecked. The same getter and setter member pointers go into the entry's action, so choosing
// it runs cycle on that flag.
FormMenuItem ItemsColumn::triItem(const QString &label, std::optional<bool> (ItemsViewModel::*get)() const,
                                void (ItemsViewModel::*set)(std::optional<bool>))
{
    FormMenuItem::ActionOptions options;
    const std::optional<bool> value = (m_vm->*get)();
    options.checked = value.has_value();
    return FormMenuItem::action(ItemsViewModel::triTitle(label, value), [this, get, set] { cycle(get, set); },
                              options);
}

// Moves the flag to nextTri of its current value, renders so the label shows the change at once,
// then calls start for a fetch under the new filter; the returned task is not awaited here.
void ItemsColumn::cycle(std::optional<bool> (ItemsViewModel::*get)() const,
                        void (ItemsViewModel::*set)(std::optional<bool>))
{
    (m_vm->*set)(ItemsViewModel::nextTri((m_vm->*get)()));
    render();
    m_vm->start();
}

// Same order as cycle: set the account, render, then start a fetch. An empty id selects every
// account, matching the checked state in menuItems.
void ItemsColumn::chooseAccount(const QString &accountId)
{
    m_vm->setAccountId(accountId);
    render();
    m_vm->start();
}

// Accounts are loaded first so the label and menu can name the chosen account. The list is started
// only if it still has no rows, since a search, filter change or refresh may have filled it during
// the wait.
QCoro::Task<void> ItemsColumn::firstShow()
{
    // The QPointer becomes null if the column is deleted during an await, and it is checked before
    // m_vm is touched again.
    const QPointer<ItemsColumn> self(this);
    QCoro::Task<void> accounts = m_accounts->load();
    co_await std::move(accounts);
    if (!self)
        co_return;
    if (m_vm->items().isEmpty()) {
        QCoro::Task<void> first = m_vm->start();
        co_await std::move(first);
    }
}

QCoro::Task<void> ItemsColumn::sync()
{
    // A second request while one is running returns at once; syncing is the flag render uses to
    // swap the button for the spinner.
    if (m_vm->syncing())
        co_return;
    const QPointer<ItemsColumn> self(this);
    m_vm->setSyncing(true);
    // At most one of these gets a value: message when the request returns, failure when it throws
    // APIError.
    std::optional<QString> message;
    std::optional<QString> failure;
    try {
        QCoro::Task<QString> request = API::syncItems(m_vm->accountId());
        message = co_await std::move(request);
    } catch (const APIError &e) {
        failure = e.message;
    }
    if (!self)
        co_return;
    // On failure syncing is cleared right away; on success it stays set until the following reload
    // finishes, so the spinner covers both steps.
    if (failure) {
        showAlert(u"同步失败"_s, *failure, true);
        m_vm->setSyncing(false);
        co_return;
    }
    // The success alert is presented before the reload starts, so it is up while the list
    // refreshes.
    showAlert(u"同步完成"_s, message.value_or(QString()), false);
    QCoro::Task<void> reload = m_vm->reload();
    co_await std::move(reload);
    // Checked again because the reload is a second suspension point after which the column may be
    // gone.
    if (!self)
        co_return;
    m_vm->setSyncing(false);
}

void ItemsColumn::showAlert(const QString &title, const QString &message, bool failed)
{
    // Only one outcome alert is kept: an open one is closed with result 0 before the new one
    // appears, and the QPointer m_alertBox becomes null by itself once a box is destroyed.
    if (m_alertBox)
        m_alertBox->done(0);
    const ResultAlert alert(title, message, failed ? ResultAlert::Outcome::Failed : ResultAlert::Outcome::Notice);
    m_alertBox = ResultAlertBox::present(alert, this);
}

// This and the three state queries below pass straight through to the paged list area.
FormButton *ItemsColumn::retryButton() const
{
    return m_listArea->retryButton();
}

QString ItemsColumn::listState() const
{
    return m_listArea->state();
}

QString ItemsColumn::overlayText() const
{
    return m_listArea->overlayText();
}

bool ItemsColumn::showsMoreSpinner() const
{
    return m_listArea->showsMoreSpinner();
}

void ItemsColumn::render()
{
    const QString label = ItemRowText::accountLabel(m_vm->accountId(), m_accounts->accounts());
    m_filterLabel->setText(label);
    // The label is drawn filled when an account is chosen or any flag filter is active, and plain
    // only when neither is.
    m_filterLabel->setFilled(!m_vm->accountId().isEmpty() || m_vm->filterActive());
    m_menu->setToolTip(PlainText::toolTip(u"筛选："_s + label));
    m_menu->setAccessibleName(u"筛选："_s + label);
    // The new label text can change the menu's size, so the layout is asked to recompute it.
    m_menu->updateGeometry();

    const bool syncing = m_vm->syncing();
    m_sync->setEnabled(!syncing);
    m_sync->setVisible(!syncing);
    m_syncSpinner->setVisible(syncing);

    const bool empty = m_vm->items().isEmpty();
    // The fourth argument is loading with rows present: loading with 20 rows gives true, loading
    // with none gives false, which tells a later page apart from the first load.
    m_listArea->render(empty, m_vm->loading(), m_vm->error(), m_vm->loading() && !empty, palette(),
                       m_vm->copyText());
}

bool ItemsColumn::event(QEvent *event)
{
    // Ctrl+R reloads this list while the focus is in it, ahead of the
    // window's own Ctrl+R.
    if (event->type() == QEvent::ShortcutOverride && PageRefreshKey::matches(static_cast<QKeyEvent *>(event))) {
        // Accepting the ShortcutOverride makes Qt deliver Ctrl+R to keyPressEvent as a normal key
        // press instead of triggering a shortcut.
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

void ItemsColumn::keyPressEvent(QKeyEvent *event)
{
    // The reload for Ctrl+R happens here, after event has claimed the override; every other key
    // goes to QWidget.
    if (PageRefreshKey::matches(event)) {
        m_vm->reload();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ItemsColumn::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_started) {
        // Shown again after a first load that failed: it tries again, as on
        // the first showing (the accounts first, when they failed too).
        if (m_vm->items().isEmpty() && !m_vm->loading() && m_vm->error())
            firstShow();
        return;
    }
    // Set before firstShow, so a later showing takes only the retry path above and never a second
    // full first showing.
    m_started = true;
    firstShow();
}

void ItemsColumn::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The icons are drawn in a colour taken from the palette, so they have to be rebuilt when it
    // changes.
    if (event->type() == QEvent::PaletteChange)
        applyColors();
}

void ItemsColumn::applyColors()
{
    // Both bar icons are tinted with the same colour derived from the current palette; render and
    // update follow so the text and background also pick up the new palette.
    const QColor tint = FormStyle::primary(palette(), 0.75);
    m_sync->setIcon(Icons::tinted(u"arrow.triangle.2.circlepath"_s, tint));
    m_refresh->setIcon(Icons::tinted(u"arrow.clockwise"_s, tint));
    render();
    update();
}

void ItemsColumn::paintEvent(QPaintEvent *)
{
    // Fills the whole column with Appearance::textBackground on each paint, instead of leaving the
    // default widget background.
    QPainter p(this);
    p.fillRect(rect(), Appearance::textBackground(this));
}

#include "moc_ItemsColumn.cpp"
