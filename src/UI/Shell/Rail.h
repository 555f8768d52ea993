#pragma once

#include "Models/Chat.h"
#include "UI/Pages/Section.h"

#include <QHash>
#include <QFrame>
#include <QPointer>
#include <QWidget>

#include <optional>

class ChatStore;
class RailAccountButton;
class RailItem;
class QLabel;
class QMenu;
class QScrollArea;

// The column at the left edge of the main window, 78 px wide: the avatar of
// the selected chat account (a click opens the account switcher), the section
// tiles in three groups (消息 订单 卡密 | 商品 统计 | 管理), the "主题" and
// "退出" entries and the version line. The rail keeps no section of its own:
// the root view sets the highlighted section and is told of every choice.
class Rail : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kWidth = 78;

    explicit Rail(ChatStore *store, QWidget *parent = nullptr);

    void setImmersive(bool immersive);
    // The tile that is highlighted; the root view passes "manage" while one
    // of the management hub's sections is open.
    void setSection(Section section);
    Section section() const { return m_section; }
    void setUnread(qint64 unread);
    void setUsername(const QString &username);
    // The account commands (select one of the first nine, open in a window,
    // merge, refresh), offered by the avatar's context menu (right click or
    // the menu key).
    void setAccountMenu(QMenu *menu);
    QMenu *accountMenu() const;

    // Derived from the chat store on every refresh.
    std::optional<ChatAccount> currentAccount() const;
    qint64 othersUnread() const;

    RailItem *tile(Section section) const { return m_tiles.value(section.position()); }
    RailItem *themeEntry() const { return m_theme; }
    RailItem *logoutEntry() const { return m_logout; }
    RailAccountButton *accountButton() const { return m_account; }
    QLabel *versionLabel() const { return m_version; }
    // The switcher while it is open.
    QFrame *switcher() const { return m_switcher; }

    // The rail's sections in their groups.
    static const QList<QList<Section>> &groups();
    // "v" and the short version; its tooltip, which names the build only
    // when it differs from the version.
    static QString versionText();
    static QString versionToolTip();
    static QString versionToolTip(const QString &version, const QString &build);

    QSize sizeHint() const override;

Q_SIGNALS:
    // A tile or a switcher entry chose a section.
    void sectionChosen(Section section);
    // The messages tile was clicked (also while current): the chat screen
    // scrolls its list to the first unread conversation.
    void locateRequested();
    void settingsRequested();
    void logoutRequested();
    // The switcher asked for an account's own chat window.
    void detachRequested(const QString &accountId);
    // The switcher picked an account (the rail already selected it).
    void accountPicked(const QString &accountId);

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QPointer<QMenu> m_accountMenu;
    void applyVersionColor();
    void refreshAccount();
    void toggleSwitcher();
    void closeSwitcher();
    void choose(Section section);

    QPointer<ChatStore> m_store;
    Section m_section = Section::messages;
    QString m_username;
    QWidget *m_topSpace = nullptr;
    RailAccountButton *m_account = nullptr;
    QScrollArea *m_scroll = nullptr;
    QHash<int, RailItem *> m_tiles;
    RailItem *m_theme = nullptr;
    RailItem *m_logout = nullptr;
    QLabel *m_version = nullptr;
    QPointer<QFrame> m_switcher;
};
