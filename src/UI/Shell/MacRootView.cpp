/*
 * Builds the main window's body: the MacRail, a hairline, and a content column holding one screen
 * for the current MacNavigation section. The rail's sectionChosen asks MacNavigation to show a
 * section, and MacNavigation's sectionChanged calls showSection(), which rebuilds the screen
 * through makeScreen() unless that section is already up. After each swap, the window-wide Ctrl+R
 * is enabled only if the new screen has a PageRefreshKey, and screenRefreshChanged tells
 * listeners. The rail's badge follows the store's total unread count.
 */
#include "UI/Shell/MacRootView.h"

#include "UI/Look/ConfirmDialog.h"

#include "Core/AuthStore.h"
#include "Core/ChatStore.h"
#include "UI/Look/MFStyle.h"
#include "UI/Look/PlainText.h"
#include "UI/Chat/MacChatView.h"
#include "UI/Chat/MacConversationList.h"
#include "Features/Chat/ConversationListModel.h"
#include "UI/Accounts/MacAccountsView.h"
#include "UI/Settings/MacDevicesView.h"
#include "UI/Shell/MacChatWindows.h"
#include "UI/Shell/MacCoordinator.h"
#include "UI/Manage/MacAgentsView.h"
#include "UI/Manage/MacCardsView.h"
#include "UI/Manage/MacManageView.h"
#include "UI/Manage/MacMaterialsView.h"
#include "UI/Pages/MacNavigation.h"
#include "UI/Publishing/MacPublishScreen.h"
#include "UI/CardKeys/MacCardKeysScreen.h"
#include "UI/ImagePacks/MacImagePacksView.h"
#include "UI/Items/MacItemsView.h"
#include "UI/Shell/MacRail.h"
#include "UI/Orders/MacOrdersView.h"
#include "UI/Overview/MacOverviewView.h"
#include "UI/Shell/MacSectionPlaceholder.h"
#include "UI/Shell/MacStackHost.h"
#include "UI/RiskLogs/RiskLogsView.h"
#include "UI/Shell/VelmoraMacApp.h"
#include "Platform/Appearance.h"
#include "UI/Shell/MacChatShell.h"
#include "UI/Look/Hairline.h"
#include "UI/Pages/PageRefreshKey.h"

#include <QHBoxLayout>
#include <QHash>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

// Screens registered through setScreenFactory(), keyed by section position and consulted before
// the built-in screens.
QHash<int, MacRootView::ScreenFactory> &factories()
{
    static QHash<int, MacRootView::ScreenFactory> table;
    return table;
}

} // namespace

MacRootView::MacRootView(AuthStore *auth, ChatStore *store, QWidget *parent)
    : QWidget(parent)
    , m_auth(auth)
    , m_store(store)
{
    setObjectName(QStringLiteral("MacRootView"));
    // The chat section reaches the selection and the chat windows through it.
    MacChatShell::install();
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    m_rail = new MacRail(store, this);
    row->addWidget(m_rail);
    row->addWidget(new Hairline(Qt::Vertical, this));
    auto *content = new QWidget(this);
    content->setObjectName(QStringLiteral("MacRootContent"));
    m_content = new QVBoxLayout(content);
    m_content->setContentsMargins(0, 0, 0, 0);
    m_content->setSpacing(0);
    row->addWidget(content, 1);

    // Rail clicks do not swap the screen directly; they go through MacNavigation, whose
    // sectionChanged comes back to showSection().
    connect(m_rail, &MacRail::sectionChosen, this, [](MacSection section) { MacNavigation::shared().show(section); });
    connect(m_rail, &MacRail::logoutRequested, this, &MacRootView::confirmLogout);
    connect(m_rail, &MacRail::settingsRequested, this, [] {
        if (VelmoraMacApp *app = VelmoraMacApp::instance())
            app->openSettings();
    });
    connect(m_rail, &MacRail::detachRequested, this, [](const QString &accountId) {
        // An account with a window of its own: that window comes forward.
        if (MacChatWindows::shared().focus(accountId))
            return;
        // Otherwise a new window opens; without an application instance nothing happens.
        if (VelmoraMacApp *app = VelmoraMacApp::instance())
            app->openChatWindow(accountId);
    });
    connect(m_rail, &MacRail::locateRequested, this, [] { MacCoordinator::shared().requestLocate(); });
    connect(&MacNavigation::shared(), &MacNavigation::sectionChanged, this, &MacRootView::showSection);

    if (auth) {
        // Set once now, then kept in step by connecting the username signal straight to the rail.
        m_rail->setUsername(auth->username());
        connect(auth, &AuthStore::usernameChanged, m_rail, &MacRail::setUsername);
    }
    if (store) {
        connect(store, &ChatStore::changed, this, &MacRootView::refreshUnread);
        connect(store, &ChatStore::unreadChanged, this, &MacRootView::refreshUnread);
    }
    // Runs once so the badge is right before any store signal arrives; with no store it shows 0.
    refreshUnread();
    // Ctrl+R of a screen that refreshes itself, wherever the keyboard is in
    // the window; off (and the conversations' command on) elsewhere.
    m_refreshKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_R), this);
    m_refreshKey->setObjectName(QStringLiteral("screenRefreshKey"));
    m_refreshKey->setContext(Qt::WindowShortcut);
    // Starts off; showSection() below enables it if the first screen has a refresh key.
    m_refreshKey->setEnabled(false);
    connect(m_refreshKey, &QShortcut::activated, this, &MacRootView::refreshScreen);
    // The first screen is whichever section MacNavigation holds as current when the view is made.
    showSection(MacNavigation::current());
}

bool MacRootView::screenRefreshes() const
{
    return PageRefreshKey::of(m_screen) != nullptr;
}

bool MacRootView::refreshScreen()
{
    PageRefreshKey *key = PageRefreshKey::of(m_screen);
    // Returns false when nothing was triggered, so a caller can fall back to another handler.
    if (!key)
        return false;
    key->trigger();
    return true;
}

void MacRootView::setScreenFactory(MacSection section, ScreenFactory factory)
{
    if (factory)
        factories().insert(section.position(), std::move(factory));
    else
        factories().remove(section.position());
}

QWidget *MacRootView::makeScreen(MacSection section, ChatStore *store)
{
    // A registered factory that returns null falls through to the built-ins, for example a
    // MacChatView for messages.
    const ScreenFactory factory = factories().value(section.position());
    if (factory) {
        if (QWidget *screen = factory(section, store))
            return screen;
    }
    // The screens that are part of the application already.
    switch (section.value()) {
    case MacSection::messages:
        return new MacChatView(store);
    case MacSection::orders:
        return new MacOrdersView(store);
    case MacSection::manage:
        // Picks made on the manage screen go through MacNavigation, just like rail clicks.
        return new MacManageView([](MacSection picked) { MacNavigation::shared().show(picked); });
    case MacSection::accounts:
        return new MacAccountsView(store);
    case MacSection::devices:
        return new MacDevicesView;
    case MacSection::riskLogs:
        return new RiskLogsView;
    case MacSection::aiChannels: {
        QWidget *channels = MacStackHost::makePage(QVariant::fromValue(SettingsRoute::aiChannels), nullptr);
        return new MacStackHost(section.title(), false, 1000, channels);
    }
    case MacSection::agents:
        return new MacAgentsView;
    case MacSection::cards:
        return new MacCardsView;
    case MacSection::publish:
        return new MacStackHost(section.title(), false, 4000, new MacPublishScreen);
    case MacSection::materials:
        return new MacMaterialsView;
    case MacSection::cardKeys:
        return new MacCardKeysScreen;
    case MacSection::items:
        return new MacItemsView;
    case MacSection::overview:
        return new MacOverviewView;
    case MacSection::imagePacks:
        return new MacImagePacksView;
    default:
        // Any section without a case gets a placeholder, so makeScreen never returns null, which
        // showSection relies on.
        return new MacSectionPlaceholder(section);
    }
}

void MacRootView::showSection(MacSection section)
{
    // m_hasSection guards the first call, when m_section holds only its default value.
    if (m_hasSection && section == m_section && m_screen)
        return;
    m_hasSection = true;
    m_section = section;
    // The rail highlights MacNavigation::railSection(section), which can differ from the section
    // shown.
    m_rail->setSection(MacNavigation::railSection(section));
    m_rail->setImmersive(section.position() != MacSection::aiChannels && section.position() != MacSection::publish);
    if (m_screen) {
        m_content->removeWidget(m_screen);
        m_screen->hide();
        m_screen->deleteLater();
    }
    m_screen = makeScreen(section, m_store);
    // Parented to the content widget, which owns the column layout.
    m_screen->setParent(m_content->parentWidget());
    m_content->addWidget(m_screen);
    m_screen->show();
    // Checked only after the new screen is in place, so the shortcut and the signal reflect it and
    // not the old screen.
    const bool refreshes = screenRefreshes();
    if (m_refreshKey)
        m_refreshKey->setEnabled(refreshes);
    Q_EMIT screenRefreshChanged(refreshes);
}

void MacRootView::refreshUnread()
{
    m_rail->setUnread(m_store ? m_store->totalUnread() : 0);
}

void MacRootView::confirmLogout()
{
    // A dialog that is already up is raised instead of opening a second one.
    if (m_logoutDialog) {
        m_logoutDialog->raise();
        return;
    }
    // The same confirmation as every destructive action of the pages.
    QPointer<AuthStore> auth = m_auth;
    // The confirm callback holds a QPointer, so it does nothing if the auth store is gone by the
    // time the user confirms.
    QMessageBox *box = ConfirmDialog::present(this, QStringLiteral("退出登录？"),
                                              QStringLiteral("当前账号：") + (m_auth ? m_auth->username() : QString()),
                                              QStringLiteral("退出登录"), [auth] {
                                                  if (auth)
                                                      auth->logout();
                                              });
    m_logoutDialog = box;
}

void MacRootView::focusScreen()
{
    if (!m_screen)
        return;
    // The chat screen hands focus straight to its conversation list.
    if (auto *chat = qobject_cast<MacChatView *>(m_screen); chat && chat->list()) {
        chat->list()->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Other screens walk the focus chain to the first descendant that takes Tab focus; if the walk
    // returns to the screen, focus stays where it was.
    QWidget *next = m_screen->nextInFocusChain();
    while (next && next != m_screen && !(m_screen->isAncestorOf(next) && (next->focusPolicy() & Qt::TabFocus)))
        next = next->nextInFocusChain();
    if (next && next != m_screen)
        next->setFocus(Qt::OtherFocusReason);
}

void MacRootView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), MFStyle::textBackground(palette()));
}

#include "moc_MacRootView.cpp"
