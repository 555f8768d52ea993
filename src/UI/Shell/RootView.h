#pragma once

#include "UI/Pages/Section.h"
#include "UI/Form/FormConfirmBox.h"

#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include <functional>

class AuthStore;
class ChatStore;
class Rail;
class PageRefreshKey;
class QShortcut;
class QVBoxLayout;

// The main window of a signed-in operator: the section rail (78 px), a
// divider, and the screen of the current section, created afresh whenever the
// section changes. The current section is the setting "mac_section" (through
// Navigation); an unknown stored text shows the messages section. The root
// view also asks before logging out ("退出登录？").
class RootView : public QWidget
{
    Q_OBJECT

public:
    // Builds the screen of a section; the root view owns what it returns.
    using ScreenFactory = std::function<QWidget *(Section section, ChatStore *store)>;

    RootView(AuthStore *auth, ChatStore *store, QWidget *parent = nullptr);

    Section section() const { return m_section; }
    QWidget *screen() const { return m_screen; }
    Rail *rail() const { return m_rail; }
    // The logout confirmation while it is shown.
    FormConfirmBox *logoutDialog() const { return m_logoutDialog; }

    // Shows the logout confirmation (the rail's "退出").
    void confirmLogout();
    // Gives the keyboard to the current screen: the conversation list of the
    // chat screen, else the screen's first control.
    void focusScreen();

    // Whether the screen shown takes Ctrl+R for itself (its refresh); the
    // conversations' "刷新会话" is off meanwhile.
    bool screenRefreshes() const;
    // Ctrl+R in the window: the screen's refresh, when it has one.
    bool refreshScreen();

    // Later screens register here; a section without a factory shows the
    // root view's placeholder for it.
    static void setScreenFactory(Section section, ScreenFactory factory);
    static QWidget *makeScreen(Section section, ChatStore *store);

Q_SIGNALS:
    // The screen changed and does (or does not) take Ctrl+R.
    void screenRefreshChanged(bool refreshes);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void showSection(Section section);
    void refreshUnread();

    QPointer<AuthStore> m_auth;
    QPointer<ChatStore> m_store;
    Rail *m_rail = nullptr;
    QVBoxLayout *m_content = nullptr;
    QWidget *m_screen = nullptr;
    Section m_section = Section::messages;
    bool m_hasSection = false;
    QPointer<FormConfirmBox> m_logoutDialog;
    QShortcut *m_refreshKey = nullptr;
};
