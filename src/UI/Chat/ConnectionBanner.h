#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

class ChatStore;
class Spinner;
class QAbstractButton;
class QLabel;

// The seller account's connection under the chat room's header: red with
// the reason for a disabled account; orange "账号连接已断开：…" with
// "立即重连" for an account that is not connected (a spinner and no button
// while it reconnects by itself); orange "与服务器的连接已断开…" with
// "立即重连" while the server has been unreachable for a while; nothing for
// a connected account or one the chat store does not know. It follows the
// chat store.
class ConnectionBanner : public QWidget
{
    Q_OBJECT

public:
    enum class State { Hidden, Disabled, Reconnecting, Disconnected, LinkLost };
    // The text while the server cannot be reached.
    static inline const QString kLinkLostText = QStringLiteral("与服务器的连接已断开，收不到新消息");

    ConnectionBanner(ChatStore *store, const QString &accountId, QWidget *parent = nullptr);

    State state() const { return m_state; }
    QString text() const;
    QAbstractButton *reconnectButton() const { return m_reconnect; }
    // The triangle's colour: secondary when disconnected by hand.
    bool handDisconnected() const { return m_level == 3; }

    void sync();

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QPointer<ChatStore> m_store;
    QString m_accountId;
    State m_state = State::Hidden;
    int m_level = 0;
    QLabel *m_icon = nullptr;
    Spinner *m_spinner = nullptr;
    QLabel *m_text = nullptr;
    QAbstractButton *m_reconnect = nullptr;
};
