/*
 * Builds the conversation sidebar beside a `ChatDetailPane` and keeps every part in step with
 * `ChatStore` and `ChatShell`. Nearly every change signal from either lands in `refresh`, which
 * recomputes the whole screen from current state. A screen either follows the store's selected
 * account (main window, with a mode header and a merged list across accounts) or is fixed to one
 * account. Choosing a row writes the cid to `ChatShell` per account, and `refresh` reads it back
 * to select the row and fill the detail pane. Merged mode lives in `QSettings`; the unread filter
 * and search text belong to each screen.
 */
#include "UI/Chat/ChatScreen.h"

#include "UI/Chat/ChatShell.h"

#include "Core/ChatStore.h"
#include "Features/Chat/ConversationListModel.h"
#include "UI/Chat/ChatAccountState.h"
#include "UI/Chat/ChatDetachedNotice.h"
#include "UI/Chat/ChatDetailPane.h"
#include "UI/Chat/ChatFilterTabs.h"
#include "UI/Chat/ChatModeHeader.h"
#include "UI/Chat/ChatOfflineBanner.h"
#include "UI/Look/ChatSymbol.h"
#include "UI/Look/ChatText.h"
#include "UI/Chat/ConversationList.h"
#include "UI/Form/FormButton.h"
#include "UI/Look/FormStyle.h"
#include "UI/Look/SearchBox.h"
#include "UI/Look/Spinner.h"
#include "UI/Look/ResultAlertBox.h"
#include "UI/Look/Hairline.h"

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

// A widget filled with one palette colour.
class Filled : public QWidget
{
public:
    using ColorFn = std::function<QColor(const QPalette &)>;
    // The colour is recomputed from the current palette at every paint.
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
    // A function-local static shared by every `ChatScreen`. The `QPointer` goes null once the box
    // is destroyed, which lets the next error be presented.
    static QPointer<QMessageBox> alert;
    return alert;
}

} // namespace

// Two models over the same store: `m_listModel` for one account and `m_mergedModel` for the merged
// list. `m_openWindow` defaults to opening a `ChatShell` window. Signals are connected after
// `build`, because `refresh` touches the widgets it creates.
ChatScreen::ChatScreen(ChatStore *store, std::optional<QString> fixedAccountId, QWidget *parent)
    : QWidget(parent)
    , m_store(store)
    , m_fixedAccountId(std::move(fixedAccountId))
{
    setObjectName(QStringLiteral("ChatScreen"));
    m_openWindow = [](const QString &accountId) { ChatShell::current().openWindow(accountId); };
    m_listModel = new ConversationListModel(store, this);
    m_mergedModel = new ConversationListModel(store, this);
    build();

    ChatShell &shell = ChatShell::current();
    connect(&shell, &ChatShell::selectedChanged, this, &ChatScreen::refresh);
    connect(&shell, &ChatShell::locateRequested, this, [this] {
        if (isVisible())
            locateUnread();
    });
    connect(&shell, &ChatShell::detachedChanged, this, &ChatScreen::refresh);
    // A null store leaves the screen inert, because `refresh` returns at once.
    if (store) {
        connect(store, &ChatStore::changed, this, &ChatScreen::refresh);
        connect(store, &ChatStore::selectedAccountIdChanged, this, &ChatScreen::refresh);
        connect(store, &ChatStore::busyAccountsChanged, this, &ChatScreen::refresh);
        connect(store, &ChatStore::autoConnectingChanged, this, &ChatScreen::refresh);
        connect(store, &ChatStore::connectIssuesChanged, this, &ChatScreen::refresh);
        connect(store, &ChatStore::convNoticeChanged, this, &ChatScreen::refresh);
        connect(store, &ChatStore::errorChanged, this, &ChatScreen::refreshError);
    }

    // Alt+Up and Alt+Down step through the single-account list. With `WidgetWithChildrenShortcut`
    // they fire while focus is anywhere inside the screen.
    auto *up = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Up), this);
    up->setContext(Qt::WidgetWithChildrenShortcut);
    connect(up, &QShortcut::activated, this, [this] { move(-1); });
    auto *down = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Down), this);
    down->setContext(Qt::WidgetWithChildrenShortcut);
    connect(down, &QShortcut::activated, this, [this] { move(1); });

    // Relative times ("刚刚", "5分钟前") age while the list stands still.
    m_times = new QTimer(this);
    m_times->setInterval(kRefreshTimesMs);
    // Only repaints: the models are not reset, so selection and scroll position stay.
    connect(m_times, &QTimer::timeout, this, [this] {
        m_list->viewport()->update();
        m_mergedList->viewport()->update();
    });
    m_times->start();
    refresh();
}

ChatScreen::~ChatScreen() = default;

// `m_page` holds two pages: the split (sidebar, hairline, detail pane) and the detached notice.
// The sidebar stacks header, search, tabs, offline banner, disabled banner and a content stack.
// That stack holds the progress, account list, merged list and account-state pages, and `refresh`
// picks among them.
void ChatScreen::build()
{
    m_page = new QStackedLayout(this);
    m_page->setContentsMargins(0, 0, 0, 0);

    m_split = new QWidget(this);
    auto *row = new QHBoxLayout(m_split);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_page->addWidget(m_split);

    m_sidebar = new Filled([](const QPalette &pal) { return FormStyle::textBackground(pal); }, m_split);
    m_sidebar->setObjectName(QStringLiteral("ChatSidebar"));
    m_sidebar->setFixedWidth(kSidebarWidth);
    auto *column = new QVBoxLayout(m_sidebar);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    row->addWidget(m_sidebar);
    row->addWidget(new Hairline({.orientation = Qt::Vertical, .color = Hairline::primary(0.1)}, m_split));
    m_detail = new ChatDetailPane(m_store, m_split);
    row->addWidget(m_detail, 1);

    // Mode header (main window only).
    if (!m_fixedAccountId) {
        m_header = new ChatModeHeader(m_sidebar);
        column->addWidget(m_header);
        connect(m_header, &ChatModeHeader::mergedChosen, this, &ChatScreen::setMergedMode);
        connect(m_header, &ChatModeHeader::splitClicked, this, &ChatScreen::split);
    }

    // Search.
    m_search = new SearchBox(QStringLiteral("搜索会话"), true, m_sidebar);
    auto *searchBox = new QVBoxLayout;
    // The top margin is 30 only in a fixed-account screen, which has no mode header above the
    // search.
    searchBox->setContentsMargins(16, m_fixedAccountId ? 30 : 0, 16, 10);
    searchBox->addWidget(m_search);
    column->addLayout(searchBox);
    // Every change to the search text runs a full `refresh`.
    connect(m_search, &SearchBox::textChanged, this, &ChatScreen::refresh);

    // Filter tabs, divider, banners.
    m_tabs = new ChatFilterTabs(m_sidebar);
    column->addWidget(m_tabs);
    connect(m_tabs, &ChatFilterTabs::onlyUnreadChosen, this, &ChatScreen::setOnlyUnread);
    column->addWidget(new Hairline({.color = Hairline::primary(0.1)}, m_sidebar));
    m_offline = new ChatOfflineBanner(m_sidebar);
    column->addWidget(m_offline);
    connect(m_offline, &ChatOfflineBanner::accountClicked, this, &ChatScreen::offlineClicked);

    // Stays hidden until `refresh` finds an account that is disabled yet still connected.
    m_disabledBanner = new Filled([](const QPalette &pal) { return FormStyle::red(pal, 0.10); }, m_sidebar);
    auto *banner = new QHBoxLayout(m_disabledBanner);
    banner->setContentsMargins(14, 8, 14, 8);
    banner->setSpacing(8);
    banner->addWidget(new ChatSymbol(QStringLiteral("exclamationmark.octagon.fill"), 12,
                                        [](const QPalette &pal) { return FormStyle::red(pal); }, m_disabledBanner),
                      0, Qt::AlignTop);
    m_disabledText = new ChatText({}, 12, [](const QPalette &pal) { return FormStyle::primary(pal); },
                                     m_disabledBanner);
    m_disabledText->setMaxLines(3);
    m_disabledText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    banner->addWidget(m_disabledText, 1);
    m_disabledBanner->hide();
    column->addWidget(m_disabledBanner);

    // The content cases.
    auto *contentHost = new QWidget(m_sidebar);
    m_content = new QStackedLayout(contentHost);
    column->addWidget(contentHost, 1);

    m_progressPage = new QWidget(contentHost);
    auto *progress = new QVBoxLayout(m_progressPage);
    m_progress = new Spinner(Spinner::Size::Regular, m_progressPage);
    progress->addWidget(m_progress, 0, Qt::AlignCenter);
    m_content->addWidget(m_progressPage);

    // The account's list with its empty state over it.
    m_listPage = new QWidget(contentHost);
    // The list and the empty state share grid cell (0, 0), so the empty text sits centred over the
    // list instead of replacing it.
    auto *listGrid = new QGridLayout(m_listPage);
    listGrid->setContentsMargins(0, 0, 0, 0);
    m_list = new ConversationList(m_listModel, m_listPage);
    listGrid->addWidget(m_list, 0, 0);
    m_empty = new QWidget(m_listPage);
    auto *empty = new QVBoxLayout(m_empty);
    empty->setContentsMargins(20, 0, 20, 0);
    empty->setSpacing(10);
    m_emptyText = new ChatText({}, 13, [](const QPalette &pal) { return FormStyle::secondary(pal); }, m_empty);
    m_emptyText->setAlignment(Qt::AlignCenter);
    empty->addWidget(m_emptyText, 0, Qt::AlignHCenter);
    // A fixed orange that ignores the palette.
    m_emptyNotice = new ChatText({}, 12, [](const QPalette &) { return QColor(0xFF, 0x95, 0x00); }, m_empty);
    m_emptyNotice->setMaxLines(0);
    m_emptyNotice->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    empty->addWidget(m_emptyNotice);
    m_retry = new FormButton(QStringLiteral("立即重试"), FormButton::Look::Plain, [this] { retry(); }, m_empty);
    empty->addWidget(m_retry, 0, Qt::AlignHCenter);
    listGrid->addWidget(m_empty, 0, 0, Qt::AlignCenter);
    m_content->addWidget(m_listPage);
    connect(m_list, &ConversationList::rowChosen, this, &ChatScreen::choose);
    // Reaching the last row asks for the next page; see `loadMore`.
    connect(m_list, &ConversationList::lastRowShown, this, &ChatScreen::loadMore);

    // The merged list.
    m_mergedPage = new QWidget(contentHost);
    auto *mergedGrid = new QGridLayout(m_mergedPage);
    mergedGrid->setContentsMargins(0, 0, 0, 0);
    m_mergedList = new ConversationList(m_mergedModel, m_mergedPage);
    // Rows here can come from several accounts, so each row shows its seller.
    m_mergedList->setShowsSeller(true);
    mergedGrid->addWidget(m_mergedList, 0, 0);
    m_mergedEmpty = new ChatText({}, 13, [](const QPalette &pal) { return FormStyle::secondary(pal); }, m_mergedPage);
    m_mergedEmpty->setAlignment(Qt::AlignCenter);
    mergedGrid->addWidget(m_mergedEmpty, 0, 0, Qt::AlignCenter);
    m_content->addWidget(m_mergedPage);
    connect(m_mergedList, &ConversationList::rowChosen, this, &ChatScreen::chooseMerged);

    m_state = new ChatAccountState(contentHost);
    m_content->addWidget(m_state);
    connect(m_state, &ChatAccountState::connectClicked, this, &ChatScreen::connectAccount);

    // The notice that replaces the whole section.
    m_notice = new ChatDetachedNotice(this);
    m_page->addWidget(m_notice);
    // Both notice buttons act on the current account and do nothing without one.
    connect(m_notice, &ChatDetachedNotice::focusClicked, this, [this] {
        if (const std::optional<QString> id = currentAccountId())
            ChatShell::current().focusWindow(*id);
    });
    connect(m_notice, &ChatDetachedNotice::mergeClicked, this, [this] {
        if (const std::optional<QString> id = currentAccountId())
            ChatShell::current().mergeWindow(*id);
    });

    setTabOrder(m_search, m_tabs->allTab());
    setTabOrder(m_tabs->allTab(), m_tabs->unreadTab());
    setTabOrder(m_tabs->unreadTab(), m_list);
    setTabOrder(m_list, m_mergedList);
}

// ---- state ----------------------------------------------------------------------------------------

std::optional<QString> ChatScreen::currentAccountId() const
{
    // A fixed account wins. Otherwise the store's selected account is used, or none without a
    // store.
    if (m_fixedAccountId)
        return m_fixedAccountId;
    return m_store ? m_store->selectedAccountId() : std::nullopt;
}

// None when there is no id, no store, or the store does not know the id.
std::optional<ChatAccount> ChatScreen::account() const
{
    const std::optional<QString> id = currentAccountId();
    if (!id || !m_store)
        return std::nullopt;
    return m_store->account(*id);
}

std::optional<QString> ChatScreen::selectedCid() const
{
    const std::optional<QString> id = currentAccountId();
    if (!id)
        return std::nullopt;
    const QHash<QString, QString> selected = ChatShell::current().selected();
    const auto found = selected.constFind(*id);
    if (found == selected.cend())
        return std::nullopt;
    return *found;
}

bool ChatScreen::activeDetached() const
{
    // A fixed-account screen never reports detached; only the main window can be replaced by the
    // notice.
    if (m_fixedAccountId || !m_store)
        return false;
    const std::optional<QString> selected = m_store->selectedAccountId();
    return selected && ChatShell::current().isDetached(*selected);
}

bool ChatScreen::mergedMode() const { return QSettings().value(kMergedKey, false).toBool(); }

void ChatScreen::setMergedMode(bool merged)
{
    // An unchanged value returns early, with no write and no refresh.
    if (merged == mergedMode())
        return;
    QSettings().setValue(kMergedKey, merged);
    refresh();
}

void ChatScreen::setOnlyUnread(bool onlyUnread)
{
    if (m_onlyUnread == onlyUnread)
        return;
    m_onlyUnread = onlyUnread;
    refresh();
}

QString ChatScreen::search() const { return m_search->text(); }

void ChatScreen::setSearch(const QString &search) { m_search->setText(search); }

ChatListRules::Content ChatScreen::content() const
{
    // `ChatListRules` picks the page from five inputs: no accounts, a store error, being the main
    // window, merged mode and the current account. With no store the list page shows.
    if (!m_store)
        return ChatListRules::Content::List;
    return ChatListRules::content(m_store->accounts().isEmpty(), m_store->error().has_value(), !m_fixedAccountId,
                                  mergedMode(), account());
}

qint64 ChatScreen::unreadCount() const
{
    return m_store ? ChatListRules::unreadCount(*m_store, m_fixedAccountId, mergedMode()) : 0;
}

QString ChatScreen::disabledBannerText() const { return m_disabledText->text(); }
// Both getters give an empty string while hidden, so callers see only what is on screen.
QString ChatScreen::emptyText() const { return m_empty->isHidden() ? QString() : m_emptyText->text(); }
QString ChatScreen::emptyNotice() const { return m_emptyNotice->isHidden() ? QString() : m_emptyNotice->text(); }

// The detached notice replaces the whole split, so it is checked before the sidebar's content
// stack.
QWidget *ChatScreen::shownContent() const
{
    if (m_page->currentWidget() == m_notice)
        return m_notice;
    return m_content->currentWidget();
}

// ---- rendering -------------------------------------------------------------------------------------

void ChatScreen::refresh()
{
    // `m_refreshing` makes a call that arrives while a refresh is running return at once instead
    // of nesting.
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
    m_page->setCurrentWidget(notice ? static_cast<QWidget *>(m_notice) : m_split);
    if (notice)
        m_notice->setTitle(acc ? acc->title() : QString());

    if (m_header)
        m_header->setState(m_store->accounts().size(), acc ? acc->title() : QString(), acc.has_value(), merged);
    m_tabs->setState(m_onlyUnread, unreadCount());
    m_offline->setAccounts(m_store->offlineAccounts());

    // The banner needs an account that the rules call disabled and that is still connected. It
    // shows the store's status text for that account.
    const bool disabledConnected = acc && ChatListRules::isDisabled(*acc) && acc->connected;
    m_disabledBanner->setVisible(disabledConnected);
    if (disabledConnected)
        m_disabledText->setText(m_store->statusText(acc->accountId).text);

    // The lists follow the current account and the filters; the merged model
    // only covers the accounts while it is shown.
    const ChatListRules::Content shown = content();
    m_listModel->setAccount(current);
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
        // The Disabled and Disconnected cases dereference `acc` and rely on it being set.
        m_state->showDisabled(*acc);
        m_content->setCurrentWidget(m_state);
        break;
    case ChatListRules::Content::Disconnected: {
        const ChatStore::StatusLine status = m_store->statusText(acc->accountId);
        // The state page gets the status text, its level, and whether the account is in the
        // store's busy set.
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
    // Emptiness is judged on the filtered single-account model, even when the merged page is the
    // one showing.
    const bool empty = m_listModel->rowCount() == 0;
    m_empty->setVisible(empty);
    if (empty) {
        m_emptyText->setText(ChatListRules::emptyText(searching, loaded));
        const bool retry = ChatListRules::offersRetry(searching, loaded, current.has_value());
        // The store's notice is looked up only when retry is offered; with no stored notice the
        // label hides.
        const QString notice = retry ? m_store->convNotice().value(*current) : QString();
        m_emptyNotice->setText(notice);
        m_emptyNotice->setVisible(!notice.isEmpty());
        m_retry->setVisible(retry);
    }
    m_mergedEmpty->setVisible(m_mergedModel->rowCount() == 0);
    m_mergedEmpty->setText(ChatListRules::mergedEmptyText(searching));

    // Selection: the account's remembered conversation; in the merged list
    // the one of the store's selected account.
    const std::optional<QString> cid = selectedCid();
    // The key is (account id, cid); if either is missing the selection is cleared.
    m_list->setSelectedKey(current && cid ? std::optional(std::pair(*current, *cid)) : std::nullopt);
    // The merged list follows the store's selected account, even in a fixed-account screen.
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
    // Both an account and a cid are needed; without either, `showRoom` gets no conversation.
    if (acc && cid) {
        const qsizetype row = m_store->rowOf(acc->accountId, *cid);
        if (row >= 0)
            conv = m_store->conversations(acc->accountId).at(row);
        else if (m_store->hintConversations().contains(*cid))
            conv = m_store->hintConversations().value(*cid);
        else {
            conv = Conversation{};
            conv->cid = *cid;
        }
    }
    // While the notice is up, the pane gets neither account nor conversation.
    m_detail->showRoom(notice ? std::nullopt : acc, notice ? std::nullopt : conv);
    m_refreshing = false;
}

void ChatScreen::refreshError()
{
    // Only a visible screen reacts; `showEvent` calls this again, so an error raised while hidden
    // still shows. A cleared error closes this screen's box. If another screen's box is still
    // open, nothing new is presented. Dismissal clears the store's error through a `QPointer`, and
    // does nothing once the store is gone.
    if (!m_store || !isVisible())
        return;
    const std::optional<QString> error = m_store->error();
    if (!error) {
        if (m_alert)
            m_alert->close();
        return;
    }
    if (sharedAlert())
        return;
    QPointer<ChatStore> store = m_store;
    m_alert = ResultAlertBox::present(ResultAlert(QStringLiteral("提示"), *error), this, {}, [store] {
        if (store)
            store->setError(std::nullopt);
    });
    sharedAlert() = m_alert;
    // `content` depends on whether the store has an error, so the page is recomputed.
    refresh();
}

// ---- actions --------------------------------------------------------------------------------------------

void ChatScreen::choose(int row)
{
    const std::optional<QString> id = currentAccountId();
    // Rows outside the model are ignored.
    if (!id || row < 0 || row >= m_listModel->rowCount())
        return;
    ChatShell::current().setSelected(*id, m_listModel->cid(row));
}

void ChatScreen::chooseMerged(int row)
{
    // The selection is stored under the row's own account before deciding where to show it. A
    // detached window and the main window therefore read the same choice.
    if (!m_store || row < 0 || row >= m_mergedModel->rowCount())
        return;
    const QString accountId = m_mergedModel->accountId(row);
    ChatShell::current().setSelected(accountId, m_mergedModel->cid(row));
    // An account with its own window shows the conversation there; a window
    // that has gone falls back to the main window.
    if (ChatShell::current().isDetached(accountId) && ChatShell::current().focusWindow(accountId))
        return;
    // The main window follows the store's selected account, so this brings the row's account up
    // there.
    m_store->setSelectedAccountId(accountId);
}

void ChatScreen::move(int step)
{
    // With no selection the current row is -1. `ChatListRules::moveTarget` maps count, current row
    // and step to a target, and a negative target means no move.
    const std::optional<QString> id = currentAccountId();
    if (!id)
        return;
    const std::optional<QString> cid = selectedCid();
    const int current = cid ? m_listModel->rowOf(*id, *cid) : -1;
    const int target = ChatListRules::moveTarget(m_listModel->rowCount(), current, step);
    if (target < 0)
        return;
    ChatShell::current().setSelected(*id, m_listModel->cid(target));
}

void ChatScreen::locateUnread()
{
    // The pending flag is cleared first, so a later `showEvent` does not repeat the jump. It works
    // on whichever list the content currently shows. The row `ChatListRules::locateTarget` picks
    // from the unread counts is scrolled to the top.
    ChatShell::current().setLocatePending(false);
    const bool merged = content() == ChatListRules::Content::Merged;
    ConversationListModel *model = merged ? m_mergedModel : m_listModel;
    ConversationList *list = merged ? m_mergedList : m_list;
    const int target = ChatListRules::locateTarget(model->unreadCounts());
    if (target >= 0)
        list->scrollRowToTop(target);
}

void ChatScreen::split()
{
    const std::optional<ChatAccount> acc = account();
    if (!acc)
        return;
    // Focusing an existing window comes first; `m_openWindow` is used only when none could be
    // focused.
    if (!ChatShell::current().focusWindow(acc->accountId) && m_openWindow)
        m_openWindow(acc->accountId);
}

void ChatScreen::offlineClicked(const QString &accountId)
{
    // An account with its own window is focused there; otherwise the store selects it.
    if (!ChatShell::current().focusWindow(accountId) && m_store)
        m_store->setSelectedAccountId(accountId);
}

void ChatScreen::loadMore()
{
    const std::optional<QString> id = currentAccountId();
    // There is no paging while a search is active, or without a store or account.
    if (!m_store || !id || isSearching())
        return;
    m_store->loadConversations(*id, true, true, false, false);
}

void ChatScreen::retry()
{
    if (const std::optional<QString> id = currentAccountId(); id && m_store)
        m_store->retryConversations(*id);
}

void ChatScreen::connectAccount(const QString &accountId)
{
    if (m_store)
        m_store->setConnected(accountId, true);
}

void ChatScreen::startUp()
{
    // Runs on every show. `ChatShell::start` gets the store each time, and accounts load only
    // while the store has none.
    if (!m_store)
        return;
    ChatShell::current().start(m_store);
    if (m_store->accounts().isEmpty())
        m_store->loadAccounts();
}

void ChatScreen::showEvent(QShowEvent *event)
{
    // Order on show: start up, redraw, surface any error that arrived while hidden, then handle a
    // locate request that came in while the screen was hidden.
    QWidget::showEvent(event);
    startUp();
    refresh();
    refreshError();
    if (ChatShell::current().locatePending())
        locateUnread();
}

#include "moc_ChatScreen.cpp"
