#include "UI/Shell/MacRootView.h"

#include "Core/AuthStore.h"
#include "Core/ChatStore.h"
#include "UI/Look/MFStyle.h"
#include "UI/Look/PlainText.h"
#include "UI/Chat/MacChatView.h"
#include "UI/Accounts/MacAccountsView.h"
#include "UI/Settings/MacDevicesView.h"
#include "UI/Shell/MacChatWindows.h"
#include "UI/Shell/MacCoordinator.h"
#include "UI/Manage/MacManageView.h"
#include "UI/Pages/MacNavigation.h"
#include "UI/Publishing/MacPublishScreen.h"
#include "UI/Shell/MacRail.h"
#include "UI/Shell/MacSectionPlaceholder.h"
#include "UI/Shell/MacStackHost.h"
#include "UI/RiskLogs/RiskLogsView.h"
#include "UI/Shell/VelmoraMacApp.h"
#include "Platform/Appearance.h"
#include "UI/Shell/MacChatShell.h"

#include <QHBoxLayout>
#include <QHash>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QHash<int, MacRootView::ScreenFactory> &factories()
{
    static QHash<int, MacRootView::ScreenFactory> table;
    return table;
}

// The hairline between the rail and the content.
class RootDivider : public QWidget
{
public:
    explicit RootDivider(QWidget *parent = nullptr)
        : QWidget(parent)
    {
        setFixedWidth(1);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), Appearance::separator(this));
    }
};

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
    row->addWidget(new RootDivider(this));
    auto *content = new QWidget(this);
    content->setObjectName(QStringLiteral("MacRootContent"));
    m_content = new QVBoxLayout(content);
    m_content->setContentsMargins(0, 0, 0, 0);
    m_content->setSpacing(0);
    row->addWidget(content, 1);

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
        if (VelmoraMacApp *app = VelmoraMacApp::instance())
            app->openChatWindow(accountId);
    });
    connect(m_rail, &MacRail::locateRequested, this, [] { MacCoordinator::shared().requestLocate(); });
    connect(&MacNavigation::shared(), &MacNavigation::sectionChanged, this, &MacRootView::showSection);

    if (auth) {
        m_rail->setUsername(auth->username());
        connect(auth, &AuthStore::usernameChanged, m_rail, &MacRail::setUsername);
    }
    if (store) {
        connect(store, &ChatStore::changed, this, &MacRootView::refreshUnread);
        connect(store, &ChatStore::unreadChanged, this, &MacRootView::refreshUnread);
    }
    refreshUnread();
    showSection(MacNavigation::current());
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
    const ScreenFactory factory = factories().value(section.position());
    if (factory) {
        if (QWidget *screen = factory(section, store))
            return screen;
    }
    // The screens that are part of the application already.
    switch (section.value()) {
    case MacSection::messages:
        return new MacChatView(store);
    case MacSection::manage:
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
    case MacSection::publish:
        return new MacStackHost(section.title(), false, 4000, new MacPublishScreen);
    default:
        return new MacSectionPlaceholder(section);
    }
}

void MacRootView::showSection(MacSection section)
{
    if (m_hasSection && section == m_section && m_screen)
        return;
    m_hasSection = true;
    m_section = section;
    m_rail->setSection(MacNavigation::railSection(section));
    m_rail->setImmersive(section.position() != MacSection::aiChannels && section.position() != MacSection::publish);
    if (m_screen) {
        m_content->removeWidget(m_screen);
        m_screen->hide();
        m_screen->deleteLater();
    }
    m_screen = makeScreen(section, m_store);
    m_screen->setParent(m_content->parentWidget());
    m_content->addWidget(m_screen);
    m_screen->show();
}

void MacRootView::refreshUnread()
{
    m_rail->setUnread(m_store ? m_store->totalUnread() : 0);
}

void MacRootView::confirmLogout()
{
    if (m_logoutDialog) {
        m_logoutDialog->raise();
        return;
    }
    auto *box = new QMessageBox(this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->setIcon(QMessageBox::Question);
    box->setWindowTitle(QStringLiteral("退出登录？"));
    box->setText(QStringLiteral("退出登录？"));
    box->setInformativeText(QStringLiteral("当前账号：") + (m_auth ? m_auth->username() : QString()));
    PlainText::setPlain(box); // the user name as typed, never read as markup
    QPushButton *logout = box->addButton(QStringLiteral("退出登录"), QMessageBox::DestructiveRole);
    QPushButton *cancel = box->addButton(QStringLiteral("取消"), QMessageBox::RejectRole);
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    logout->setObjectName(QStringLiteral("logoutConfirm"));
    cancel->setObjectName(QStringLiteral("logoutCancel"));
    QPalette pal = logout->palette();
    pal.setColor(QPalette::ButtonText, Appearance::systemRed(this));
    logout->setPalette(pal);
    connect(box, &QMessageBox::buttonClicked, this, [this, logout](QAbstractButton *button) {
        if (button == logout && m_auth)
            m_auth->logout();
    });
    m_logoutDialog = box;
    box->open();
}

void MacRootView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), MFStyle::textBackground(palette()));
}

#include "moc_MacRootView.cpp"
