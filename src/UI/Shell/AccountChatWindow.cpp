/*
 * Builds the content of a detached account chat window: a horizontal row holding the account's
 * rail, a vertical hairline, and one screen widget that is swapped whenever the rail picks a
 * section. Sections other than orders and card keys all map to the messages screen, so moving
 * among them keeps the current screen. Screens come from a process-wide factory table keyed by
 * section position, then from built-in screens, then a placeholder. Once shown inside a window,
 * the content names, titles and registers that window with ChatWindows, and the store's account,
 * change and unread signals keep the title current.
 */
#include "UI/Shell/AccountChatWindow.h"

#include "Core/ChatStore.h"
#include "Models/Chat.h"
#include "UI/CardKeys/CardKeysScreen.h"
#include "UI/Chat/ChatScreen.h"
#include "UI/Look/FormStyle.h"
#include "UI/Shell/ChatWindows.h"
#include "UI/Shell/DetachedRail.h"
#include "UI/Orders/OrdersScreen.h"
#include "UI/Shell/SectionPlaceholder.h"
#include "UI/Look/ToastHost.h"
#include "Platform/Appearance.h"
#include "UI/Shell/ChatShellHost.h"
#include "UI/Look/Hairline.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHash>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace {

// A function-local static, created on first use and shared by every AccountChatWindow, so a
// factory registered before a window is built applies to it.
QHash<int, AccountChatWindow::SectionFactory> &factories()
{
    static QHash<int, AccountChatWindow::SectionFactory> table;
    return table;
}

} // namespace

AccountChatWindow::AccountChatWindow(const QString &accountId, ChatStore *store, QWidget *parent)
    : QWidget(parent)
    , m_accountId(accountId)
    , m_store(store)
{
    setObjectName(u"AccountChatWindow"_s);
    // Hands the shared ChatShellHost to ChatShell before any chat screen is built below; each new
    // window repeats this with the same instance.
    ChatShellHost::install();
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(0);
    m_rail = new DetachedRail(accountId, store, this);
    m_row->addWidget(m_rail);
    m_row->addWidget(new Hairline(Qt::Vertical, this));
    connect(m_rail, &DetachedRail::sectionChosen, this, &AccountChatWindow::setSection);

    // "Show the messages" for this account (a notification, the tray menu).
    connect(&ChatWindows::shared(), &ChatWindows::showMessagesRequested, this, [this](const QString &id) {
        if (id == m_accountId)
            setSection(Section::messages);
    });
    if (store) {
        connect(store, &ChatStore::changed, this, &AccountChatWindow::refreshTitle);
        connect(store, &ChatStore::unreadChanged, this, &AccountChatWindow::refreshTitle);
        connect(store, &ChatStore::accountsChanged, this, &AccountChatWindow::refreshTitle);
    }
    ToastHost::attach(this);
    // m_hasScreen is still false here, so this first call always builds a screen.
    setSection(Section::messages);
    m_title = title();
}

AccountChatWindow::~AccountChatWindow()
{
    // Only the window this content registered is forgotten.
    ChatWindows &windows = ChatWindows::shared();
    // The account is unregistered only while the registry still maps it to the window this content
    // attached to; a window registered later for the same account stays.
    if (m_window && windows.window(m_accountId) == m_window.data())
        windows.unregisterWindow(m_accountId);
}

void AccountChatWindow::setSectionFactory(Section section, SectionFactory factory)
{
    // An empty std::function removes the entry, so the section falls back to its built-in screen.
    if (factory)
        factories().insert(section.position(), std::move(factory));
    else
        factories().remove(section.position());
}

Section AccountChatWindow::shownSection(Section section)
{
    // Any other section, messages included, maps to messages.
    if (section == Section::orders || section == Section::cardKeys)
        return section;
    return Section::messages;
}

void AccountChatWindow::setSection(Section section)
{
    m_rail->setSection(section);
    const Section shown = shownSection(section);
    m_section = section;
    // Example: with the messages screen showing, choosing any section other than orders or card
    // keys maps to messages again and returns here; the rail and m_section still take the new
    // choice.
    if (m_hasScreen && m_screen && shown == shownSection(m_screenSection))
        return;
    m_hasScreen = true;
    m_screenSection = shown;
    if (m_screen) {
        m_row->removeWidget(m_screen);
        m_screen->hide();
        // The old screen leaves the layout and is hidden at once, but it is deleted only once
        // control returns to the event loop.
        m_screen->deleteLater();
    }
    QWidget *screen = nullptr;
    // A registered factory may return null, which falls through to the built-in screens.
    if (const SectionFactory factory = factories().value(shown.position()))
        screen = factory(shown, m_accountId, m_store);
    if (!screen && shown == Section::messages)
        screen = new ChatScreen(m_store, m_accountId);
    // Every account's orders, as in the main window.
    if (!screen && shown == Section::orders)
        screen = new OrdersScreen(m_store);
    if (!screen && shown == Section::cardKeys)
        screen = new CardKeysScreen;
    if (!screen)
        screen = new SectionPlaceholder(shown);
    m_screen = screen;
    // Reparenting makes this widget own every screen, the ones from factories included.
    m_screen->setParent(this);
    m_row->addWidget(m_screen, 1);
    m_screen->show();
}

QString AccountChatWindow::titleFor(const ChatStore *store, const QString &accountId)
{
    QString name = accountId;
    qint64 unread = 0;
    if (store) {
        for (const ChatAccount &account : store->accounts()) {
            if (account.accountId == accountId) {
                name = account.title();
                break;
            }
        }
        unread = store->unread(accountId);
    }
    // Example: 3 unread gives "name（3）"; with 0 unread, or without a store, the bare name (or id)
    // is returned.
    if (unread >= 1)
        name += u"（"_s + QString::number(unread) + u"）"_s;
    return name;
}

QString AccountChatWindow::title() const
{
    return titleFor(m_store, m_accountId);
}

bool AccountChatWindow::event(QEvent *event)
{
    // The base class handles the event first; a show or a reparent can change window(), so the
    // window is attached again afterwards.
    const bool result = QWidget::event(event);
    if (event->type() == QEvent::Show || event->type() == QEvent::ParentChange)
        attachToWindow();
    return result;
}

void AccountChatWindow::attachToWindow()
{
    QWidget *w = window();
    // Hidden content attaches nothing; the next Show event tries again.
    if (!w || !isVisible())
        return;
    m_window = w;
    w->setObjectName(ChatWindows::chatWindowName(m_accountId));
    m_title = title();
    w->setWindowTitle(m_title);
    ChatWindows &windows = ChatWindows::shared();
    // The window is registered only while the registry does not list the account as detached.
    if (!windows.isDetached(m_accountId))
        windows.registerWindow(m_accountId, w);
}

void AccountChatWindow::refreshTitle()
{
    const QString now = title();
    if (now == m_title)
        return;
    m_title = now;
    // The title is set only while the window still carries this account's chat window name.
    if (m_window && m_window->objectName() == ChatWindows::chatWindowName(m_accountId))
        m_window->setWindowTitle(now);
}

void AccountChatWindow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Fills the whole widget with the form text background taken from the current palette.
    p.fillRect(rect(), FormStyle::textBackground(palette()));
}

#include "moc_AccountChatWindow.cpp"
