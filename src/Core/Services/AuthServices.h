#pragma once

#include "Core/CancelToken.h"

#include <QJsonObject>
#include <QMap>
#include <QString>

#include <QCoroTask>

#include <chrono>
#include <optional>

// Signing in to the server: its public settings (is a captcha required?), the
// captcha registration and check, and the login itself. None needs a token.

// The login reply, read leniently from the whole reply object.
struct LoginResult
{
    bool success = false;
    QString message;
    QString token;
    QString refreshToken;
    QString username;
    bool isAdmin = false;

    static LoginResult fromJson(const QJsonObject &obj);
    friend bool operator==(const LoginResult &, const LoginResult &) = default;
};

// The captcha registration reply.
struct GeetestParams
{
    bool ok = false;          // top-level "success"
    QString message;          // top-level "message"
    QString gt;               // "data" "gt"
    QString challenge;        // "data" "challenge"
    bool offline = false;     // "data" "success" reads as 0
    bool newCaptcha = true;   // "data" "new_captcha"

    static GeetestParams fromJson(const QJsonObject &obj);
    friend bool operator==(const GeetestParams &, const GeetestParams &) = default;
};

// What the captcha page hands back once the operator solved the captcha.
struct GeetestResult
{
    QString challenge;
    QString validate;
    QString seccode;
    friend bool operator==(const GeetestResult &, const GeetestResult &) = default;
};

namespace API {

// Every top-level key of the reply with its value as lenient text (true,
// false, null, objects and arrays read as the empty text).
QCoro::Task<QMap<QString, QString>> publicSettings(CancelToken cancel = {});

// True unless the public settings say "login_captcha_enabled" is a non-empty
// text other than "true" or "1" (any letter case). Never fails: every error
// means a captcha is required.
QCoro::Task<bool> loginCaptchaEnabled(CancelToken cancel = {});
// The same, except that a request that got no answer at all (the server
// unreachable or silent) or was cancelled throws its APIError: the sign-in
// stops there instead of waiting for the captcha registration as well.
QCoro::Task<bool> loginCaptchaNeeded(CancelToken cancel = {});

// How long every sign-in request waits for an answer before it fails with
// "网络错误：请求超时" (tests shorten it).
inline std::chrono::milliseconds signInTimeout{60'000};

// Returned as decoded, also when `ok` is false; the sign-in screen decides.
QCoro::Task<GeetestParams> geetestRegister(CancelToken cancel = {});

// True when the server accepted the solved captcha; a refusal throws the
// server's message or "验证失败" (never returns false).
QCoro::Task<bool> geetestValidate(GeetestResult result, CancelToken cancel = {});

// A refused login is returned as data (`success` false with the server's
// message); only request errors throw.
QCoro::Task<LoginResult> login(QString username, QString password, std::optional<GeetestResult> geetest,
                               CancelToken cancel = {});

} // namespace API
