#include "Core/APIClient.h"

#include "Core/NetworkErrorText.h"
#include "Core/RedirectGuard.h"
#include "Core/RequestPath.h"

#include "Core/AppInfo.h"
#include "Core/AuthStore.h"
#include "Platform/HostName.h"
#include "Core/Services/ServerPaths.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonParseError>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QUuid>

#include <QCoroFuture>

#include <algorithm>
#include <utility>
#include <coroutine>

using namespace Qt::StringLiterals;

namespace {

const QString kSessionExpired = u"登录已过期，请重新登录"_s;

// Waits for a reply to finish. The waiting coroutine is resumed from the
// event loop, never from inside the reply's `finished` signal, so nothing on
// the way out can delete the reply or its manager under Qt's feet.
struct ReplyFinished
{
    QNetworkReply *reply;

    bool await_ready() const noexcept { return reply->isFinished(); }
    void await_suspend(std::coroutine_handle<> waiting)
    {
        QObject::connect(
            reply, &QNetworkReply::finished, reply,
            [waiting] {
                QMetaObject::invokeMethod(
                    &APIClient::shared(), [waiting] { waiting.resume(); }, Qt::QueuedConnection);
            },
            Qt::SingleShotConnection);
    }
    void await_resume() const noexcept {}
};

// A failure of the connection or of the HTTP exchange itself, as opposed to
// the error Qt derives from an error status. A reply that broke off after its
// status line (fewer bytes than its Content-Length, then the connection
// closed) ends with one of these and its body is incomplete.
bool isTransportFailure(QNetworkReply::NetworkError error)
{
    const int code = int(error);
    return (code > 0 && code < 200) || error == QNetworkReply::ProtocolFailure;
}

// Query items written into the path by an endpoint: kept exactly as written
// (the endpoint encoded its free texts), empty pieces dropped.
QStringList pathQueryItems(const QString &rawQuery)
{
    QStringList items;
    for (const QString &piece : rawQuery.split(u'&', Qt::SkipEmptyParts))
        items.append(piece);
    return items;
}

} // namespace

QByteArray wireName(HTTPMethod method)
{
    switch (method) {
    case HTTPMethod::GET:
        return "GET";
    case HTTPMethod::POST:
        return "POST";
    case HTTPMethod::PUT:
        return "PUT";
    case HTTPMethod::DELETE:
        return "DELETE";
    }
    return "GET";
}

// ---- DeviceInfo -------------------------------------------------------------

namespace DeviceInfo {

QString version()
{
    return AppInfo::shortVersion();
}

QByteArray encodedDeviceName(const QString &hostName)
{
    const QString name = hostName.isEmpty() ? u"Mac"_s : hostName;
    return RequestPath::keepLettersMarksNumbers(name);
}

QByteArray deviceName()
{
    static const QByteArray name = encodedDeviceName(HostName::deviceName());
    return name;
}

void apply(QNetworkRequest &request)
{
    request.setRawHeader("X-Platform", "mac");
    request.setRawHeader("X-Device-Name", deviceName());
    request.setRawHeader("X-App-Version", version().toUtf8());
}

} // namespace DeviceInfo

// ---- MultipartForm ----------------------------------------------------------

MultipartForm::MultipartForm()
    : MultipartForm(u"Boundary-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper())
{
}

MultipartForm::MultipartForm(QString boundary)
    : m_boundary(std::move(boundary))
{
}

QByteArray MultipartForm::escapeName(const QString &name)
{
    QByteArray out = name.toUtf8();
    out.replace('"', "%22");
    out.replace('\r', "%0D");
    out.replace('\n', "%0A");
    return out;
}

void MultipartForm::addField(const QString &name, const QString &value)
{
    m_parts += "--" + m_boundary.toUtf8() + "\r\n";
    m_parts += "Content-Disposition: form-data; name=\"" + escapeName(name) + "\"\r\n\r\n";
    m_parts += value.toUtf8() + "\r\n";
}

void MultipartForm::addFile(const QString &field, const UploadFile &file)
{
    m_parts += "--" + m_boundary.toUtf8() + "\r\n";
    m_parts += "Content-Disposition: form-data; name=\"" + escapeName(field) + "\"; filename=\""
        + escapeName(file.name) + "\"\r\n";
    // A content type cannot span lines: one that tries is not a content type
    // at all, and the part goes out as plain bytes.
    QByteArray mime = file.mime.toUtf8();
    if (mime.contains('\r') || mime.contains('\n'))
        mime = "application/octet-stream";
    m_parts += "Content-Type: " + mime + "\r\n\r\n";
    m_parts += file.data;
    m_parts += "\r\n";
}

QString MultipartForm::contentType() const
{
    return u"multipart/form-data; boundary="_s + m_boundary;
}

QByteArray MultipartForm::body() const
{
    return m_parts + "--" + m_boundary.toUtf8() + "--\r\n";
}

QByteArray MultipartForm::takeBody()
{
    m_parts += "--" + m_boundary.toUtf8() + "--\r\n";
    return std::exchange(m_parts, QByteArray());
}

// ---- APIClient --------------------------------------------------------------

namespace {
QPointer<APIClient> sharedClient;
} // namespace

APIClient &APIClient::shared()
{
    static APIClient *instance = [] {
        auto *client = new APIClient(QCoreApplication::instance());
        sharedClient = client;
        return client;
    }();
    return *instance;
}

void APIClient::endShared()
{
    APIClient *client = sharedClient.data();
    if (!client)
        return;
    client->settleLogouts(std::chrono::milliseconds(0));
    // Aborting finishes each reply at once; its awaiting request resumes and
    // ends (with a failure), and deletes the reply later.
    const QList<QNetworkReply *> replies = client->m_nam->findChildren<QNetworkReply *>();
    for (QNetworkReply *reply : replies) {
        if (!reply->isFinished())
            reply->abort();
    }
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Deleting the manager stops its HTTP thread and waits for it.
    delete client->m_nam;
    client->m_nam = new QNetworkAccessManager(client);
    RedirectGuard::apply(client->m_nam);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

APIClient::APIClient(QObject *parent)
    : QObject(parent)
    , m_nam(new QNetworkAccessManager(this))
{
    RedirectGuard::apply(m_nam);
    connect(&AuthStore::shared(), &AuthStore::loggedOut, this,
            [this](const QString &oldToken) { serverLogout(oldToken); });
    if (QCoreApplication *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, [this] { settleLogouts(); });
}

QUrl APIClient::buildURL(const QString &path, const Query &query)
{
    const std::optional<QUrl> base = AuthStore::shared().baseURL();
    if (!base)
        throw APIError(u"请先填写服务器地址"_s);

    const qsizetype mark = path.indexOf(u'?');
    const QString pathPart = mark < 0 ? path : path.left(mark);
    const QString ownQuery = mark < 0 ? QString() : path.mid(mark + 1);

    QUrl url = *base;
    // Percent escapes already in the path (encoded ids) are kept as they are.
    QString joined = url.path(QUrl::FullyEncoded);
    if (!pathPart.isEmpty() && !pathPart.startsWith(u'/') && !joined.endsWith(u'/'))
        joined += u'/';
    joined += pathPart;
    url.setPath(joined, QUrl::TolerantMode);

    QStringList items;
    for (auto it = query.cbegin(); it != query.cend(); ++it) {
        if (!it.value())
            continue;
        items.append(QString::fromLatin1(QUrl::toPercentEncoding(it.key())) + u'='
                     + QString::fromLatin1(QUrl::toPercentEncoding(*it.value())));
    }
    items += pathQueryItems(ownQuery);
    if (!items.isEmpty())
        url.setQuery(items.join(u'&'), QUrl::TolerantMode);

    if (!url.isValid() || url.host().isEmpty())
        throw APIError(u"地址无效"_s);
    return url;
}

std::optional<QString> APIClient::errorMessage(const QByteArray &body)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject obj = doc.object();
    if (const QJsonValue detail = obj.value("detail"_L1); detail.isString())
        return detail.toString();
    if (const QJsonValue message = obj.value("message"_L1); message.isString())
        return message.toString();
    return std::nullopt;
}

QJsonValue APIClient::parseJson(const QByteArray &bytes)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        APIDecode::fail(error.errorString() + u"（位置 "_s + QString::number(error.offset) + u"）"_s);
    if (doc.isObject())
        return doc.object();
    return doc.array();
}

void APIDecode::fail(const QString &description)
{
    throw APIError(u"数据解析失败："_s + description);
}

QCoro::Task<APIClient::RawReply> APIClient::execute(QNetworkRequest request, HTTPMethod method,
                                                    std::optional<QByteArray> body,
                                                    CancelToken cancel)
{
    RawReply out;
    if (cancel.isCancelled()) {
        out.cancelled = true;
        out.errorString = u"已取消"_s;
        co_return out;
    }

    QNetworkReply *reply = nullptr;
    if (method == HTTPMethod::GET && !body) {
        reply = m_nam->get(request);
    } else {
        // A request with a method that carries a body says how long it is,
        // also when it is empty: a front proxy may refuse it otherwise (411).
        if (!body || body->isEmpty())
            request.setHeader(QNetworkRequest::ContentLengthHeader, 0);
        reply = m_nam->sendCustomRequest(request, wireName(method), body.value_or(QByteArray()));
    }

    bool aborted = false;
    QMetaObject::Connection cancelConnection;
    if (CancelToken::State *state = cancel.state()) {
        cancelConnection = connect(state, &CancelToken::State::cancelRequested, reply, [reply, &aborted] {
            if (reply->isFinished())
                return;
            aborted = true;
            reply->abort();
        });
    }

    co_await ReplyFinished{reply};
    // The lambda above points into this frame; it must not outlive it.
    disconnect(cancelConnection);

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QNetworkReply::NetworkError error = reply->error();
    if (reply->isOpen())
        out.body = reply->readAll();
    out.errorString = NetworkErrorText::describe(error);
    out.detail = reply->errorString();
    out.refusedRedirect = RedirectGuard::refusedTarget(reply);
    if (aborted) {
        out.cancelled = true;
        out.errorString = u"已取消"_s;
    } else if (error == QNetworkReply::OperationCanceledError) {
        // Nobody aborted it: the transfer time-out of the request ran out,
        // possibly after the status line (the body is then incomplete).
        out.timedOut = true;
        out.errorString = u"请求超时"_s;
    } else if (status.isValid() && !isTransportFailure(error)) {
        out.status = status.toInt();
    }
    reply->deleteLater();
    co_return out;
}

QCoro::Task<QByteArray> APIClient::send(HTTPMethod method, QString path, Query query,
                                        std::optional<QByteArray> body, QString contentType,
                                        std::optional<std::chrono::milliseconds> timeout,
                                        CancelToken cancel)
{
    Call call{method, std::move(path), std::move(query), std::move(body), std::move(contentType),
              timeout, std::move(cancel)};
    co_return co_await perform(std::move(call), false);
}

QCoro::Task<QByteArray> APIClient::sendPublic(HTTPMethod method, QString path,
                                              std::optional<QByteArray> body, QString contentType,
                                              CancelToken cancel,
                                              std::optional<std::chrono::milliseconds> timeout)
{
    Call call{method, std::move(path), {}, std::move(body), std::move(contentType),
              timeout, std::move(cancel)};
    call.bearer = false;
    co_return co_await perform(std::move(call), false);
}

QCoro::Task<QByteArray> APIClient::perform(Call call, bool retried)
{
    const QUrl url = buildURL(call.path, call.query);

    QNetworkRequest request(url);
    DeviceInfo::apply(request);
    request.setTransferTimeout(int(call.timeout.value_or(kDefaultTimeout).count()));

    AuthStore &auth = AuthStore::shared();
    const std::optional<QString> token = auth.token();
    const quint64 generation = auth.sessionGeneration();
    // Only a request that carried the session's bearer can be helped by a
    // token refresh; for the others (sign-in, captcha, public settings) a 401
    // is an ordinary failure.
    const bool carriesBearer = call.bearer && token.has_value();
    if (carriesBearer)
        request.setRawHeader("Authorization", "Bearer " + token->toUtf8());
    if (call.body && !call.contentType.isEmpty())
        request.setHeader(QNetworkRequest::ContentTypeHeader, call.contentType.toUtf8());

    const RawReply reply = co_await execute(request, call.method, call.body, call.cancel);

    if (reply.refusedRedirect) {
        // The server answered, with a redirect away from itself: the token
        // is not sent there.
        Q_EMIT serverAnswered();
        throw APIError(kRedirectRefused + RedirectGuard::shown(*reply.refusedRedirect));
    }
    if (reply.status >= 0)
        Q_EMIT serverAnswered();
    else if (!reply.cancelled)
        Q_EMIT serverUnreachable();
    if (reply.status < 0) {
        APIError failure(u"网络错误："_s + reply.errorString, reply.cancelled);
        failure.unreachable = !reply.cancelled;
        failure.timedOut = reply.timedOut;
        if (!reply.cancelled && !reply.timedOut)
            failure.detail = reply.detail;
        throw failure;
    }

    if (reply.status == 401 && carriesBearer) {
        // The session this request belonged to has ended (logout or a new
        // login) while it was under way: fail without touching the new state.
        if (auth.sessionGeneration() != generation)
            throw APIError(kSessionExpired);

        if (retried) {
            auth.logout();
            throw APIError(kSessionExpired);
        }

        // Another request renewed the token while this one was under way:
        // repeat at once instead of refreshing a second time.
        if (auth.token() && auth.token() != token)
            co_return co_await perform(std::move(call), true);

        const RefreshOutcome outcome = co_await sharedRefresh();
        if (outcome == RefreshOutcome::Refreshed && auth.sessionGeneration() == generation)
            co_return co_await perform(std::move(call), true);
        if (outcome == RefreshOutcome::Failed && auth.sessionGeneration() == generation)
            auth.logout();
        throw APIError(kSessionExpired);
    }

    if (reply.status >= 200 && reply.status <= 299)
        co_return reply.body;

    if (std::optional<QString> text = errorMessage(reply.body))
        throw APIError(*text);
    throw APIError(u"请求失败（"_s + QString::number(reply.status) + u"）"_s);
}

QFuture<APIClient::RefreshOutcome> APIClient::sharedRefresh()
{
    if (m_refresh)
        return *m_refresh;
    auto promise = std::make_shared<QPromise<RefreshOutcome>>();
    promise->start();
    QFuture<RefreshOutcome> future = promise->future();
    m_refresh = future;
    runRefresh(promise);
    return future;
}

QCoro::Task<bool> APIClient::refreshAccessToken()
{
    const RefreshOutcome outcome = co_await sharedRefresh();
    co_return outcome == RefreshOutcome::Refreshed;
}

QCoro::Task<void> APIClient::runRefresh(std::shared_ptr<QPromise<RefreshOutcome>> promise)
{
    const auto finish = [this, promise](RefreshOutcome outcome) {
        // The slot is emptied before any waiter sees the result, so the next
        // expiry starts a new refresh.
        m_refresh.reset();
        promise->addResult(outcome);
        promise->finish();
    };

    AuthStore &auth = AuthStore::shared();
    const quint64 generation = auth.sessionGeneration();
    const std::optional<QString> refreshToken = auth.refreshToken();
    // An empty stored refresh token cannot renew anything either.
    if (!refreshToken || refreshToken->isEmpty()) {
        finish(RefreshOutcome::Failed);
        co_return;
    }

    QUrl url;
    try {
        url = buildURL(API::Paths::kAuthRefresh);
    } catch (const APIError &) {
        finish(RefreshOutcome::Failed);
        co_return;
    }

    QNetworkRequest request(url);
    DeviceInfo::apply(request);
    request.setTransferTimeout(int(kDefaultTimeout.count()));
    request.setRawHeader("Authorization", "Bearer " + refreshToken->toUtf8());

    ++m_refreshCount;
    const RawReply reply = co_await execute(request, HTTPMethod::POST, std::nullopt, {});

    // A refresh that ends after a logout or a new login belongs to a session
    // that is over: it stores nothing.
    if (auth.sessionGeneration() != generation) {
        finish(RefreshOutcome::SessionEnded);
        co_return;
    }
    if (reply.status != 200) {
        finish(RefreshOutcome::Failed);
        co_return;
    }
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(reply.body, &error);
    const QJsonObject obj = doc.object();
    const QJsonValue success = obj.value("success"_L1);
    const QJsonValue newToken = obj.value("token"_L1);
    const QJsonValue newRefresh = obj.value("refresh_token"_L1);
    if (error.error != QJsonParseError::NoError || !doc.isObject() || !success.isBool()
        || !success.toBool() || !newToken.isString() || !newRefresh.isString()) {
        finish(RefreshOutcome::Failed);
        co_return;
    }
    auth.storeTokens(newToken.toString(), newRefresh.toString());
    finish(RefreshOutcome::Refreshed);
}

void APIClient::serverLogout(const QString &token)
{
    QUrl url;
    try {
        url = buildURL(API::Paths::kAuthLogout);
    } catch (const APIError &) {
        return;
    }
    QNetworkRequest request(url);
    request.setTransferTimeout(int(kLogoutTimeout.count()));
    request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    request.setHeader(QNetworkRequest::ContentLengthHeader, 0);
    // A plain reply, not a coroutine: at exit an unfinished one is freed with
    // the network manager instead of leaving a frame that never resumes.
    QNetworkReply *reply = m_nam->sendCustomRequest(request, wireName(HTTPMethod::POST), QByteArray());
    m_logouts.append(reply);
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        m_logouts.removeAll(reply);
        reply->deleteLater();
    });
}

void APIClient::settleLogouts(std::chrono::milliseconds wait)
{
    // Events only: the main loop may already have ended (aboutToQuit).
    const QDeadlineTimer deadline(wait);
    while (!m_logouts.isEmpty() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::ExcludeUserInputEvents,
                                        int(std::max<qint64>(1, deadline.remainingTime())));
    // Aborting finishes the reply at once, which takes it off the list.
    const QList<QNetworkReply *> left = m_logouts;
    for (QNetworkReply *reply : left)
        reply->abort();
}

QCoro::Task<QJsonValue> APIClient::jsonAny(HTTPMethod method, QString path,
                                           std::optional<QJsonObject> body, CancelToken cancel)
{
    std::optional<QByteArray> bytes;
    if (body)
        bytes = QJsonDocument(*body).toJson(QJsonDocument::Compact);
    const QByteArray reply = co_await send(method, std::move(path), {}, std::move(bytes),
                                           u"application/json"_s, std::nullopt, std::move(cancel));
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(reply, &error);
    if (error.error != QJsonParseError::NoError || (!doc.isObject() && !doc.isArray()))
        throw APIError(u"数据解析失败"_s);
    if (doc.isObject())
        co_return QJsonValue(doc.object());
    co_return QJsonValue(doc.array());
}

QCoro::Task<QJsonObject> APIClient::uploadMany(QString path, QString fileField,
                                               QList<UploadFile> files, CancelToken cancel)
{
    MultipartForm form;
    for (UploadFile &file : files) {
        form.addFile(fileField, file);
        file.data = QByteArray();
    }
    files.clear();
    const QString contentType = form.contentType();
    QByteArray body = form.takeBody();
    QCoro::Task<QByteArray> request = send(HTTPMethod::POST, std::move(path), {}, std::move(body), contentType,
                                           kUploadTimeout, std::move(cancel));
    const QByteArray reply = co_await std::move(request);
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(reply, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        throw APIError(u"数据解析失败"_s);
    co_return doc.object();
}
