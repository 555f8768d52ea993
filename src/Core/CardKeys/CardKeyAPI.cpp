/*
 * Client for the external card-key system. Every public call builds a query or JSON body and goes
 * through the anonymous call(). call() resolves the connection once, builds and checks the URL,
 * and sends a GET or POST carrying the bearer key on one shared session made on first use. It
 * enforces an overall time limit on top of the idle limit, then turns the reply into a JSON object
 * through interpret() or throws an APIError. The public functions map reply fields leniently into
 * model structs. session(), endShared() and setTimeouts() manage the session and limits that every
 * call reads when it starts.
 */
#include "Core/CardKeys/CardKeyAPI.h"
#include "Core/CardKeys/CardKeyReach.h"

#include "Core/APIError.h"
#include "Core/NetworkErrorText.h"
#include "Core/RedirectGuard.h"
#include "Core/Services/CardKeyPaths.h"
#include "Models/Lenient.h"
#include "Models/RecordJson.h"
#include "Models/Blanks.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <coroutine>
#include <utility>

using namespace Qt::StringLiterals;

namespace CardKeyAPI {

namespace {

// These are read by each call() as it builds its request; setTimeouts changes them only for calls
// started afterwards.
std::chrono::milliseconds g_idleTimeout = kIdleTimeout;
std::chrono::milliseconds g_totalTimeout = kTotalTimeout;
// The QPointer turns null once the session is deleted (for example by endShared), so session()
// makes a fresh one on its next use.
QPointer<QNetworkAccessManager> g_session;

const QString kNotConfigured = u"请先配置卡密系统的域名和通讯 Key"_s;

// Resumes the waiting coroutine from the event loop, never from inside the
// reply's own `finished` signal.
struct CardKeyReplyDone
{
    // Not owned here: call() deletes the reply with deleteLater after the coroutine resumes.
    QNetworkReply *reply;

    // An already finished reply skips suspension, because its finished signal will not be emitted
    // again.
    bool await_ready() const noexcept { return reply->isFinished(); }
    void await_suspend(std::coroutine_handle<> waiting)
    {
        // The single-shot connection, with the reply as context, drops itself after one emission
        // or when the reply is destroyed. The queued hop lets the reply finish emitting before the
        // coroutine reads it and schedules its deletion.
        QObject::connect(
            reply, &QNetworkReply::finished, reply,
            [waiting] {
                QMetaObject::invokeMethod(
                    QCoreApplication::instance(), [waiting] { waiting.resume(); }, Qt::QueuedConnection);
            },
            Qt::SingleShotConnection);
    }
    void await_resume() const noexcept {}
};

using CardKeyQuery = QList<std::pair<QString, QString>>;

// Each name and value is percent-encoded here, so characters such as '&', '=' or '+' in a keyword
// reach the server literally. Example: keyword "a b&c" gives "keyword=a%20b%26c".
QString cardKeyEncodedQuery(const CardKeyQuery &query)
{
    QStringList items;
    for (const auto &[name, value] : query) {
        items.append(QString::fromLatin1(QUrl::toPercentEncoding(name)) + u'='
                     + QString::fromLatin1(QUrl::toPercentEncoding(value)));
    }
    return items.join(u'&');
}

// "success" as a flag: JSON true/false and the numbers 1 and 0; anything
// else (missing, texts, other numbers) is no flag.
std::optional<bool> successFlag(const QJsonObject &obj)
{
    const QJsonValue v = obj.value("success"_L1);
    if (v.isBool())
        return v.toBool();
    if (v.isDouble()) {
        // A number such as 2 or 0.5 gives no flag, which interpret accepts on a 2xx status just
        // like a missing flag.
        if (v.toDouble() == 1.0)
            return true;
        if (v.toDouble() == 0.0)
            return false;
    }
    return std::nullopt;
}

// The trimmed keyword (spaces and tabs only), added when not empty.
void addKeyword(CardKeyQuery &query, const QString &keyword)
{
    const QString trimmed = Blanks::trimmed(keyword);
    if (!trimmed.isEmpty())
        query.append({u"keyword"_s, trimmed});
}

// A reply array taken as texts: a text as is, a number as its decimal
// text, anything else empty (kept in its place).
QStringList cardKeyTextItems(const QJsonValue &v)
{
    QStringList out;
    const QJsonArray array = v.toArray();
    out.reserve(array.size());
    for (const QJsonValue &item : array)
        out.append(CardKeyJson::text(item));
    return out;
}

// `missingIsEmpty`: a 404 the system explains with a JSON object (a record
// it does not hold) gives an empty object instead of an error.
QCoro::Task<QJsonObject> call(QString path, CardKeyQuery query, std::optional<QJsonObject> body, Via via,
                              bool missingIsEmpty = false)
{
    // One reading of domain and key for the whole call.
    std::optional<CardKeyConfig::Connection> connection = via ? via : CardKeyConfig::current();
    // A missing connection, or an empty domain or key, fails with the not-configured message
    // before any network traffic.
    if (!connection || connection->domain.isEmpty() || connection->key.isEmpty())
        throw APIError(kNotConfigured);

    // StrictMode makes a malformed domain produce an invalid URL instead of a silently corrected
    // one. The query is set separately because it is already percent-encoded.
    QUrl url(connection->domain + QLatin1StringView(API::CardKeyPaths::kRoot) + path, QUrl::StrictMode);
    if (!query.isEmpty())
        url.setQuery(cardKeyEncodedQuery(query), QUrl::StrictMode);
    // Only http and https addresses with a host pass. A domain typed without a scheme parses with
    // an empty host and is refused here.
    if (!url.isValid() || url.host().isEmpty()
        || (url.scheme().compare("http"_L1, Qt::CaseInsensitive) != 0
            && url.scheme().compare("https"_L1, Qt::CaseInsensitive) != 0)) {
        throw APIError(u"卡密系统域名格式不正确"_s);
    }

    QNetworkRequest request(url);
    // The idle limit becomes Qt's transfer timeout, which aborts the reply when no data moves for
    // that long.
    request.setTransferTimeout(int(g_idleTimeout.count()));
    // The cache is bypassed for both loading and saving, so each answer reflects the system's
    // current state.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setRawHeader("Authorization", "Bearer " + connection->key.toUtf8());

    QNetworkAccessManager *nam = session();
    QNetworkReply *reply = nullptr;
    if (body) {
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
        reply = nam->post(request, QJsonDocument(*body).toJson(QJsonDocument::Compact));
    } else {
        reply = nam->get(request);
    }

    // The whole exchange gets 60 s, however slowly the data trickles in.
    bool overran = false;
    // Parented to the reply, the timer is destroyed with it.
    auto *limit = new QTimer(reply);
    limit->setSingleShot(true);
    QObject::connect(limit, &QTimer::timeout, reply, [reply, &overran] {
        // The timer can fire after the reply has finished but before the queued resume runs;
        // overran must then stay false.
        if (reply->isFinished())
            return;
        overran = true;
        reply->abort();
    });
    limit->start(g_totalTimeout);

    CardKeyReplyDone done{reply};
    co_await done;
    // Stopping and disconnecting before anything else keeps a late timeout from writing to overran
    // once this frame has moved on.
    limit->stop();
    QObject::disconnect(limit, nullptr, reply, nullptr); // the lambda points into this frame

    const QNetworkReply::NetworkError error = reply->error();
    const QVariant statusAttr = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // An aborted or unopened reply gives an empty body.
    const QByteArray bytes = reply->isOpen() ? reply->readAll() : QByteArray();
    // Read before deleteLater, while the reply still holds its redirect state.
    const std::optional<QUrl> refusedRedirect = RedirectGuard::refusedTarget(reply);
    reply->deleteLater();

    // A redirect away from the card-key domain is not followed: the key
    // would go with it.
    if (refusedRedirect)
        throw APIError(kRedirectRefused + RedirectGuard::shown(*refusedRedirect));

    const int code = int(error);
    // No HTTP status, a Qt connection-level code between 1 and 199, or a protocol failure counts
    // as a transport failure. Example: ConnectionRefusedError (1) lands here, while a 404
    // (ContentNotFoundError, 203, with a status) goes on to interpret.
    const bool transport = !statusAttr.isValid() || (code > 0 && code < 200) || error == QNetworkReply::ProtocolFailure;
    if (transport) {
        // The overall timer's abort and Qt's transfer timeout both end in OperationCanceledError,
        // so both are reported as a timeout.
        const QString why = overran || error == QNetworkReply::OperationCanceledError
            ? u"请求超时"_s
            : NetworkErrorText::describe(error);
        APIError failure(u"连接卡密系统失败："_s + why);
        failure.unreachable = true;
        failure.timedOut = overran || error == QNetworkReply::OperationCanceledError;
        throw failure;
    }
    // Only calls on the stored configuration report reachability; a trial through via leaves that
    // shared state untouched.
    if (!via)
        CardKeyReach::shared().noteAnswer();
    // The JSON body separates a record the system does not hold from a missing endpoint, which
    // interpret reports as an outdated system.
    if (missingIsEmpty && statusAttr.toInt() == 404 && QJsonDocument::fromJson(bytes).isObject())
        co_return QJsonObject();
    co_return interpret(statusAttr.toInt(), bytes);
}

} // namespace

QJsonObject interpret(int status, const QByteArray &body)
{
    QJsonParseError parseError{};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &parseError);
    const bool isObject = parseError.error == QJsonParseError::NoError && doc.isObject();
    // A 401 wins whatever the body says.
    if (status == 401)
        throw APIError(u"通讯 Key 不正确，卡密系统拒绝了请求"_s);
    if (status == 404 && !isObject)
        throw APIError(u"卡密系统没有这个接口，请确认已升级到支持外部管理接口的版本"_s);
    if (!isObject)
        throw APIError(u"卡密系统返回了无法识别的内容（HTTP "_s + QString::number(status) + u"）"_s);
    const QJsonObject obj = doc.object();
    const std::optional<bool> flag = successFlag(obj);
    // A 2xx reply passes unless success is explicitly false or 0. Example: 200 with
    // {"success":0,"message":"x"} throws "x", while 200 with no success field returns the object.
    if (status >= 200 && status <= 299 && flag != false)
        return obj;
    // message is preferred over error; with neither, the generic text carries the status.
    if (const QString message = PJ::str(obj.value("message"_L1)); !message.isEmpty())
        throw APIError(message);
    if (const QString error = PJ::str(obj.value("error"_L1)); !error.isEmpty())
        throw APIError(error);
    throw APIError(u"操作失败（HTTP "_s + QString::number(status) + u"）"_s);
}

QNetworkAccessManager *session()
{
    // Parented to the application, the session lives until quit or until endShared. Caching is
    // turned off on the manager too, and redirects are checked by RedirectGuard.
    if (!g_session) {
        g_session = new QNetworkAccessManager(QCoreApplication::instance());
        g_session->setCache(nullptr);
        RedirectGuard::apply(g_session);
    }
    return g_session;
}

void endShared()
{
    QNetworkAccessManager *nam = g_session.data();
    if (!nam)
        return;
    // Only unfinished replies are aborted; finished ones are left for their coroutines to read.
    const QList<QNetworkReply *> replies = nam->findChildren<QNetworkReply *>();
    for (QNetworkReply *reply : replies) {
        if (!reply->isFinished())
            reply->abort();
    }
    // Delivers the finished signals and queued resumes that the aborts caused, so waiting
    // coroutines can run before the manager is deleted.
    QCoreApplication::processEvents();
    // Deferred deletions posted so far run before the manager goes, and a second pass after it
    // catches any posted during its destruction.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    delete nam;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void setTimeouts(std::chrono::milliseconds idle, std::chrono::milliseconds total)
{
    g_idleTimeout = idle;
    g_totalTimeout = total;
}

QCoro::Task<ListPage> list(int page, QString keyword, QString status, QString productId, QString vpn, Via via)
{
    // page_size is always kPageSize, and page is sent exactly as given.
    CardKeyQuery query{{u"page"_s, QString::number(page)}, {u"page_size"_s, QString::number(kPageSize)}};
    addKeyword(query, keyword);
    if (!status.isEmpty())
        query.append({u"status"_s, status});
    if (!productId.isEmpty())
        query.append({u"product_id"_s, productId});
    if (!vpn.isEmpty())
        query.append({u"vpn"_s, vpn});
    // list is the only public call that passes via on; every other call uses the stored
    // configuration.
    QCoro::Task<QJsonObject> request = call(QString::fromLatin1(API::CardKeyPaths::kList), std::move(query),
                                            std::nullopt, std::move(via));
    const QJsonObject reply = co_await std::move(request);
    ListPage out;
    // When objectArray yields nothing, items stays empty, and the page still returns total and
    // stats.
    if (const std::optional<QJsonArray> items = RecordJson::objectArray(reply.value("items"_L1))) {
        out.items.reserve(items->size());
        for (const QJsonValue &v : *items)
            out.items.append(CardKey::fromJson(v.toObject()));
    }
    out.total = PJ::integer(reply.value("total"_L1));
    out.stats = CardKeyStats::fromJson(reply.value("stats"_L1).toObject());
    co_return out;
}

QCoro::Task<CardKey> detail(QString code)
{
    QCoro::Task<QJsonObject> request = call(QString::fromLatin1(API::CardKeyPaths::kDetail),
                                            CardKeyQuery{{u"code"_s, code}}, std::nullopt, std::nullopt);
    const QJsonObject reply = co_await std::move(request);
    const QJsonValue item = reply.value("item"_L1);
    // A success reply without an item object counts as a missing key.
    if (!item.isObject())
        throw APIError(u"卡密不存在"_s);
    co_return CardKey::fromJson(item.toObject());
}

QCoro::Task<std::optional<CardKey>> lookup(QString code)
{
    QCoro::Task<QJsonObject> request = call(QString::fromLatin1(API::CardKeyPaths::kDetail),
                                            CardKeyQuery{{u"code"_s, code}}, std::nullopt, std::nullopt, true);
    const QJsonObject reply = co_await std::move(request);
    const QJsonValue item = reply.value("item"_L1);
    if (!item.isObject())
        co_return std::nullopt;
    co_return CardKey::fromJson(item.toObject());
}

QCoro::Task<QString> vpnKick(QString code)
{
    QJsonObject body{{u"code"_s, code}};
    QCoro::Task<QJsonObject> request = call(QString::fromLatin1(API::CardKeyPaths::kVPNKick), {}, std::move(body), std::nullopt);
    const QJsonObject reply = co_await std::move(request);
    co_return PJ::str(reply.value("message"_L1));
}

QCoro::Task<UpdateResult> update(QString code, QString action, QJsonObject extra)
{
    QJsonObject body{{u"code"_s, code}, {u"action"_s, action}};
    // Extra keys are inserted after code and action, so an extra entry with the same key replaces
    // them.
    for (auto it = extra.constBegin(); it != extra.constEnd(); ++it)
        body.insert(it.key(), it.value());
    QJsonObject reply;
    try {
        QCoro::Task<QJsonObject> request = call(QString::fromLatin1(API::CardKeyPaths::kUpdate), {}, std::move(body), std::nullopt);
        reply = co_await std::move(request);
    } catch (const APIError &e) {
        // Only the channel and product actions get an upgrade message for this reply text; every
        // other failure is rethrown unchanged.
        if (e.message.contains("unsupported action"_L1)) {
            if (action == u"channel")
                throw APIError(u"卡密系统版本过低，还不支持在这里切换通道，请先升级卡密系统"_s);
            if (action == u"product" || action == u"extra_product")
                throw APIError(u"卡密系统版本过低，还不支持在这里设置产品，请先升级卡密系统"_s);
        }
        throw;
    }
    UpdateResult out;
    out.message = PJ::str(reply.value("message"_L1));
    if (const QJsonValue item = reply.value("item"_L1); item.isObject())
        out.item = CardKey::fromJson(item.toObject());
    // deleted is false when the field is absent or unreadable.
    out.deleted = PJ::boolean(reply.value("deleted"_L1), false);
    co_return out;
}

QCoro::Task<CardKeyOptions> options()
{
    QCoro::Task<QJsonObject> request = call(QString::fromLatin1(API::CardKeyPaths::kProducts), {}, std::nullopt, std::nullopt);
    const QJsonObject reply = co_await std::move(request);
    co_return CardKeyOptions::fromJson(reply);
}

QCoro::Task<QStringList> generate(QString productId, int count, QString note, std::optional<QString> channelId,
                                  std::optional<QString> extraProductId, std::optional<int> durationHours,
                                  std::optional<int> freeRenewals, QString prefix)
{
    // num is sent as a JSON number, and format asks for the codes as a JSON list.
    QJsonObject body{{u"id"_s, productId}, {u"num"_s, count}, {u"format"_s, u"json"_s}};
    if (!note.isEmpty())
        body.insert(u"note"_s, note);
    if (!prefix.isEmpty())
        body.insert(u"prefix"_s, prefix);
    if (channelId && !channelId->isEmpty())
        body.insert(u"channel_id"_s, *channelId);
    if (extraProductId && !extraProductId->isEmpty())
        body.insert(u"extra_product_id"_s, *extraProductId);
    // Duration is sent as hours with an 'h' suffix (48 becomes "48h"), and free renewals as
    // decimal text rather than a number.
    if (durationHours)
        body.insert(u"duration"_s, QString::number(*durationHours) + u'h');
    if (freeRenewals)
        body.insert(u"free_renewals"_s, QString::number(*freeRenewals));
    QCoro::Task<QJsonObject> request = call(QString::fromLatin1(API::CardKeyPaths::kGenerate), {}, std::move(body), std::nullopt);
    const QJsonObject reply = co_await std::move(request);
    co_return cardKeyTextItems(reply.value("items"_L1));
}

QCoro::Task<BatchResult> batch(QStringList codes, QString action, QJsonObject extra)
{
    QJsonObject body{{u"codes"_s, QJsonArray::fromStringList(codes)}, {u"action"_s, action}};
    for (auto it = extra.constBegin(); it != extra.constEnd(); ++it)
        body.insert(it.key(), it.value());
    QCoro::Task<QJsonObject> request = call(QString::fromLatin1(API::CardKeyPaths::kBatch), {}, std::move(body), std::nullopt);
    const QJsonObject reply = co_await std::move(request);
    co_return CardKeyBatchResult::fromJson(reply);
}

QCoro::Task<AllCodes> allCodes(QString keyword, QString status)
{
    // ids_only asks for codes alone, and no page or page size is sent.
    CardKeyQuery query{{u"ids_only"_s, u"1"_s}};
    addKeyword(query, keyword);
    if (!status.isEmpty())
        query.append({u"status"_s, status});
    QCoro::Task<QJsonObject> request = call(QString::fromLatin1(API::CardKeyPaths::kList), std::move(query),
                                            std::nullopt, std::nullopt);
    const QJsonObject reply = co_await std::move(request);
    AllCodes out;
    out.codes = cardKeyTextItems(reply.value("codes"_L1));
    out.truncated = PJ::boolean(reply.value("truncated"_L1), false);
    // A missing limit, or one of zero or less, leaves limit empty.
    if (const qint64 limit = PJ::integer(reply.value("limit"_L1)); limit > 0)
        out.limit = qsizetype(limit);
    co_return out;
}

QCoro::Task<Sessions> vpnSessions()
{
    QCoro::Task<QJsonObject> request = call(QString::fromLatin1(API::CardKeyPaths::kVPNSessions), {}, std::nullopt, std::nullopt);
    const QJsonObject reply = co_await std::move(request);
    Sessions out;
    // Without an array of session objects, rows stays empty and the totals are still read.
    if (const std::optional<QJsonArray> sessions = RecordJson::objectArray(reply.value("sessions"_L1))) {
        out.rows.reserve(sessions->size());
        for (const QJsonValue &v : *sessions)
            out.rows.append(VPNSession::fromJson(v.toObject()));
    }
    out.totalIn = PJ::dbl(reply.value("total_rate_in_bps"_L1));
    out.totalOut = PJ::dbl(reply.value("total_rate_out_bps"_L1));
    co_return out;
}

} // namespace CardKeyAPI
