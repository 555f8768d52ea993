#pragma once

#include "UI/Chat/ChatShell.h"

// The shell's side of ChatShell: the selection and the locate request of
// Coordinator, the windows of ChatWindows, and the application's
// per-account chat window. One per process.
class ChatShellHost : public ChatShell
{
    Q_OBJECT

public:
    static ChatShellHost &shared();
    // Installs the shared instance as the chat screens' shell (again is fine).
    static void install();

    QHash<QString, QString> selected() const override;
    void setSelected(const QString &accountId, const QString &cid) override;
    bool locatePending() const override;
    void setLocatePending(bool pending) override;
    void start(ChatStore *store) override;
    bool isDetached(const QString &accountId) const override;
    bool focusWindow(const QString &accountId) override;
    void mergeWindow(const QString &accountId) override;
    void openWindow(const QString &accountId) override;

private:
    ChatShellHost();
};
