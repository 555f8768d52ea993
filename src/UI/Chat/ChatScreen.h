#pragma once

#include "Features/Chat/ChatListRules.h"
#include "Models/Chat.h"

#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class ChatStore;
class ConversationListModel;
class ChatAccountState;
class ChatDetachedNotice;
class ChatDetailPane;
class ChatFilterTabs;
class ChatModeHeader;
class ChatOfflineBanner;
class ChatText;
class ConversationList;
class SearchBox;
class Spinner;
class QPushButton;
class QStackedLayout;
class QTimer;

// The chat section: the messages section of the main window and the whole
// content of a detached per-account chat window. On the left a 368 px column
// with the mode header (main window only), the search box, the filter tabs,
// the offline banner, the banner of a disabled account that is still
// connected, and the content: a progress indicator until accounts arrive, the
// merged list of all accounts, the disabled or not-connected view, or the
// account's conversation list with its empty state and "立即重试". On the
// right the detail pane with the selected conversation's room.
//
// The selection is the coordinator's, one conversation per account, shared
// with every window; search and the unread filter belong to this view. The
// list pages when its last row comes on screen (not while searching),
// Alt+Up/Down move the selection through the account's list, and the rail's
// messages entry scrolls the shown list to its first unread conversation.
// In the main window an account that has its own window shows only the
// detached notice, unless merged mode is on.
class ChatScreen : public QWidget
{
    Q_OBJECT

public:
    static inline const QString kMergedKey = QStringLiteral("mac_chat_merged");
    static inline const QString kShowInfoKey = QStringLiteral("mac_chat_show_info");
    static constexpr int kSidebarWidth = 368;
    static constexpr int kRefreshTimesMs = 30000;

    // Opens the account's own chat window (the application's by default).
    using OpenWindow = std::function<void(const QString &accountId)>;

    explicit ChatScreen(ChatStore *store, std::optional<QString> fixedAccountId = std::nullopt,
                         QWidget *parent = nullptr);
    ~ChatScreen() override;

    void setOpenWindow(OpenWindow open) { m_openWindow = std::move(open); }

    // ---- state ---------------------------------------------------------------------------
    ChatStore *store() const { return m_store; }
    std::optional<QString> fixedAccountId() const { return m_fixedAccountId; }
    std::optional<QString> currentAccountId() const;
    std::optional<ChatAccount> account() const;
    std::optional<QString> selectedCid() const;
    bool activeDetached() const;
    bool mergedMode() const;
    void setMergedMode(bool merged);
    bool onlyUnread() const { return m_onlyUnread; }
    void setOnlyUnread(bool onlyUnread);
    QString search() const;
    void setSearch(const QString &search);
    bool isSearching() const { return ChatListRules::isSearching(search()); }
    ChatListRules::Content content() const;
    // The unread count the tabs show.
    qint64 unreadCount() const;

    // Alt+Up (-1) and Alt+Down (+1).
    void move(int step);
    // Scrolls the shown list to its first unread conversation.
    void locateUnread();

    // ---- the pieces (tests look at them) -------------------------------------------------------
    QWidget *sidebar() const { return m_sidebar; }
    ChatModeHeader *modeHeader() const { return m_header; }
    SearchBox *searchBox() const { return m_search; }
    ChatFilterTabs *filterTabs() const { return m_tabs; }
    ChatOfflineBanner *offlineBanner() const { return m_offline; }
    QWidget *disabledBanner() const { return m_disabledBanner; }
    QString disabledBannerText() const;
    Spinner *progress() const { return m_progress; }
    ConversationList *list() const { return m_list; }
    ConversationList *mergedList() const { return m_mergedList; }
    ConversationListModel *listModel() const { return m_listModel; }
    ConversationListModel *mergedModel() const { return m_mergedModel; }
    ChatAccountState *accountState() const { return m_state; }
    ChatDetachedNotice *detachedNotice() const { return m_notice; }
    ChatDetailPane *detailPane() const { return m_detail; }
    QWidget *emptyState() const { return m_empty; }
    QString emptyText() const;
    QString emptyNotice() const;
    QPushButton *retryButton() const { return m_retry; }
    QMessageBox *errorAlert() const { return m_alert; }
    // What the content area shows right now.
    QWidget *shownContent() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void build();
    void refresh();
    void refreshError();
    void choose(int row);
    void chooseMerged(int row);
    void split();
    void offlineClicked(const QString &accountId);
    void loadMore();
    void retry();
    void connectAccount(const QString &accountId);
    void startUp();

    QPointer<ChatStore> m_store;
    std::optional<QString> m_fixedAccountId;
    OpenWindow m_openWindow;
    bool m_onlyUnread = false;

    QStackedLayout *m_page = nullptr;
    QWidget *m_split = nullptr;
    QWidget *m_sidebar = nullptr;
    ChatModeHeader *m_header = nullptr;
    SearchBox *m_search = nullptr;
    ChatFilterTabs *m_tabs = nullptr;
    ChatOfflineBanner *m_offline = nullptr;
    QWidget *m_disabledBanner = nullptr;
    ChatText *m_disabledText = nullptr;
    QStackedLayout *m_content = nullptr;
    Spinner *m_progress = nullptr;
    QWidget *m_progressPage = nullptr;
    QWidget *m_listPage = nullptr;
    QWidget *m_mergedPage = nullptr;
    ConversationListModel *m_listModel = nullptr;
    ConversationListModel *m_mergedModel = nullptr;
    ConversationList *m_list = nullptr;
    ConversationList *m_mergedList = nullptr;
    QWidget *m_empty = nullptr;
    ChatText *m_emptyText = nullptr;
    ChatText *m_emptyNotice = nullptr;
    QPushButton *m_retry = nullptr;
    ChatText *m_mergedEmpty = nullptr;
    ChatAccountState *m_state = nullptr;
    ChatDetachedNotice *m_notice = nullptr;
    ChatDetailPane *m_detail = nullptr;
    QTimer *m_times = nullptr;
    QPointer<QMessageBox> m_alert;
    bool m_refreshing = false;
};
