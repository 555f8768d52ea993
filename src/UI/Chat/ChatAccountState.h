#pragma once

#include "Models/Chat.h"

#include <QWidget>

class ChatSymbol;
class ChatText;
class Spinner;
class QPushButton;

// What takes the place of a conversation list when the account cannot show
// one: the disabled-account view (why, and that it comes back by itself) or
// the not-connected view (the store's status text, "立即连接", and the hint
// that the system retries; a spinner while a connect runs).
class ChatAccountState : public QWidget
{
    Q_OBJECT

public:
    enum class Kind { Disabled, Disconnected };

    explicit ChatAccountState(QWidget *parent = nullptr);

    // `statusText`/`level` come from the store's status line; `busy` while a
    // connect or disconnect of the account runs.
    void showDisabled(const ChatAccount &account);
    void showDisconnected(const ChatAccount &account, const QString &statusText, int level, bool busy);

    Kind kind() const { return m_kind; }
    QString accountId() const { return m_accountId; }
    QString headline() const;
    QString detail() const;
    QString hint() const;
    bool hintShown() const;
    QPushButton *connectButton() const { return m_connect; }
    Spinner *spinner() const { return m_spinner; }

Q_SIGNALS:
    void connectClicked(const QString &accountId);

private:
    Kind m_kind = Kind::Disabled;
    QString m_accountId;
    ChatSymbol *m_symbol;
    ChatText *m_headline;
    ChatText *m_detail;
    Spinner *m_spinner;
    QPushButton *m_connect;
    ChatText *m_hint;
};
