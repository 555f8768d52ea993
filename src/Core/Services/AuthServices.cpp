/*
 * Sends the sign-in requests that go out without a session: public settings, captcha registration
 * and check, and the login. postJson and get both use sendPublic with the JSON content type and
 * signInTimeout, so every request here shares the same wait limit. Public settings are read into a
 * flat text map, and captchaRequired turns its one flag into a yes or no. The two captcha-setting
 * queries differ only in which errors they let through. Replies are decoded with APIClient::decode
 * into the reply types declared alongside.
 */
#include "Core/Services/AuthServices.h"

#include "Core/APIClient.h"
#include "Core/APIEnvelopes.h"
#include "Core/APIError.h"
#include "Core/Services/JsonReply.h"
#include "Models/Lenient.h"

#include <QJsonDocument>

using namespace Qt::StringLiterals;

namespace {

// The public settings reply: a flat map of texts.
struct PublicSettings
{
    // Key to text; a key the server omitted is simply absent, which captchaRequired treats like an
    // empty value.
    QMap<QString, QString> values;

    // Copies every top-level key, whatever its JSON type, so the map never loses a key even when
    // its value reads as empty text.
    static PublicSettings fromJson(const QJsonObject &obj)
    {
        PublicSettings s;
        for (auto it = obj.begin(); it != obj.end(); ++it)
            s.values.insert(it.key(), Lenient::str(it.value()));
        return s;
    }
};

QCoro::Task<QByteArray> postJson(QString path, QJsonObject body, CancelToken cancel)
{
    // The body is serialized compactly here; the caller's cancel token and the shared
    // signInTimeout are passed on unchanged.
    co_return co_await API::c().sendPublic(HTTPMethod::POST, std::move(path),
                                           QJsonDocument(body).toJson(QJsonDocument::Compact),
                                           JsonReply::kJsonType, std::move(cancel), API::signInTimeout);
}

QCoro::Task<QByteArray> get(QString path, CancelToken cancel)
{
    co_return co_await API::c().sendPublic(HTTPMethod::GET, std::move(path), std::nullopt,
                                           JsonReply::kJsonType, std::move(cancel), API::signInTimeout);
}

// A missing or empty flag means a captcha is required. Examples: "TRUE" and "1" give true, "0",
// "false" and "yes" give false. The value is lowercased but not trimmed, so " 1" also gives false.
bool captchaRequired(const QMap<QString, QString> &settings)
{
    const QString value = settings.value(u"login_captcha_enabled"_s);
    if (value.isEmpty())
        return true;
    const QString lowered = value.toLower();
    return lowered == "true"_L1 || lowered == "1"_L1;
}

} // namespace

// None of these requests needs a session: they go out without the bearer.

LoginResult LoginResult::fromJson(const QJsonObject &obj)
{
    LoginResult r;
    // "success" and "is_admin" default to false when absent, so a reply without them reads as a
    // refused, non-admin login.
    r.success = Lenient::boolean(obj, u"success", false);
    r.message = Lenient::str(obj, u"message");
    r.token = Lenient::str(obj, u"token");
    r.refreshToken = Lenient::str(obj, u"refresh_token");
    r.username = Lenient::str(obj, u"username");
    r.isAdmin = Lenient::boolean(obj, u"is_admin", false);
    return r;
}

GeetestParams GeetestParams::fromJson(const QJsonObject &obj)
{
    GeetestParams p;
    p.ok = Lenient::boolean(obj, u"success", false);
    p.message = Lenient::str(obj, u"message");
    const QJsonValue dataValue = obj.value("data"_L1);
    if (dataValue.isObject()) {
        const QJsonObject data = dataValue.toObject();
        p.gt = Lenient::str(data, u"gt");
        p.challenge = Lenient::str(data, u"challenge");
        // A missing "data" "success" defaults to 1, so only an explicit 0 marks the captcha
        // offline; without a "data" object gt and challenge stay empty and both flags keep their
        // defaults.
        p.offline = Lenient::integer(data, u"success", 1) == 0;
        p.newCaptcha = Lenient::boolean(data, u"new_captcha", true);
    }
    return p;
}

namespace API {

QCoro::Task<QMap<QString, QString>> publicSettings(CancelToken cancel)
{
    // Any request or decode failure propagates to the caller; only the two wrappers below turn it
    // into a result.
    const QByteArray reply = co_await get(u"/api/v1/system-settings/public"_s, std::move(cancel));
    co_return APIClient::decode<PublicSettings>(reply).values;
}

QCoro::Task<bool> loginCaptchaEnabled(CancelToken cancel)
{
    QMap<QString, QString> settings;
    // Catches everything, cancellation included, and answers true, so the sign-in screen always
    // shows a captcha when in doubt.
    try {
        settings = co_await publicSettings(std::move(cancel));
    } catch (...) {
        co_return true;
    }
    co_return captchaRequired(settings);
}

QCoro::Task<bool> loginCaptchaNeeded(CancelToken cancel)
{
    QMap<QString, QString> settings;
    try {
        settings = co_await publicSettings(std::move(cancel));
    } catch (const APIError &e) {
        // A server that does not answer at all will not answer the captcha
        // registration either: say so now instead of waiting a second time.
        if (e.unreachable || e.cancelled)
            throw;
        co_return true;
    } catch (...) {
        co_return true;
    }
    co_return captchaRequired(settings);
}

QCoro::Task<GeetestParams> geetestRegister(CancelToken cancel)
{
    const QByteArray reply = co_await get(u"/api/v1/geetest/register"_s, std::move(cancel));
    co_return APIClient::decode<GeetestParams>(reply);
}

QCoro::Task<bool> geetestValidate(GeetestResult result, CancelToken cancel)
{
    const QJsonObject body{
        {u"challenge"_s, result.challenge}, {u"validate"_s, result.validate}, {u"seccode"_s, result.seccode}};
    const QByteArray reply = co_await postJson(u"/api/v1/geetest/validate"_s, body, std::move(cancel));
    const BasicResponse response = APIClient::decode<BasicResponse>(reply);
    // A reply without a true "success" throws; the function never reaches co_return with false.
    if (!response.success)
        throw APIError(response.message.isEmpty() ? u"验证失败"_s : response.message);
    co_return true;
}

QCoro::Task<LoginResult> login(QString username, QString password, std::optional<GeetestResult> geetest,
                               CancelToken cancel)
{
    QJsonObject body{{u"username"_s, username}, {u"password"_s, password}};
    // Without a solved captcha the body holds only username and password; with one, its three
    // values are added under "geetest_"-prefixed keys.
    if (geetest) {
        body.insert(u"geetest_challenge"_s, geetest->challenge);
        body.insert(u"geetest_validate"_s, geetest->validate);
        body.insert(u"geetest_seccode"_s, geetest->seccode);
    }
    const QByteArray reply = co_await postJson(u"/api/v1/auth/login"_s, body, std::move(cancel));
    // No success check here: a refused login comes back as a LoginResult for the caller to
    // inspect.
    co_return APIClient::decode<LoginResult>(reply);
}

} // namespace API
