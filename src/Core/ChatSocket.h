#pragma once

#include "Models/Chat.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <QCoroTask>

#include <optional>

class QWebSocket;

// The live push channel of one seller account: a WebSocket on which the
// server pushes every new message of the account's conversations.
//
// Lives on the GUI thread (QWebSocket is event driven, so nothing here runs
// elsewhere). It pings every 20 s, reconnects 3 s after any failure and stops
// for good when the server closes with 4403. A close with 4401 (token
// expired) asks the client's shared token refresh for a new token and
// reconnects once with it; when the refresh fails the session is logged out.
// Failures are never reported: they only change what the socket does next.
//
// Only the chat store creates, starts and stops sockets; a socket is never
// restarted after `stop` (the store makes a new one).
class ChatSocket : public QObject
{
    Q_OBJECT

public:
    enum class State {
        Idle,       // made, never started
        Connecting, // handshake under way
        Open,       // connected, pinging, receiving
        Waiting,    // the connection failed; the next attempt is due
        Ended,      // no address/token, or the server closed with 4401/4403
        Stopped,    // `stop` was called
    };
    Q_ENUM(State)

    static constexpr int kCloseTokenExpired = 4401;
    static constexpr int kCloseForbidden = 4403;
    // Frames (and messages) above this size fail the connection, which is
    // then retried like any other failure.
    static constexpr quint64 kMaxIncomingBytes = 4 * 1024 * 1024;

    explicit ChatSocket(QString accountId, QObject *parent = nullptr);
    ~ChatSocket() override;

    const QString &accountId() const { return m_accountId; }
    State state() const { return m_state; }
    // True once the socket will not connect again by itself (ended or stopped).
    bool hasEnded() const { return m_state == State::Ended || m_state == State::Stopped; }

    // Connects (from idle). Ignored once stopped or while already running.
    void start();
    // Closes with 1001 (going away); no retry follows, not even one whose
    // pause was already under way.
    void stop();
    // While waiting for the next attempt after a failure: attempts it now.
    void retryNow();

    // The socket address for a server address: "wss" when its scheme is
    // exactly "https", else "ws"; host, port and user info kept; the path
    // "/api/v1/chat-new/ws/<accountId>" replaces the address's own path, the
    // account id encoded as one path segment; the query is the single item
    // "token". None when no valid address results (an empty, "." or ".." id
    // included).
    static std::optional<QUrl> socketURL(const QUrl &base, const QString &accountId, const QString &token);

    struct Push
    {
        QString cid;
        ChatMessage message;
    };
    // One pushed frame's text (UTF-8). A new message when the frame is a JSON
    // object with "event" "new_message", a string "cid" and an object
    // "message"; none for every other frame (other events, no or non-string
    // "event", a non-string "cid", a non-object "message", not JSON at all).
    static std::optional<Push> decode(const QByteArray &utf8);

    static QByteArray pingFrame() { return QByteArrayLiteral(R"({"type":"ping"})"); }

Q_SIGNALS:
    // Every new message, in frame order.
    void messageReceived(const QString &cid, const ChatMessage &message);
    void stateChanged(ChatSocket::State state);

private:
    void setState(State state);
    void connectNow();
    void retire(QWebSocket *ws, bool sendGoingAway);
    void onConnectionEnded(QWebSocket *ws);
    void onFrame(const QByteArray &utf8);
    void sendPing();
    QCoro::Task<void> renewTokenAndReconnect();

    QString m_accountId;
    State m_state = State::Idle;
    bool m_closed = false;
    bool m_tokenRenewed = false; // a 4401 already led to one refresh and reconnect
    QPointer<QWebSocket> m_ws;
    QTimer m_ping;
    QTimer m_retry;
};
