#pragma once

#include <QJsonValue>
#include <QString>
#include <QUrl>

#include <functional>

class QWidget;

// The seam between the application and the web engine. The captcha's web
// view lives in a library of its own (libvelmora_webcaptcha.so) that the
// application loads only when a captcha sheet opens: Qt WebEngine is large,
// and linking it into the application would load it at every start.
// Both sides use only Qt and standard types here.
struct CaptchaWebOptions
{
    // The page, loaded as text with `baseUrl` as its address.
    QString html;
    QUrl baseUrl;
    // Asked for every navigation of a frame; false refuses it.
    std::function<bool(const QUrl &url, bool mainFrame)> allowNavigation;
    // Every value the page posts through its one channel object.
    std::function<void(const QJsonValue &body)> onMessage;
};

using CaptchaWebFactory = QWidget *(*)(const CaptchaWebOptions &options, QWidget *parent);

// The name of the library's factory function (extern "C").
inline constexpr char kCaptchaWebFactorySymbol[] = "velmoraCreateCaptchaWeb";
// The library's file name, looked up next to the executable.
inline constexpr char kCaptchaWebLibrary[] = "libvelmora_webcaptcha.so";
// The name of the channel object the page posts to.
inline constexpr char kCaptchaChannelObject[] = "geetest";
