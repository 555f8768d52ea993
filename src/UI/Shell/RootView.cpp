/*
 * Lays out the main window's content: the rail, a vertical hairline, and a column that hosts one
 * screen at a time. Navigation::shared() carries the section. Rail choices call Navigation::show,
 * and its sectionChanged signal calls showSection, which replaces the screen and re-highlights the
 * rail. Screens come from registered factories, then CompactSections, then a built-in switch. The
 * view also feeds store unread totals to the rail, enables Ctrl+R only for screens with a
 * PageRefreshKey, and confirms logout.
 */
#include "UI/Shell/RootView.h"

#include "UI/Look/ConfirmDialog.h"

#include "Core/AuthStore.h"
#include "Core/ChatStore.h"
#include "UI/Look/FormStyle.h"
#include "UI/Look/PlainText.h"
#include "UI/Chat/ChatScreen.h"
#include "UI/Chat/ConversationList.h"
#include "Features/Chat/ConversationListModel.h"
#include "UI/Accounts/AccountsScreen.h"
#include "UI/Settings/DevicesPage.h"
#include "UI/Shell/ChatWindows.h"
#include "UI/Shell/CompactSections.h"
#include "UI/Shell/Coordinator.h"
#include "UI/Manage/AgentsScreen.h"
#include "UI/Manage/CardsScreen.h"
#include "UI/Manage/ManageScreen.h"
#include "UI/Manage/MaterialsScreen.h"
#include "UI/Pages/Navigation.h"
#include "UI/Publishing/PublishScreen.h"
#include "UI/CardKeys/CardKeysScreen.h"
#include "UI/ImagePacks/ImagePacksScreen.h"
#include "UI/Items/ItemsScreen.h"
#include "UI/Shell/Rail.h"
#include "UI/Orders/OrdersScreen.h"
#include "UI/Overview/OverviewScreen.h"
#include "UI/Shell/SectionPlaceholder.h"
#include "UI/Shell/StackHost.h"
#include "UI/RiskLogs/RiskLogsView.h"
#include "UI/Shell/VelmoraApp.h"
#include "Platform/Appearance.h"
#include "UI/Shell/ChatShellHost.h"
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

// One table keyed by section position, shared by every RootView and created on first use.
QHash<int, RootView::ScreenFactory> &factories()
{
    static QHash<int, RootView::ScreenFactory> table;
    return table;
}

} // namespace

RootView::RootView(AuthStore *auth, ChatStore *store, QWidget *parent)
    : QWidget(parent)
    , m_auth(auth)
    , m_store(store)
{
    setObjectName(QStringLiteral("RootView"));
    // The chat section reaches the selection and the chat windows through it.
    ChatShellHost::install();
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    m_rail = new Rail(store, this);
    row->addWidget(m_rail);
    row->addWidget(new Hairline(Qt::Vertical, this));
    auto *content = new QWidget(this);
    content->setObjectName(QStringLiteral("RootContent"));
    m_content = new QVBoxLayout(content);
    m_content->setContentsMargins(0, 0, 0, 0);
    m_content->setSpacing(0);
    row->addWidget(content, 1);

    // The rail never calls showSection itself. A choice reaches the screen through Navigation's
    // sectionChanged, like any other Navigation::show call.
    connect(m_rail, &Rail::sectionChosen, this, [](Section section) { Navigation::shared().show(section); });
    connect(m_rail, &Rail::logoutRequested, this, &RootView::confirmLogout);
    connect(m_rail, &Rail::settingsRequested, this, [] {
        if (VelmoraApp *app = VelmoraApp::instance())
            app->openSettings();
    });
    // Focuses the account's existing window if it has one; otherwise the app opens a window.
    // Without an app instance, nothing happens.
    connect(m_rail, &Rail::detachRequested, this, [](const QString &accountId) {
        // An account with a window of its own: that window comes forward.
        if (ChatWindows::shared().focus(accountId))
            return;
        if (VelmoraApp *app = VelmoraApp::instance())
            app->openChatWindow(accountId);
    });
    connect(m_rail, &Rail::locateRequested, this, [] { Coordinator::shared().requestLocate(); });
    connect(&Navigation::shared(), &Navigation::sectionChanged, this, &RootView::showSection);

    if (auth) {
        m_rail->setUsername(auth->username());
        connect(auth, &AuthStore::usernameChanged, m_rail, &Rail::setUsername);
    }
    if (store) {
        connect(store, &ChatStore::changed, this, &RootView::refreshUnread);
        connect(store, &ChatStore::unreadChanged, this, &RootView::refreshUnread);
    }
    refreshUnread();
    // Ctrl+R of a screen that refreshes itself, wherever the keyboard is in
    // the window; off (and the conversations' command on) elsewhere.
    m_refreshKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_R), this);
    m_refreshKey->setObjectName(QStringLiteral("screenRefreshKey"));
    m_refreshKey->setContext(Qt::WindowShortcut);
    // Stays off until showSection finds a screen that refreshes itself.
    m_refreshKey->setEnabled(false);
    connect(m_refreshKey, &QShortcut::activated, this, &RootView::refreshScreen);
    // m_hasSection is still false here, so this first call always builds a screen.
    showSection(Navigation::current());
}

bool RootView::screenRefreshes() const
{
    return PageRefreshKey::of(m_screen) != nullptr;
}

bool RootView::refreshScreen()
{
    PageRefreshKey *key = PageRefreshKey::of(m_screen);
    if (!key)
        return false;
    key->trigger();
    return true;
}

// An empty factory removes the entry, bringing back the built-in choice. A new factory replaces an
// earlier one for the same section.
void RootView::setScreenFactory(Section section, ScreenFactory factory)
{
    if (factory)
        factories().insert(section.position(), std::move(factory));
    else
        factories().remove(section.position());
}

QWidget *RootView::makeScreen(Section section, ChatStore *store)
{
    // A factory or CompactSections that returns null only passes the choice on. Every later branch
    // creates a widget, so the result is never null.
    const ScreenFactory factory = factories().value(section.position());
    if (factory) {
        if (QWidget *screen = factory(section, store))
            return screen;
    }
    // A list beside its detail, or the list alone in a narrow window.
    if (QWidget *host = CompactSections::make(section, store))
        return host;
    // The screens that are part of the application already.
    switch (section.value()) {
    case Section::messages:
        return new ChatScreen(store);
    case Section::orders:
        return new OrdersScreen(store);
    case Section::manage:
        return new ManageScreen([](Section picked) { Navigation::shared().show(picked); });
    case Section::accounts:
        return new AccountsScreen(store);
    case Section::devices:
        return new DevicesPage;
    case Section::riskLogs:
        return new RiskLogsView;
    case Section::aiChannels: {
        QWidget *channels = StackHost::makePage(QVariant::fromValue(SettingsRoute::aiChannels), nullptr);
        return new StackHost(section.title(), false, 1000, channels);
    }
    case Section::agents:
        return new AgentsScreen;
    case Section::cards:
        return new CardsScreen;
    case Section::publish:
        return new StackHost(section.title(), false, 4000, new PublishScreen);
    case Section::materials:
        return new MaterialsScreen;
    case Section::cardKeys:
        return new CardKeysScreen;
    case Section::items:
        return new ItemsScreen;
    case Section::overview:
        return new OverviewScreen;
    case Section::imagePacks:
        return new ImagePacksScreen;
    default:
        return new SectionPlaceholder(section);
    }
}

void RootView::showSection(Section section)
{
    // The same section is not rebuilt while its screen still exists.
    if (m_hasSection && section == m_section && m_screen)
        return;
    m_hasSection = true;
    m_section = section;
    // Highlights the section Navigation::railSection maps to, which may differ from the section
    // shown.
    m_rail->setSection(Navigation::railSection(section));
    m_rail->setImmersive(section.position() != Section::aiChannels && section.position() != Section::publish);
    if (m_screen) {
        m_content->removeWidget(m_screen);
        m_screen->hide();
        // The change can start inside the old screen, for example in ManageScreen's pick callback,
        // so it is deleted later rather than while on the call stack. Removing and hiding it first
        // takes it out of the layout and off screen at once.
        m_screen->deleteLater();
    }
    m_screen = makeScreen(section, m_store);
    // setParent leaves a widget hidden, hence the explicit show() below.
    m_screen->setParent(m_content->parentWidget());
    m_content->addWidget(m_screen);
    m_screen->show();
    const bool refreshes = screenRefreshes();
    if (m_refreshKey)
        m_refreshKey->setEnabled(refreshes);
    // The shortcut follows the new screen, and listeners learn whether Ctrl+R now belongs to it.
    Q_EMIT screenRefreshChanged(refreshes);
}

void RootView::refreshUnread()
{
    // Without a store the total is 0, which shows no badge.
    m_rail->setUnread(m_store ? m_store->totalUnread() : 0);
}

void RootView::confirmLogout()
{
    // A logout click while a confirmation is still recorded raises that dialog instead of opening
    // a second one.
    if (m_logoutDialog) {
        m_logoutDialog->raise();
        return;
    }
    // The same confirmation as every destructive action of the pages.
    QPointer<AuthStore> auth = m_auth;
    QMessageBox *box = ConfirmDialog::present(this, QStringLiteral("退出登录？"),
                                              QStringLiteral("当前账号：") + (m_auth ? m_auth->username() : QString()),
                                              QStringLiteral("退出登录"), [auth] {
                                                  if (auth)
                                                      auth->logout();
                                              });
    m_logoutDialog = box;
}

void RootView::focusScreen()
{
    if (!m_screen)
        return;
    if (auto *chat = qobject_cast<ChatScreen *>(m_screen); chat && chat->list()) {
        chat->list()->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Walks the focus chain from the screen to its first descendant that accepts Tab focus.
    // Reaching null, or wrapping back to the screen, leaves focus unchanged.
    QWidget *next = m_screen->nextInFocusChain();
    while (next && next != m_screen && !(m_screen->isAncestorOf(next) && (next->focusPolicy() & Qt::TabFocus)))
        next = next->nextInFocusChain();
    if (next && next != m_screen)
        next->setFocus(Qt::OtherFocusReason);
}

void RootView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Fills behind the content column; the rail paints its own background.
    p.fillRect(rect(), FormStyle::textBackground(palette()));
}

#include "moc_RootView.cpp"
