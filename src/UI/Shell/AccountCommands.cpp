#include "UI/Shell/AccountCommands.h"

#include "Core/ChatStore.h"
#include "Models/Chat.h"
#include "UI/Look/PlainText.h"
#include "UI/Shell/ChatWindows.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QWidget>

#include <utility>

using namespace Qt::StringLiterals;

AccountCommands::AccountCommands(ChatStore *store, OpenWindow openWindow, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_openWindow(std::move(openWindow))
    , m_menu(new QMenu(u"账号"_s))
{
    m_menu->setObjectName(u"accountsMenu"_s);
    // The three commands are made once: a rebuild only replaces the account
    // items, so the host never holds two actions with one shortcut.
    m_openInWindow = new QAction(u"在新窗口打开当前账号"_s, this);
    m_openInWindow->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N));
    connect(m_openInWindow, &QAction::triggered, this, &AccountCommands::openCurrentInWindow);
    m_mergeAll = new QAction(u"合并所有账号窗口"_s, this);
    connect(m_mergeAll, &QAction::triggered, this, &AccountCommands::mergeAll);
    m_refresh = new QAction(u"刷新会话"_s, this);
    m_refresh->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    connect(m_refresh, &QAction::triggered, this, &AccountCommands::refreshConversations);
    if (store) {
        connect(store, &ChatStore::accountsChanged, this, &AccountCommands::rebuild);
        // Titles (remarks) arrive with the gathered change signal too.
        connect(store, &ChatStore::changed, this, &AccountCommands::rebuild);
    }
    connect(&ChatWindows::shared(), &ChatWindows::detachedChanged, this, &AccountCommands::rebuild);
    rebuild();
}

AccountCommands::~AccountCommands()
{
    delete m_menu;
}

void AccountCommands::rebuild()
{
    // Nothing to do when the items would come out the same.
    QList<std::pair<QString, QString>> accounts;
    if (m_store) {
        for (const ChatAccount &account : m_store->accounts()) {
            if (accounts.size() == kMaxAccounts)
                break;
            accounts.append({account.accountId, account.title()});
        }
    }
    const bool anyDetached = !ChatWindows::shared().detached().isEmpty();
    m_mergeAll->setEnabled(anyDetached);
    bool same = m_built && m_accountActions.size() == accounts.size();
    for (qsizetype i = 0; same && i < accounts.size(); ++i) {
        same = m_accountActions.at(i)->data().toString() == accounts.at(i).first
               && m_accountActions.at(i)->text() == accounts.at(i).second;
    }
    if (same)
        return;
    m_built = true;

    // QMenu::clear() keeps an action another widget (the host) still shows, so
    // the old account items leave the host and are deleted here.
    const QList<QAction *> oldItems = std::exchange(m_accountActions, {});
    if (m_host) {
        for (QAction *action : m_menu->actions())
            m_host->removeAction(action);
    }
    m_menu->clear();
    qDeleteAll(oldItems);
    for (qsizetype i = 0; i < accounts.size(); ++i) {
        const QString id = accounts.at(i).first;
        // An account's name is the operator's text: "B&Q" must not become a mnemonic.
        auto *item = new QAction(PlainText::menuText(accounts.at(i).second), this);
        item->setData(id);
        item->setShortcut(QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_1 + int(i))));
        connect(item, &QAction::triggered, this, [this, id] { selectAccount(id); });
        m_menu->addAction(item);
        m_accountActions.append(item);
    }
    m_menu->addSeparator();
    m_menu->addAction(m_openInWindow);
    m_menu->addAction(m_mergeAll);
    m_menu->addSeparator();
    m_menu->addAction(m_refresh);
    if (m_host)
        m_host->addActions(m_menu->actions());
}

void AccountCommands::setHost(QWidget *host)
{
    if (m_host == host)
        return;
    if (m_host) {
        for (QAction *action : m_menu->actions())
            m_host->removeAction(action);
    }
    m_host = host;
    if (host)
        host->addActions(m_menu->actions());
}

void AccountCommands::selectAccount(const QString &accountId)
{
    // An account with a window of its own: that window comes forward and the
    // main window's selection stays.
    if (ChatWindows::shared().focus(accountId))
        return;
    if (m_store)
        m_store->setSelectedAccountId(accountId);
}

void AccountCommands::openCurrentInWindow()
{
    if (!m_store)
        return;
    const std::optional<QString> id = m_store->selectedAccountId();
    if (!id)
        return;
    if (ChatWindows::shared().focus(*id))
        return;
    if (m_openWindow)
        m_openWindow(*id);
}

void AccountCommands::mergeAll()
{
    ChatWindows &windows = ChatWindows::shared();
    const QList<QString> ids = windows.windowKeys();
    for (const QString &id : ids)
        windows.merge(id);
}

void AccountCommands::setConversationRefreshEnabled(bool enabled)
{
    m_refreshEnabled = enabled;
    if (m_refresh)
        m_refresh->setEnabled(enabled);
}

void AccountCommands::refreshConversations()
{
    if (!m_store)
        return;
    const std::optional<QString> id = m_store->selectedAccountId();
    if (!id)
        return;
    // The store shows its own errors; nothing waits for the reload here.
    m_store->loadConversations(*id, false, false, true, false);
}

#include "moc_AccountCommands.cpp"
