#pragma once

#include "Core/APIError.h"
#include "Core/CancelToken.h"

#include <QByteArray>
#include <QFuture>
#include <QPromise>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <chrono>
#include <concepts>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;

// The four request methods the server knows; no other is ever sent.
enum class HTTPMethod { GET, POST, PUT, DELETE };
QByteArray wireName(HTTPMethod method);

// Query map of a request: entries without a value are left out of the address.
// Names are sent sorted; every name and value is fully percent-encoded.
//   APIClient::Query q{{"page", QString::number(page)}, {"status", filter}};  // filter: std::optional<QString>
using Query = QMap<QString, std::optional<QString>>;

// The device headers every request carries ("X-Platform", "X-Device-Name",
// "X-App-Version").
namespace DeviceInfo {
QString version();
// The computer's name with only Unicode letters, marks and digits kept; every
// other character becomes %XX per UTF-8 byte ("Mac" when the system reports
// none).
QByteArray encodedDeviceName(const QString &hostName);
// The encoded pretty host name of the desktop, else the host name (asked once).
QByteArray deviceName();
void apply(QNetworkRequest &request);
} // namespace DeviceInfo

// One file of a multipart upload.
struct UploadFile
{
    QString name;     // the file name sent in the form
    QString mime;     // its content type
    QByteArray data;
};

// A multipart/form-data body: "Boundary-" + a new upper-case UUID. Field and
// file names have '"', CR and LF written as %22, %0D and %0A, so a name can
// never end its quoted string or add a header line.
class MultipartForm
{
public:
    MultipartForm();
    explicit MultipartForm(QString boundary);

    void addField(const QString &name, const QString &value);
    void addFile(const QString &field, const UploadFile &file);

    QString boundary() const { return m_boundary; }
    QString contentType() const;
    // The body with its closing line.
    QByteArray body() const;
    // The same, handed over without a copy; the form is empty afterwards.
    QByteArray takeBody();

    static QByteArray escapeName(const QString &name);

private:
    QString m_boundary;
    QByteArray m_parts;
};

// The one HTTP client of the operator's server (one QNetworkAccessManager on
// the GUI thread; every call starts and resumes there).
//
// An endpoint is a free coroutine in `namespace API` that takes its
// parameters by value, builds its path with RequestPath, calls the client and
// reads the reply with one of the envelope helpers (APIEnvelopes.h):
//
//   QCoro::Task<QList<QuickPhrase>> API::quickPhrases(CancelToken cancel)
//   {
//       const QByteArray bytes = co_await APIClient::shared().send(
//           HTTPMethod::GET, u"/api/v1/quick-phrases"_s, {}, {}, {}, {}, cancel);
//       co_return APIClient::decode<DataList<QuickPhrase>>(bytes).data;
//   }
//
//   QCoro::Task<void> API::deletePhrase(QString id)
//   {
//       co_await API::ok(HTTPMethod::DELETE, u"/api/v1/quick-phrases/"_s + RequestPath::segment(id),
//                        std::nullopt, u"删除失败"_s);
//   }
//
// Every failure is an APIError. A 401 to a request that carried the bearer
// runs one token refresh shared by all waiting requests and repeats the
// request once; when that does not help the session is logged out.
class APIClient : public QObject
{
    Q_OBJECT

public:
    static APIClient &shared();
    // Ends the network work of the shared client, when one was made: every
    // request still under way is aborted (its caller sees the failure), and
    // the network manager, with its connections and its HTTP thread, is
    // deleted and replaced by an idle one. For the end of a process that
    // checks for leaks (the tests' main): nothing of the client's network is
    // left running or waiting to be deleted then.
    static void endShared();

    static constexpr std::chrono::milliseconds kDefaultTimeout{60'000};
    static constexpr std::chrono::milliseconds kUploadTimeout{300'000};
    static constexpr std::chrono::milliseconds kLogoutTimeout{8'000};
    // The failure of a redirect away from the server, followed by the address.
    static inline const QString kRedirectRefused =
        QStringLiteral("服务器把请求重定向到了其他地址，为保护登录信息已拒绝：");

    // The body of a 2xx reply (possibly empty), or an APIError:
    // "请先填写服务器地址", "地址无效", "网络错误：…" (cancelled only when the
    // caller's token aborted it), a refused redirect to another address
    // (kRedirectRefused and the address; redirects are followed only within
    // the server's own scheme, host and port), "登录已过期，请重新登录" (after
    // logging out), the reply's "detail" or "message" text, or
    // "请求失败（<status>）".
    // `contentType` is applied only together with a body; `timeout` defaults
    // to 60 s (it is an idle time-out: no data for that long fails the request).
    QCoro::Task<QByteArray> send(HTTPMethod method, QString path, Query query = {},
                                 std::optional<QByteArray> body = std::nullopt,
                                 QString contentType = {},
                                 std::optional<std::chrono::milliseconds> timeout = std::nullopt,
                                 CancelToken cancel = {});

    // As `send` (no query, 60 s unless `timeout` says otherwise), for the
    // requests that need no session: sign-in, captcha and public settings. No
    // bearer is sent, so a 401 is an ordinary failure that neither refreshes
    // the token nor logs out.
    QCoro::Task<QByteArray> sendPublic(HTTPMethod method, QString path,
                                       std::optional<QByteArray> body = std::nullopt,
                                       QString contentType = {}, CancelToken cancel = {},
                                       std::optional<std::chrono::milliseconds> timeout = std::nullopt);

    // JSON object body (or none) with "application/json"; the answer parsed as
    // a JSON object or array, else APIError "数据解析失败".
    QCoro::Task<QJsonValue> jsonAny(HTTPMethod method, QString path,
                                    std::optional<QJsonObject> body = std::nullopt,
                                    CancelToken cancel = {});

    // POST of a multipart form with one part per file under `fileField`
    // (300 s); the answer must be a JSON object, else "数据解析失败". Each
    // file's bytes are let go as they are written into the body, so the
    // request holds one copy of them: the body being sent.
    QCoro::Task<QJsonObject> uploadMany(QString path, QString fileField, QList<UploadFile> files,
                                        CancelToken cancel = {});

    // Renews the token pair. True when a new pair was received and stored.
    // Never fails. Concurrent callers share one refresh request.
    QCoro::Task<bool> refreshAccessToken();

    // Ends `token` on the server (POST "/api/v1/auth/logout", 8 s, no device
    // headers); every outcome is ignored. Sent for every AuthStore logout.
    // Nobody waits for it: the request runs on until it ends, or until the
    // application quits (`settleLogouts`).
    void serverLogout(const QString &token);
    // Server logouts sent and not yet ended.
    int pendingLogouts() const { return int(m_logouts.size()); }
    // Gives the server logouts still under way up to `wait` to end, then
    // aborts the rest. Runs when the application quits, so that a logout
    // chosen just before quitting still reaches the server.
    void settleLogouts(std::chrono::milliseconds wait = kQuitLogoutWait);
    static constexpr std::chrono::milliseconds kQuitLogoutWait{2'000};

    // The server base address plus `path` (its own "?query" kept after the
    // sorted items of `query`). Throws "请先填写服务器地址" or "地址无效".
    static QUrl buildURL(const QString &path, const Query &query = {});

    // The "detail" text of a failed reply's JSON object, else its "message"
    // text, else none.
    static std::optional<QString> errorMessage(const QByteArray &body);

    // Decodes a reply into a record; failures give APIError
    // "数据解析失败：" + a description. A record type provides either
    //   static T fromJson(const QJsonObject &obj);   // lenient, never fails;
    //                                               // the reply must be an object
    // or, when it accepts other top-level shapes or can refuse a value,
    //   static std::optional<T> fromJsonValue(const QJsonValue &v, QString *error);
    // A large reply's record may offer `fromJsonBytes` beside them (read in
    // one pass without a parsed document); what it leaves goes the usual way.
    template<typename T>
    static T decode(const QByteArray &bytes);

    // Parses one JSON value (object or array at the top), or throws
    // "数据解析失败：" + the parser's description.
    static QJsonValue parseJson(const QByteArray &bytes);

    // For tests: how many token refreshes went out since start.
    int refreshCount() const { return m_refreshCount; }

    enum class RefreshOutcome { Refreshed, Failed, SessionEnded };

Q_SIGNALS:
    // A request got no answer at all (refused, unreachable, timed out); a
    // request the caller cancelled does not count.
    void serverUnreachable();
    // A request got an HTTP answer, whatever its status.
    void serverAnswered();

private:
    explicit APIClient(QObject *parent = nullptr);

    struct RawReply
    {
        int status = -1;            // -1: no HTTP response
        QByteArray body;
        QString errorString;        // our text of a failed connection
        QString detail;             // Qt's text of it
        bool cancelled = false;     // aborted through the caller's token
        bool timedOut = false;
        std::optional<QUrl> refusedRedirect; // a redirect away from the server, not followed
    };

    struct Call
    {
        HTTPMethod method = HTTPMethod::GET;
        QString path;
        Query query;
        std::optional<QByteArray> body;
        QString contentType;
        std::optional<std::chrono::milliseconds> timeout;
        CancelToken cancel;
        bool bearer = true;         // false: sent without the session's token
    };

    QCoro::Task<QByteArray> perform(Call call, bool retried);
    QCoro::Task<RawReply> execute(QNetworkRequest request, HTTPMethod method,
                                  std::optional<QByteArray> body, CancelToken cancel);
    QFuture<RefreshOutcome> sharedRefresh();
    QCoro::Task<void> runRefresh(std::shared_ptr<QPromise<RefreshOutcome>> promise);

    QNetworkAccessManager *m_nam = nullptr;
    QList<QNetworkReply *> m_logouts;
    std::optional<QFuture<RefreshOutcome>> m_refresh;
    int m_refreshCount = 0;
};

namespace APIDecode {
[[noreturn]] void fail(const QString &description);

template<typename T>
concept HasFromJsonValue = requires(const QJsonValue &v, QString *e) {
    { T::fromJsonValue(v, e) } -> std::same_as<std::optional<T>>;
};

// A record that can also be read straight from the reply's bytes, skipping
// the parsed document: `static std::optional<T> fromJsonBytes(const
// QByteArray &)`, none when it leaves the bytes to the parsed form.
template<typename T>
concept HasFromJsonBytes = requires(const QByteArray &bytes) {
    { T::fromJsonBytes(bytes) } -> std::same_as<std::optional<T>>;
};

template<typename T>
std::optional<T> value(const QJsonValue &v, QString *error)
{
    if constexpr (HasFromJsonValue<T>) {
        return T::fromJsonValue(v, error);
    } else {
        if (!v.isObject()) {
            if (error)
                *error = QStringLiteral("应为 JSON 对象");
            return std::nullopt;
        }
        return T::fromJson(v.toObject());
    }
}
} // namespace APIDecode

template<typename T>
T APIClient::decode(const QByteArray &bytes)
{
    if constexpr (APIDecode::HasFromJsonBytes<T>) {
        if (std::optional<T> read = T::fromJsonBytes(bytes))
            return std::move(*read);
    }
    const QJsonValue root = parseJson(bytes);
    QString error;
    std::optional<T> result = APIDecode::value<T>(root, &error);
    if (!result)
        APIDecode::fail(error.isEmpty() ? QStringLiteral("数据格式不符") : error);
    return std::move(*result);
}
