#include "UI/Chat/ChatShell.h"

#include <QPointer>

namespace {

// Stands in while no shell is installed: a selection of its own, no windows.
class StandInShell : public ChatShell
{
public:
    QHash<QString, QString> selected() const override { return m_selected; }
    void setSelected(const QString &accountId, const QString &cid) override
    {
        // value() reads a missing account as an empty id, so contains() is also needed: without
        // it, a first selection of an empty id would be dropped and no signal sent.
        if (m_selected.value(accountId) == cid && m_selected.contains(accountId))
            return;
        m_selected.insert(accountId, cid);
        Q_EMIT selectedChanged();
    }
    bool locatePending() const override { return m_locatePending; }
    void setLocatePending(bool pending) override { m_locatePending = pending; }
    void start(ChatStore *) override {}
    bool isDetached(const QString &) const override { return false; }
    bool focusWindow(const QString &) override { return false; }
    void mergeWindow(const QString &) override {}
    void openWindow(const QString &) override {}

private:
    QHash<QString, QString> m_selected;
    bool m_locatePending = false;
};

QPointer<ChatShell> &installed()
{
    static QPointer<ChatShell> shell;
    return shell;
}

} // namespace

ChatShell::ChatShell(QObject *parent)
    : QObject(parent)
{
}

ChatShell &ChatShell::current()
{
    if (ChatShell *shell = installed())
        return *shell;
    // Built on first use only, and kept until the program exits.
    static StandInShell standIn;
    return standIn;
}

void ChatShell::install(ChatShell *shell)
{
    installed() = shell;
}

#include "moc_ChatShell.cpp"
