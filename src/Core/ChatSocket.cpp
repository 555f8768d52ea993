#include "Core/ChatSocket.h"

#include "Core/APIClient.h"
#include "Core/AuthStore.h"
#include "Core/ChatTiming.h"
#include "Core/RequestPath.h"
#include "Core/Services/ServerPaths.h"
#include "Models/JsonReader.h"
#include "Models/RecordJson.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QStringDecoder>
#include <QWebSocket>

using namespace Qt::StringLiterals;

ChatSocket::ChatSocket(QString accountId, QObject *parent)
    : QObject(parent), m_accountId(std::move(accountId))
{
    m_ping.setTimerType(Qt::CoarseTimer);
    connect(&m_ping, &QTimer::timeout, this, &ChatSocket::sendPing);
    m_retry.setSingleShot(true);
    connect(&m_retry, &QTimer::timeout, this, &ChatSocket::connectNow);
}

ChatSocket::~ChatSocket()
{
    // Dropping a socket that was not stopped still closes its connection.
    if (m_ws)
        retire(m_ws, true);
}

void ChatSocket::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    Q_EMIT stateChanged(state);
}

void ChatSocket::start()
{
    if (m_closed || m_state != State::Idle)
        return;
    connectNow();
}

void ChatSocket::stop()
{
    m_closed = true;
    m_ping.stop();
    m_retry.stop();
    if (m_ws)
        retire(m_ws, true);
    m_ws = nullptr;
    setState(State::Stopped);
}

std::optional<QUrl> ChatSocket::socketURL(const QUrl &base, const QString &accountId, const QString &token)
{
    if (!base.isValid() || base.host().isEmpty())
        return std::nullopt;
    QUrl url;
    url.setScheme(base.scheme() == "https"_L1 ? u"wss"_s : u"ws"_s);
    url.setUserInfo(base.userInfo());
    url.setHost(base.host());
    url.setPort(base.port());
    // The account id is one path segment, encoded like every id in a
    // request path; an id that cannot be one gives no address.
    QString segment;
    try {
        segment = RequestPath::segment(accountId);
    } catch (const APIError &) {
        return std::nullopt;
    }
    url.setPath(API::Paths::kChatSocket + segment, QUrl::TolerantMode);
    url.setQuery(u"token="_s + QString::fromLatin1(QUrl::toPercentEncoding(token)), QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

namespace {

constexpr Key kSocketFrameKeys[] = {Key("cid"), Key("event"), Key("message")};
enum SocketFrameField { SocketFrameCid, SocketFrameEvent, SocketFrameMessage };

// A new message read in one pass straight from the frame's bytes. None for
// every other frame and whenever the reader gives up: the parsed form then
// decides, as it decides every frame the reader does not take.
std::optional<ChatSocket::Push> readSocketNewMessage(const QByteArray &utf8)
{
    JsonReader reader(utf8);
    JsonScalar event;
    JsonScalar cid;
    std::optional<ChatMessage> message;
    RecordJson::readKeys(reader, kSocketFrameKeys, [&](qsizetype field, JsonReader &in) {
        switch (field) {
        case SocketFrameCid: cid = in.value(); break;
        case SocketFrameEvent: event = in.value(); break;
        case SocketFrameMessage:
            if (in.peek() == QJsonValue::Object)
                message = ChatMessage::read(in);
            else
                in.skip();
            break;
        }
    });
    if (!reader.finish() || !event.textEquals("new_message"_L1) || !cid.isString() || !message)
        return std::nullopt;
    return ChatSocket::Push{cid.toString(), std::move(*message)};
}

} // namespace

std::optional<ChatSocket::Push> ChatSocket::decode(const QByteArray &utf8)
{
    if (std::optional<Push> push = readSocketNewMessage(utf8))
        return push;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(utf8, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject obj = doc.object();
    const QJsonValue event = obj.value("event"_L1);
    const QJsonValue cid = obj.value("cid"_L1);
    const QJsonValue message = obj.value("message"_L1);
    // The frame's shape is strict: a wrong type anywhere drops it whole.
    if (!event.isString())
        return std::nullopt;
    if (!cid.isUndefined() && !cid.isNull() && !cid.isString())
        return std::nullopt;
    if (!message.isUndefined() && !message.isNull() && !message.isObject())
        return std::nullopt;
    if (event.toString() != "new_message"_L1 || !cid.isString() || !message.isObject())
        return std::nullopt;
    return Push{cid.toString(), ChatMessage::fromJson(message.toObject())};
}

void ChatSocket::retryNow()
{
    if (m_closed || m_state != State::Waiting || !m_retry.isActive())
        return;
    m_retry.stop();
    connectNow();
}

void ChatSocket::connectNow()
{
    if (m_closed)
        return;
    AuthStore &auth = AuthStore::shared();
    const std::optional<QUrl> base = auth.baseURL();
    const std::optional<QString> token = auth.token();
    if (!base || !token) {
        setState(State::Ended);
        return;
    }
    const std::optional<QUrl> url = socketURL(*base, m_accountId, *token);
    if (!url) {
        setState(State::Ended);
        return;
    }

    if (m_ws)
        retire(m_ws, true);
    auto *ws = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    ws->setMaxAllowedIncomingFrameSize(kMaxIncomingBytes);
    ws->setMaxAllowedIncomingMessageSize(kMaxIncomingBytes);
    m_ws = ws;
    connect(ws, &QWebSocket::connected, this, [this, ws] {
        if (ws == m_ws && !m_closed)
            setState(State::Open);
    });
    connect(ws, &QWebSocket::textMessageReceived, this, [this, ws](const QString &text) {
        if (ws == m_ws)
            onFrame(text.toUtf8());
    });
    connect(ws, &QWebSocket::binaryMessageReceived, this, [this, ws](const QByteArray &data) {
        if (ws != m_ws)
            return;
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString text = utf8(data);
        if (utf8.hasError())
            return;
        onFrame(data);
    });
    connect(ws, &QWebSocket::disconnected, this, [this, ws] { onConnectionEnded(ws); });
    connect(ws, &QWebSocket::stateChanged, this, [this, ws](QAbstractSocket::SocketState s) {
        if (s == QAbstractSocket::UnconnectedState)
            onConnectionEnded(ws);
    });
    connect(ws, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this, [this, ws](QAbstractSocket::SocketError) {
        if (ws->state() == QAbstractSocket::UnconnectedState)
            onConnectionEnded(ws);
        else
            ws->abort(); // every error ends this connection; the retry starts afresh
    });

    setState(State::Connecting);
    // The first ping goes one interval after the connection starts.
    m_ping.start(ChatTiming::timer(ChatTiming::kPingInterval));
    ws->open(*url);
}

void ChatSocket::retire(QWebSocket *ws, bool sendGoingAway)
{
    ws->disconnect(this);
    if (sendGoingAway && ws->state() != QAbstractSocket::UnconnectedState) {
        // The close frame needs the connection a little longer than this
        // socket may live: the application keeps it until the server answers
        // the close, or at most a few seconds.
        ws->setParent(QCoreApplication::instance());
        connect(ws, &QWebSocket::disconnected, ws, &QObject::deleteLater);
        QTimer::singleShot(ChatTiming::timer(ChatTiming::kRetiredSocketGrace), ws, [ws] {
            ws->abort();
            ws->deleteLater();
        });
        ws->close(QWebSocketProtocol::CloseCodeGoingAway);
    } else {
        ws->deleteLater();
    }
}

void ChatSocket::onConnectionEnded(QWebSocket *ws)
{
    if (ws != m_ws)
        return;
    m_ping.stop();
    const int code = int(ws->closeCode());
    // Only the close code of a close frame the server sent counts; a dropped
    // connection reports "normal" closure, which leads to a retry as well.
    m_ws = nullptr;
    retire(ws, false);

    if (m_closed) {
        setState(State::Stopped);
        return;
    }
    if (code == kCloseForbidden) {
        setState(State::Ended);
        return;
    }
    if (code == kCloseTokenExpired) {
        if (m_tokenRenewed) {
            setState(State::Ended);
            return;
        }
        m_tokenRenewed = true;
        setState(State::Waiting);
        renewTokenAndReconnect();
        return;
    }
    setState(State::Waiting);
    m_retry.start(ChatTiming::timer(ChatTiming::kReconnectDelay));
}

QCoro::Task<void> ChatSocket::renewTokenAndReconnect()
{
    QPointer<ChatSocket> self(this);
    AuthStore &auth = AuthStore::shared();
    const quint64 generation = auth.sessionGeneration();
    const bool renewed = co_await APIClient::shared().refreshAccessToken();
    if (!self || m_closed)
        co_return;
    if (renewed && auth.sessionGeneration() == generation) {
        connectNow();
        co_return;
    }
    // The refresh failed for the session this socket belongs to: like any
    // request of that session, it ends there.
    if (!renewed && auth.sessionGeneration() == generation && auth.isLoggedIn())
        auth.logout();
    setState(State::Ended);
}

void ChatSocket::onFrame(const QByteArray &utf8)
{
    // The connection works with the current token: a later 4401 may renew it again.
    m_tokenRenewed = false;
    std::optional<Push> push = decode(utf8);
    if (push)
        Q_EMIT messageReceived(push->cid, push->message);
}

void ChatSocket::sendPing()
{
    if (!m_ws || m_ws->state() != QAbstractSocket::ConnectedState)
        return;
    if (m_ws->sendTextMessage(QString::fromLatin1(pingFrame())) > 0)
        m_tokenRenewed = false;
}
