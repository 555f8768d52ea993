/*
 * Builds and drives the chat section: a sidebar with an optional mode header, search box, filter
 * tabs, offline and disabled banners and a stack of progress, list, merged-list and account-state
 * pages, beside a detail pane; a second page replaces the whole section with the detached notice.
 * The data lives in ChatStore, the selected conversation per account in ChatShell and merged mode
 * in QSettings, while the view itself keeps the unread filter and an optional fixed account id.
 * Store and shell signals call refresh, which rereads that state and sets every widget in turn;
 * user actions write back to the store or shell and let the resulting signals repaint. A view with
 * a fixed account id serves one account's own window; without one it follows the store's selected
 * account.
 */
#include "UI/Chat/MacChatView.h"

#include "UI/Chat/ChatShell.h"

#include "Core/ChatStore.h"
#include "Features/Chat/ConversationListModel.h"
#include "UI/Chat/MacChatAccountState.h"
#include "UI/Chat/MacChatDetachedNotice.h"
#include "UI/Chat/MacChatDetailPane.h"
#include "UI/Chat/MacChatFilterTabs.h"
#include "UI/Chat/MacChatModeHeader.h"
#include "UI/Chat/MacChatOfflineBanner.h"
#include "UI/Look/MacChatSymbol.h"
#include "UI/Look/MacChatText.h"
#include "UI/Chat/MacConversationList.h"
#include "UI/Form/MFButton.h"
#include "UI/Look/MFStyle.h"
#include "UI/Look/MacSearchBox.h"
#include "UI/Look/MacSpinner.h"
#include "UI/Look/ResultAlertBox.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QMessageBox>
#include <QPainter>
#include <QSettings>
#include <QShortcut>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// A hairline in the separator colour.
class Divider : public QWidget
{
public:
    Divider(Qt::Orientation orientation, QWidget *parent)
        : QWidget(parent)
    {
        if (orientation == Qt::Horizontal)
            setFixedHeight(1);
        else
            setFixedWidth(1);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), MFStyle::primary(palette(), 0.1));
    }
};

// A widget filled with one palette colour.
class Filled : public QWidget
{
public:
    using ColorFn = std::function<QColor(const QPalette &)>;
    Filled(ColorFn color, QWidget *parent)
        : QWidget(parent)
        , m_color(std::move(color))
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), m_color(palette()));
    }

private:
    ColorFn m_color;
};

// Only one view at a time shows the store's error.
QPointer<QMessageBox> &sharedAlert()
{
    // QPointer resets itself to null once the box is destroyed, which frees the slot for the next
    // view that has an error to show.
    static QPointer<QMessageBox> alert;
    return alert;
}

} // namespace

MacChatView::MacChatView(ChatStore *store, std::optional<QString> fixedAccountId, QWidget *parent)
    : QWidget(parent)
    , m_store(store)
    , m_fixedAccountId(std::move(fixedAccountId))
{
    setObjectName(QStringLiteral("MacChatView"));
    // Opening a window goes through this member, which starts out calling the shell; split uses it
    // only when no existing window for the account could be focused.
    m_openWindow = [](const QString &accountId) { ChatShell::current().openWindow(accountId); };
    m_listModel = new ConversationListModel(store, this);
    // Two models over the same store: one for the current account's list and one for the merged
    // list across accounts.
    m_mergedModel = new ConversationListModel(store, this);
    build();

    ChatShell &shell = ChatShell::current();
    connect(&shell, &ChatShell::selectedChanged, this, &MacChatView::refresh);
    // Only a visible view answers a locate request; a hidden one sees the shell's pending flag in
    // showEvent instead.
    connect(&shell, &ChatShell::locateRequested, this, [this] {
        if (isVisible())
            locateUnread();
    });
    connect(&shell, &ChatShell::detachedChanged, this, &MacChatView::refresh);
    // Without a store nothing is connected, and refresh returns at once, so the view stays as
    // build left it.
    if (store) {
        connect(store, &ChatStore::changed, this, &MacChatView::refresh);
        connect(store, &ChatStore::selectedAccountIdChanged, this, &MacChatView::refresh);
        connect(store, &ChatStore::busyAccountsChanged, this, &MacChatView::refresh);
        connect(store, &ChatStore::autoConnectingChanged, this, &MacChatView::refresh);
        connect(store, &ChatStore::connectIssuesChanged, this, &MacChatView::refresh);
        connect(store, &ChatStore::convNoticeChanged, this, &MacChatView::refresh);
        // Errors go to refreshError, which may raise an alert box, rather than straight to
        // refresh.
        connect(store, &ChatStore::errorChanged, this, &MacChatView::refreshError);
    }

    auto *up = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Up), this);
    // WidgetWithChildrenShortcut limits Alt+Up and Alt+Down to when the focus is in this view, so
    // several open views do not compete for the keys.
    up->setContext(Qt::WidgetWithChildrenShortcut);
    connect(up, &QShortcut::activated, this, [this] { move(-1); });
    auto *down = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Down), this);
    down->setContext(Qt::WidgetWithChildrenShortcut);
    connect(down, &QShortcut::activated, this, [this] { move(1); });

    // Relative times ("刚刚", "5分钟前") age while the list stands still.
    m_times = new QTimer(this);
    m_times->setInterval(kRefreshTimesMs);
    connect(m_times, &QTimer::timeout, this, [this] {
        // Only the two viewports are repainted; the models and filters are left as they are.
        m_list->viewport()->update();
        m_mergedList->viewport()->update();
    });
    m_times->start();
    // The first refresh brings every widget in line with the store before the view is shown.
    refresh();
}

MacChatView::~MacChatView() = default;

void MacChatView::build()
{
    // The page stack holds the split section first and the detached notice, added at the end of
    // build, second.
    m_page = new QStackedLayout(this);
    m_page->setContentsMargins(0, 0, 0, 0);

    m_split = new QWidget(this);
    auto *row = new QHBoxLayout(m_split);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_page->addWidget(m_split);

    m_sidebar = new Filled([](const QPalette &pal) { return MFStyle::textBackground(pal); }, m_split);
    m_sidebar->setObjectName(QStringLiteral("MacChatSidebar"));
    m_sidebar->setFixedWidth(kSidebarWidth);
    auto *column = new QVBoxLayout(m_sidebar);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    row->addWidget(m_sidebar);
    row->addWidget(new Divider(Qt::Vertical, m_split));
    m_detail = new MacChatDetailPane(m_store, m_split);
    row->addWidget(m_detail, 1);

    // Mode header (main window only).
    if (!m_fixedAccountId) {
        m_header = new MacChatModeHeader(m_sidebar);
        column->addWidget(m_header);
        connect(m_header, &MacChatModeHeader::mergedChosen, this, &MacChatView::setMergedMode);
        connect(m_header, &MacChatModeHeader::splitClicked, this, &MacChatView::split);
    }

    // Search.
    m_search = new MacSearchBox(QStringLiteral("搜索会话"), true, m_sidebar);
    auto *searchBox = new QVBoxLayout;
    // Without the header above it, a fixed-account view gives the search box 30 pixels of top
    // margin instead of 0.
    searchBox->setContentsMargins(16, m_fixedAccountId ? 30 : 0, 16, 10);
    searchBox->addWidget(m_search);
    column->addLayout(searchBox);
    connect(m_search, &MacSearchBox::textChanged, this, &MacChatView::refresh);

    // Filter tabs, divider, banners.
    m_tabs = new MacChatFilterTabs(m_sidebar);
    column->addWidget(m_tabs);
    connect(m_tabs, &MacChatFilterTabs::onlyUnreadChosen, this, &MacChatView::setOnlyUnread);
    column->addWidget(new Divider(Qt::Horizontal, m_sidebar));
    m_offline = new MacChatOfflineBanner(m_sidebar);
    column->addWidget(m_offline);
    connect(m_offline, &MacChatOfflineBanner::accountClicked, this, &MacChatView::offlineClicked);

    // The disabled banner starts hidden; refresh shows it and sets its text.
    m_disabledBanner = new Filled([](const QPalette &pal) { return MFStyle::red(pal, 0.10); }, m_sidebar);
    auto *banner = new QHBoxLayout(m_disabledBanner);
    banner->setContentsMargins(14, 8, 14, 8);
    banner->setSpacing(8);
    banner->addWidget(new MacChatSymbol(QStringLiteral("exclamationmark.octagon.fill"), 12,
                                        [](const QPalette &pal) { return MFStyle::red(pal); }, m_disabledBanner),
                      0, Qt::AlignTop);
    m_disabledText = new MacChatText({}, 12, [](const QPalette &pal) { return MFStyle::primary(pal); },
                                     m_disabledBanner);
    m_disabledText->setMaxLines(3);
    m_disabledText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    banner->addWidget(m_disabledText, 1);
    m_disabledBanner->hide();
    column->addWidget(m_disabledBanner);

    // The content cases.
    auto *contentHost = new QWidget(m_sidebar);
    // Four pages share this stack: progress, the account's list, the merged list and the account
    // state; refresh picks one per Content value.
    m_content = new QStackedLayout(contentHost);
    column->addWidget(contentHost, 1);

    m_progressPage = new QWidget(contentHost);
    auto *progress = new QVBoxLayout(m_progressPage);
    m_progress = new MacSpinner(MacSpinner::Size::Regular, m_progressPage);
    progress->addWidget(m_progress, 0, Qt::AlignCenter);
    m_content->addWidget(m_progressPage);

    // The account's list with its empty state over it.
    m_listPage = new QWidget(contentHost);
    // Both the list and the empty state sit in cell 0,0 of a grid, so the empty state is drawn
    // over the list rather than beside it.
    auto *listGrid = new QGridLayout(m_listPage);
    listGrid->setContentsMargins(0, 0, 0, 0);
    m_list = new MacConversationList(m_listModel, m_listPage);
    listGrid->addWidget(m_list, 0, 0);
    m_empty = new QWidget(m_listPage);
    auto *empty = new QVBoxLayout(m_empty);
    empty->setContentsMargins(20, 0, 20, 0);
    empty->setSpacing(10);
    m_emptyText = new MacChatText({}, 13, [](const QPalette &pal) { return MFStyle::secondary(pal); }, m_empty);
    m_emptyText->setAlignment(Qt::AlignCenter);
    empty->addWidget(m_emptyText, 0, Qt::AlignHCenter);
    // The notice colour is a fixed orange that ignores the palette, in both light and dark.
    m_emptyNotice = new MacChatText({}, 12, [](const QPalette &) { return QColor(0xFF, 0x95, 0x00); }, m_empty);
    m_emptyNotice->setMaxLines(0);
    m_emptyNotice->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    empty->addWidget(m_emptyNotice);
    m_retry = new MFButton(QStringLiteral("立即重试"), false, false, [this] { retry(); }, m_empty);
    empty->addWidget(m_retry, 0, Qt::AlignHCenter);
    listGrid->addWidget(m_empty, 0, 0, Qt::AlignCenter);
    m_content->addWidget(m_listPage);
    connect(m_list, &MacConversationList::rowChosen, this, &MacChatView::choose);
    // Reaching the last row asks for the next batch of conversations through loadMore.
    connect(m_list, &MacConversationList::lastRowShown, this, &MacChatView::loadMore);

    // The merged list.
    m_mergedPage = new QWidget(contentHost);
    auto *mergedGrid = new QGridLayout(m_mergedPage);
    mergedGrid->setContentsMargins(0, 0, 0, 0);
    m_mergedList = new MacConversationList(m_mergedModel, m_mergedPage);
    // The merged list shows the seller of each row, as rows there come from several accounts.
    m_mergedList->setShowsSeller(true);
    mergedGrid->addWidget(m_mergedList, 0, 0);
    m_mergedEmpty = new MacChatText({}, 13, [](const QPalette &pal) { return MFStyle::secondary(pal); }, m_mergedPage);
    m_mergedEmpty->setAlignment(Qt::AlignCenter);
    mergedGrid->addWidget(m_mergedEmpty, 0, 0, Qt::AlignCenter);
    m_content->addWidget(m_mergedPage);
    connect(m_mergedList, &MacConversationList::rowChosen, this, &MacChatView::chooseMerged);

    m_state = new MacChatAccountState(contentHost);
    m_content->addWidget(m_state);
    connect(m_state, &MacChatAccountState::connectClicked, this, &MacChatView::connectAccount);

    // The notice that replaces the whole section.
    m_notice = new MacChatDetachedNotice(this);
    m_page->addWidget(m_notice);
    connect(m_notice, &MacChatDetachedNotice::focusClicked, this, [this] {
        // Both notice buttons act on the current account id; with no account they do nothing.
        if (const std::optional<QString> id = currentAccountId())
            ChatShell::current().focusWindow(*id);
    });
    connect(m_notice, &MacChatDetachedNotice::mergeClicked, this, [this] {
        if (const std::optional<QString> id = currentAccountId())
            ChatShell::current().mergeWindow(*id);
    });

    // Tab moves from the search box through both filter tabs to the account list and then the
    // merged list.
    setTabOrder(m_search, m_tabs->allTab());
    setTabOrder(m_tabs->allTab(), m_tabs->unreadTab());
    setTabOrder(m_tabs->unreadTab(), m_list);
    setTabOrder(m_list, m_mergedList);
}

// ---- state ----------------------------------------------------------------------------------------

std::optional<QString> MacChatView::currentAccountId() const
{
    // A fixed account wins; otherwise the store's selected account is used, and a missing store
    // gives no account.
    if (m_fixedAccountId)
        return m_fixedAccountId;
    return m_store ? m_store->selectedAccountId() : std::nullopt;
}

std::optional<ChatAccount> MacChatView::account() const
{
    const std::optional<QString> id = currentAccountId();
    if (!id || !m_store)
        return std::nullopt;
    return m_store->account(*id);
}

std::optional<QString> MacChatView::selectedCid() const
{
    const std::optional<QString> id = currentAccountId();
    if (!id)
        return std::nullopt;
    // The shell keeps one selected conversation per account id; an account with no entry has no
    // selection.
    const QHash<QString, QString> selected = ChatShell::current().selected();
    const auto found = selected.constFind(*id);
    if (found == selected.cend())
        return std::nullopt;
    return *found;
}

bool MacChatView::activeDetached() const
{
    // A fixed-account view is itself the account's own window, so it never shows the detached
    // notice.
    if (m_fixedAccountId || !m_store)
        return false;
    const std::optional<QString> selected = m_store->selectedAccountId();
    return selected && ChatShell::current().isDetached(*selected);
}

// Merged mode is read from QSettings on each call, so every view reads the same key, and another
// view sees a change only at its next refresh.
bool MacChatView::mergedMode() const { return QSettings().value(kMergedKey, false).toBool(); }

void MacChatView::setMergedMode(bool merged)
{
    // An unchanged value causes neither a settings write nor a refresh.
    if (merged == mergedMode())
        return;
    QSettings().setValue(kMergedKey, merged);
    refresh();
}

void MacChatView::setOnlyUnread(bool onlyUnread)
{
    if (m_onlyUnread == onlyUnread)
        return;
    m_onlyUnread = onlyUnread;
    refresh();
}

QString MacChatView::search() const { return m_search->text(); }

void MacChatView::setSearch(const QString &search) { m_search->setText(search); }

ChatListRules::Content MacChatView::content() const
{
    // Without a store the list page is chosen.
    if (!m_store)
        return ChatListRules::Content::List;
    // The page follows from whether the store has no accounts, whether it holds an error, whether
    // this is the main window, merged mode and the current account.
    return ChatListRules::content(m_store->accounts().isEmpty(), m_store->error().has_value(), !m_fixedAccountId,
                                  mergedMode(), account());
}

qint64 MacChatView::unreadCount() const
{
    return m_store ? ChatListRules::unreadCount(*m_store, m_fixedAccountId, mergedMode()) : 0;
}

QString MacChatView::disabledBannerText() const { return m_disabledText->text(); }
// A hidden empty state or notice reports an empty string, so callers see only what is on screen.
QString MacChatView::emptyText() const { return m_empty->isHidden() ? QString() : m_emptyText->text(); }
QString MacChatView::emptyNotice() const { return m_emptyNotice->isHidden() ? QString() : m_emptyNotice->text(); }

QWidget *MacChatView::shownContent() const
{
    // While the notice page is up it counts as the shown content, whatever the content stack
    // holds.
    if (m_page->currentWidget() == m_notice)
        return m_notice;
    return m_content->currentWidget();
}

// ---- rendering -------------------------------------------------------------------------------------

void MacChatView::refresh()
{
    // m_refreshing stops re-entry: a signal fired by one of the setters below would otherwise
    // start a second refresh midway through this one.
    if (!m_store || m_refreshing)
        return;
    m_refreshing = true;
    const std::optional<QString> current = currentAccountId();
    const std::optional<ChatAccount> acc = account();
    const bool merged = mergedMode();
    const QString text = search();
    const bool searching = ChatListRules::isSearching(text);

    // The whole section, or the notice of a detached account.
    const bool notice = activeDetached() && !merged;
    // For example, in the main window with the selected account detached and merged mode off, the
    // notice page shows; with merged mode on, the split section stays.
    m_page->setCurrentWidget(notice ? static_cast<QWidget *>(m_notice) : m_split);
    if (notice)
        m_notice->setTitle(acc ? acc->title() : QString());

    if (m_header)
        m_header->setState(m_store->accounts().size(), acc ? acc->title() : QString(), acc.has_value(), merged);
    m_tabs->setState(m_onlyUnread, unreadCount());
    m_offline->setAccounts(m_store->offlineAccounts());

    // The red banner needs an account that is both disabled and connected; its text is the store's
    // status line for that account.
    const bool disabledConnected = acc && ChatListRules::isDisabled(*acc) && acc->connected;
    m_disabledBanner->setVisible(disabledConnected);
    if (disabledConnected)
        m_disabledText->setText(m_store->statusText(acc->accountId).text);

    // The lists follow the current account and the filters; the merged model
    // only covers the accounts while it is shown.
    const ChatListRules::Content shown = content();
    m_listModel->setAccount(current);
    // Both models take the filters on every refresh whichever page is shown, so switching pages
    // shows rows already filtered.
    m_listModel->setFilter(m_onlyUnread, text);
    m_mergedModel->setFilter(m_onlyUnread, text);
    m_mergedModel->setMerged(shown == ChatListRules::Content::Merged);

    switch (shown) {
    case ChatListRules::Content::Progress:
        m_content->setCurrentWidget(m_progressPage);
        break;
    case ChatListRules::Content::Merged:
        m_content->setCurrentWidget(m_mergedPage);
        break;
    case ChatListRules::Content::Disabled:
        // The Disabled and Disconnected cases dereference acc, so they rely on ChatListRules
        // choosing them only when an account is present.
        m_state->showDisabled(*acc);
        m_content->setCurrentWidget(m_state);
        break;
    case ChatListRules::Content::Disconnected: {
        const ChatStore::StatusLine status = m_store->statusText(acc->accountId);
        // The state page also gets whether the store lists this account among its busy accounts.
        m_state->showDisconnected(*acc, status.text, status.level, m_store->busyAccounts().contains(acc->accountId));
        m_content->setCurrentWidget(m_state);
        break;
    }
    case ChatListRules::Content::List:
        m_content->setCurrentWidget(m_listPage);
        break;
    }

    // Empty states.
    const bool loaded = current && m_store->hasConversations(*current);
    // The empty state follows the account list model only; the merged page has its own label
    // below.
    const bool empty = m_listModel->rowCount() == 0;
    m_empty->setVisible(empty);
    if (empty) {
        m_emptyText->setText(ChatListRules::emptyText(searching, loaded));
        const bool retry = ChatListRules::offersRetry(searching, loaded, current.has_value());
        // The store's notice for the account is looked up only when a retry is offered; an empty
        // notice hides the notice line.
        const QString notice = retry ? m_store->convNotice().value(*current) : QString();
        m_emptyNotice->setText(notice);
        m_emptyNotice->setVisible(!notice.isEmpty());
        m_retry->setVisible(retry);
    }
    m_mergedEmpty->setVisible(m_mergedModel->rowCount() == 0);
    // The merged empty label's text is set on every refresh, even while it is hidden.
    m_mergedEmpty->setText(ChatListRules::mergedEmptyText(searching));

    // Selection: the account's remembered conversation; in the merged list
    // the one of the store's selected account.
    const std::optional<QString> cid = selectedCid();
    // The key is the pair of account id and cid; either one missing clears the selection.
    m_list->setSelectedKey(current && cid ? std::optional(std::pair(*current, *cid)) : std::nullopt);
    // The merged list marks the store's selected account's conversation, not the current
    // account's, so in a fixed-account view the two can differ.
    const std::optional<QString> storeSelected = m_store->selectedAccountId();
    std::optional<std::pair<QString, QString>> mergedKey;
    if (storeSelected) {
        const QHash<QString, QString> selected = ChatShell::current().selected();
        const auto found = selected.constFind(*storeSelected);
        if (found != selected.cend())
            mergedKey = std::pair(*storeSelected, *found);
    }
    m_mergedList->setSelectedKey(mergedKey);

    // The detail pane: the selected conversation from the full list, else
    // the placeholder the coordinator left, else the bare id.
    std::optional<Conversation> conv;
    if (acc && cid) {
        // A negative row means the cid is not in the store's loaded list, and the other two
        // sources are tried.
        const qsizetype row = m_store->rowOf(acc->accountId, *cid);
        if (row >= 0)
            conv = m_store->conversations(acc->accountId).at(row);
        else if (m_store->hintConversations().contains(*cid))
            conv = m_store->hintConversations().value(*cid);
        else {
            // Last resort: an otherwise empty Conversation carrying only the cid, so a room can
            // still be opened for it.
            conv = Conversation{};
            conv->cid = *cid;
        }
    }
    // While the notice shows, the pane gets neither account nor conversation, which empties its
    // key and brings back its placeholder.
    m_detail->showRoom(notice ? std::nullopt : acc, notice ? std::nullopt : conv);
    m_refreshing = false;
}

void MacChatView::refreshError()
{
    // A hidden view ignores errors; showEvent calls this again once the view is shown.
    if (!m_store || !isVisible())
        return;
    const std::optional<QString> error = m_store->error();
    // Once the error is cleared, the box this view raised is closed.
    if (!error) {
        if (m_alert)
            m_alert->close();
        return;
    }
    // While a box from any view is still alive, no second one is raised.
    if (sharedAlert())
        return;
    // The callback keeps only a QPointer to the store, so when it runs after the box is dismissed
    // it does nothing if the store is already gone.
    QPointer<ChatStore> store = m_store;
    // Dismissing the box clears the store's error; refreshError is connected to errorChanged, so
    // it runs again and finds no error.
    m_alert = ResultAlertBox::present(ResultAlert(QStringLiteral("提示"), *error), this, {}, [store] {
        if (store)
            store->setError(std::nullopt);
    });
    sharedAlert() = m_alert;
    refresh();
}

// ---- actions --------------------------------------------------------------------------------------------

void MacChatView::choose(int row)
{
    const std::optional<QString> id = currentAccountId();
    // A row outside the model's range, or no current account, is ignored.
    if (!id || row < 0 || row >= m_listModel->rowCount())
        return;
    // Only the shell is written; its selectedChanged signal drives refresh, which moves the
    // selection mark and opens the room.
    ChatShell::current().setSelected(*id, m_listModel->cid(row));
}

void MacChatView::chooseMerged(int row)
{
    if (!m_store || row < 0 || row >= m_mergedModel->rowCount())
        return;
    const QString accountId = m_mergedModel->accountId(row);
    ChatShell::current().setSelected(accountId, m_mergedModel->cid(row));
    // An account with its own window shows the conversation there; a window
    // that has gone falls back to the main window.
    if (ChatShell::current().isDetached(accountId) && ChatShell::current().focusWindow(accountId))
        return;
    // Making the account the store's selected one switches this view's list and detail pane to it.
    m_store->setSelectedAccountId(accountId);
}

void MacChatView::move(int step)
{
    const std::optional<QString> id = currentAccountId();
    if (!id)
        return;
    const std::optional<QString> cid = selectedCid();
    // With no selected conversation, -1 is passed as the current row.
    const int current = cid ? m_listModel->rowOf(*id, *cid) : -1;
    const int target = ChatListRules::moveTarget(m_listModel->rowCount(), current, step);
    // A negative target means there is nowhere to move, and the selection stays.
    if (target < 0)
        return;
    ChatShell::current().setSelected(*id, m_listModel->cid(target));
}

void MacChatView::locateUnread()
{
    // The pending flag is cleared first, so a later showEvent does not locate again.
    ChatShell::current().setLocatePending(false);
    const bool merged = content() == ChatListRules::Content::Merged;
    ConversationListModel *model = merged ? m_mergedModel : m_listModel;
    MacConversationList *list = merged ? m_mergedList : m_list;
    // The target row is picked from the unread counts of the model on the shown page; a negative
    // result scrolls nothing.
    const int target = ChatListRules::locateTarget(model->unreadCounts());
    if (target >= 0)
        list->scrollRowToTop(target);
}

void MacChatView::split()
{
    const std::optional<ChatAccount> acc = account();
    if (!acc)
        return;
    // An open window for the account is brought forward; only when none could be focused is a new
    // one opened.
    if (!ChatShell::current().focusWindow(acc->accountId) && m_openWindow)
        m_openWindow(acc->accountId);
}

void MacChatView::offlineClicked(const QString &accountId)
{
    // An offline account with its own window is focused there; otherwise it becomes the store's
    // selected account in this view.
    if (!ChatShell::current().focusWindow(accountId) && m_store)
        m_store->setSelectedAccountId(accountId);
}

void MacChatView::loadMore()
{
    const std::optional<QString> id = currentAccountId();
    // No further pages are loaded while searching, or without a store or current account.
    if (!m_store || !id || isSearching())
        return;
    m_store->loadConversations(*id, true, true, false, false);
}

void MacChatView::retry()
{
    if (const std::optional<QString> id = currentAccountId(); id && m_store)
        m_store->retryConversations(*id);
}

void MacChatView::connectAccount(const QString &accountId)
{
    if (m_store)
        m_store->setConnected(accountId, true);
}

void MacChatView::startUp()
{
    if (!m_store)
        return;
    // The shell is started with the store on each call; accounts are loaded only while the store
    // has none.
    ChatShell::current().start(m_store);
    if (m_store->accounts().isEmpty())
        m_store->loadAccounts();
}

void MacChatView::showEvent(QShowEvent *event)
{
    // On each show the view starts up, brings its widgets in line, shows any pending error and
    // then answers a locate request raised while it was hidden.
    QWidget::showEvent(event);
    startUp();
    refresh();
    refreshError();
    if (ChatShell::current().locatePending())
        locateUnread();
}

#include "moc_MacChatView.cpp"
