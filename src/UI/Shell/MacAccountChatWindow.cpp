/*
 * Hosts one account's chat outside the main window: a MacDetachedRail, a hairline, and one screen
 * that setSection() swaps. Screens come from the table filled by setSectionFactory(), with
 * built-in messages and orders views and a placeholder otherwise. event() catches Show and
 * ParentChange to name, title and register the top-level window. Store signals rerun
 * refreshTitle(), and the destructor unregisters the window only if the registry still maps the
 * account to it.
 */
#include "UI/Shell/MacAccountChatWindow.h"

#include "Core/ChatStore.h"
#include "Models/Chat.h"
#include "UI/Chat/MacChatView.h"
#include "UI/Look/MFStyle.h"
#include "UI/Shell/MacChatWindows.h"
#include "UI/Shell/MacDetachedRail.h"
#include "UI/Orders/MacOrdersView.h"
#include "UI/Shell/MacSectionPlaceholder.h"
#include "UI/Look/ToastHost.h"
#include "Platform/Appearance.h"
#include "UI/Shell/MacChatShell.h"
#include "UI/Look/Hairline.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHash>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace {

// Function-local static table keyed by section position and shared by every window of this class.
QHash<int, MacAccountChatWindow::SectionFactory> &factories()
{
    static QHash<int, MacAccountChatWindow::SectionFactory> table;
    return table;
}

} // namespace

MacAccountChatWindow::MacAccountChatWindow(const QString &accountId, ChatStore *store, QWidget *parent)
    : QWidget(parent)
    , m_accountId(accountId)
    , m_store(store)
{
    setObjectName(u"MacAccountChatWindow"_s);
    // Each window installs the same shared shell, so repeated calls set the same object.
    MacChatShell::install();
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(0);
    m_rail = new MacDetachedRail(accountId, store, this);
    m_row->addWidget(m_rail);
    m_row->addWidget(new Hairline(Qt::Vertical, this));
    connect(m_rail, &MacDetachedRail::sectionChosen, this, &MacAccountChatWindow::setSection);

    // "Show the messages" for this account (a notification, the tray menu).
    connect(&MacChatWindows::shared(), &MacChatWindows::showMessagesRequested, this, [this](const QString &id) {
        // Every detached window hears this request; only the one for the matching account
        // switches.
        if (id == m_accountId)
            setSection(MacSection::messages);
    });
    if (store) {
        connect(store, &ChatStore::changed, this, &MacAccountChatWindow::refreshTitle);
        connect(store, &ChatStore::unreadChanged, this, &MacAccountChatWindow::refreshTitle);
        connect(store, &ChatStore::accountsChanged, this, &MacAccountChatWindow::refreshTitle);
    }
    ToastHost::attach(this);
    setSection(MacSection::messages);
    // m_title holds the last title computed, which lets refreshTitle() skip unchanged values.
    m_title = title();
}

MacAccountChatWindow::~MacAccountChatWindow()
{
    // Only the window this content registered is forgotten.
    MacChatWindows &windows = MacChatWindows::shared();
    // If a different window has been registered for the account since then, that registration is
    // left alone.
    if (m_window && windows.window(m_accountId) == m_window.data())
        windows.unregisterWindow(m_accountId);
}

void MacAccountChatWindow::setSectionFactory(MacSection section, SectionFactory factory)
{
    // An empty factory removes the entry, so the built-in screen or the placeholder comes back.
    if (factory)
        factories().insert(section.position(), std::move(factory));
    else
        factories().remove(section.position());
}

MacSection MacAccountChatWindow::shownSection(MacSection section)
{
    if (section == MacSection::orders || section == MacSection::cardKeys)
        return section;
    return MacSection::messages;
}

void MacAccountChatWindow::setSection(MacSection section)
{
    // The rail highlights the requested section even when it maps to the screen already shown, and
    // m_section keeps the requested value rather than the mapped one.
    m_rail->setSection(section);
    const MacSection shown = shownSection(section);
    m_section = section;
    // No rebuild happens when the mapped screen is already up: for example, going from manage to
    // messages keeps the same chat view.
    if (m_hasScreen && m_screen && shown == shownSection(m_screenSection))
        return;
    m_hasScreen = true;
    m_screenSection = shown;
    if (m_screen) {
        m_row->removeWidget(m_screen);
        m_screen->hide();
        m_screen->deleteLater();
    }
    QWidget *screen = nullptr;
    // A factory that returns null falls through to the built-in choices below.
    if (const SectionFactory factory = factories().value(shown.position()))
        screen = factory(shown, m_accountId, m_store);
    if (!screen && shown == MacSection::messages)
        screen = new MacChatView(m_store, m_accountId);
    // Every account's orders, as in the main window.
    if (!screen && shown == MacSection::orders)
        screen = new MacOrdersView(m_store);
    // cardKeys has no built-in screen here, so without a factory it gets the placeholder.
    if (!screen)
        screen = new MacSectionPlaceholder(shown);
    m_screen = screen;
    // setParent makes this window the owner of whatever the factory or the built-ins returned.
    m_screen->setParent(this);
    m_row->addWidget(m_screen, 1);
    m_screen->show();
}

QString MacAccountChatWindow::titleFor(const ChatStore *store, const QString &accountId)
{
    // Starts from the id so an unlisted account still gets a title; for example, a title of Shop
    // with 3 unread gives Shop（3）, and with 0 unread just Shop.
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
    if (unread >= 1)
        name += u"（"_s + QString::number(unread) + u"）"_s;
    return name;
}

QString MacAccountChatWindow::title() const
{
    return titleFor(m_store, m_accountId);
}

bool MacAccountChatWindow::event(QEvent *event)
{
    // The base handler runs first, so on Show the widget is already visible when attachToWindow()
    // checks.
    const bool result = QWidget::event(event);
    if (event->type() == QEvent::Show || event->type() == QEvent::ParentChange)
        attachToWindow();
    return result;
}

void MacAccountChatWindow::attachToWindow()
{
    QWidget *w = window();
    // A ParentChange while hidden does nothing; the next Show attaches.
    if (!w || !isVisible())
        return;
    m_window = w;
    w->setObjectName(MacChatWindows::chatWindowName(m_accountId));
    m_title = title();
    w->setWindowTitle(m_title);
    MacChatWindows &windows = MacChatWindows::shared();
    if (!windows.isDetached(m_accountId))
        windows.registerWindow(m_accountId, w);
}

void MacAccountChatWindow::refreshTitle()
{
    const QString now = title();
    if (now == m_title)
        return;
    m_title = now;
    // Once the window carries another name, its title is no longer set from here.
    if (m_window && m_window->objectName() == MacChatWindows::chatWindowName(m_accountId))
        m_window->setWindowTitle(now);
}

void MacAccountChatWindow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), MFStyle::textBackground(palette()));
}

#include "moc_MacAccountChatWindow.cpp"
