#pragma once

#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class ChatStore;
class QAction;
class QMenu;
class QSystemTrayIcon;

// The tray item: keeps the application reachable while its windows are
// closed. Its icon carries the total of unread buyer messages (or a warning
// while some accounts' message service is offline or the server cannot be
// reached), its tooltip the full text; a left click brings the main window forward, the context menu lists
// the unread conversations and the seller accounts, with entries for the
// settings window and for quitting. The menu is built anew each time it opens.
//
// The switch "mac_menubar" of the settings window shows or hides the item.
// One controller for the process; it holds the chat store weakly.
class TrayController : public QObject
{
    Q_OBJECT

public:
    static inline const QString kTrayKey = QStringLiteral("mac_menubar");
    static inline const QString kProduct = QStringLiteral("Velmora");
    static constexpr int kMenuConversations = 8;
    static constexpr int kLabelCut = 34;

    static TrayController &shared();
    explicit TrayController(QObject *parent = nullptr);
    ~TrayController() override;

    // Creates the tray item on the first call; every call takes the store,
    // applies the visibility and redraws.
    void install(ChatStore *store);
    // Takes the store without making the tray item yet (the item, its icon
    // and the desktop's tray question wait for a later `install`); an item
    // that exists already is redrawn as by `install`.
    void follow(ChatStore *store);
    bool isInstalled() const { return m_item != nullptr; }
    QSystemTrayIcon *trayIcon() const { return m_item; }
    ChatStore *store() const;
    // The store says the server has been unreachable for a while.
    bool linkLost() const;
    static inline const QString kLinkLostText = QStringLiteral("与服务器的连接已断开，收不到新消息");

    // The total of unread messages; redraws the item.
    void refresh(qint64 unread);
    qint64 unread() const { return m_unread; }
    // Display texts of the accounts whose message service is offline; the
    // coordinator writes them and then calls `refresh` with `unread()`.
    const QStringList &offline() const { return m_offline; }
    void setOffline(const QStringList &offline) { m_offline = offline; }

    // The text the item carries beside its glyph (painted into the icon
    // here): "", " 7", " 99+", with " ⚠︎" while accounts are offline.
    QString title() const;
    QString toolTip() const;
    // The icon for the current count and warning.
    QIcon icon() const;
    // What the icon shows, as one text: the icon is redrawn when it changes.
    QString iconKey() const;

    // Whether "mac_menubar" asks for the item (true unless it holds false).
    static bool trayWanted();
    // Stores "mac_menubar" and shows or hides the item at once.
    static void setTrayWanted(bool on);
    void applyVisibility();
    bool isItemVisible() const;
    // Whether the application can live on in the tray with every window
    // closed: a tray exists and the item is wanted.
    bool keepsRunningInBackground() const;

    // A new menu with the current state (the tray's own menu is refilled
    // the same way each time it opens).
    QMenu *buildMenu(QWidget *parent = nullptr);
    void fillMenu(QMenu *menu);

    // Brings the main window forward; when there is none, or it stays
    // hidden, asks the application for one (`mainWindowRequested`).
    static void showMainWindow();
    // The glyph alone, monochrome in `color` (the accent when invalid).
    static QIcon fishImage(bool filled, const QColor &color = {});
    // The menu-item label of a conversation: buyer and text cut to 34
    // user-perceived characters, then "  ·  " and the count.
    static QString conversationLabel(const QString &buyer, const QString &text, qint64 unread);
    // The first `n` user-perceived characters of a text.
    static QString cutGraphemes(const QString &text, int n);
    // A text as a menu label: "&" kept literal, line breaks and tabs as blanks.
    static QString menuText(const QString &text);

    // Menu actions (also used by tests).
    void openMain();
    void openConversation(const QVariant &represented);
    void openAccount(const QVariant &represented);
    void openSettings();
    void quit();

Q_SIGNALS:
    // No main window could be brought forward: the application should show one.
    void mainWindowRequested();
    // The item was redrawn (icon, tooltip).
    void redrawn();

private:
    static void showMessagesSection();
    static QPixmap drawIcon(int size, qreal dpr, const QString &count, bool warning, const QColor &color);
    void clicked(int reason);

    QSystemTrayIcon *m_item = nullptr;
    QMenu *m_menu = nullptr;
    QPointer<ChatStore> m_store;
    qint64 m_unread = 0;
    QString m_iconKey;
    QStringList m_offline;
};
