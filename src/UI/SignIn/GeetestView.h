#pragma once

#include "Core/Services/AuthServices.h"

#include <QJsonValue>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWidget>

class QLabel;

// The captcha page: the provider's published browser client in a web view,
// opened at once, handing back the three values the server needs, or an
// error text. The parameters enter the page as one JSON object (with "<", ">",
// "&", U+2028 and U+2029 escaped), never as raw script text; the web view only
// navigates to the provider's script host, opens no new windows and listens
// to one channel object, whose messages must be objects of the expected shape.
//
// The web engine is loaded when the first GeetestView is created (a library
// of its own, see CaptchaWebApi.h), never at start-up.
class GeetestView : public QWidget
{
    Q_OBJECT

public:
    // Where the provider's client script comes from (and the page's address).
    static QUrl defaultScriptBase();
    static inline const QString kScriptPath = QStringLiteral("/static/tools/gt.js");

    // A message from the page, read.
    struct Outcome
    {
        enum Kind { Nothing, Result, Error };
        Kind kind = Nothing;
        GeetestResult result;
        QString error;
    };

    GeetestView(const GeetestParams &params, QWidget *parent = nullptr, const QUrl &scriptBase = defaultScriptBase());

    // The web view (null when the engine could not be loaded).
    QWidget *webView() const { return m_web; }

    // The page around the provider's client.
    static QString html(const GeetestParams &params, const QUrl &scriptBase);
    // The configuration object as script text, safe inside a <script> element.
    static QString configJson(const GeetestParams &params);
    // A JSON text with the characters that could end a script element or a
    // script line ("<", ">", "&", U+2028, U+2029) written as \u escapes.
    static QString escapeForScript(const QString &json);
    // What a posted body means: an object with "ok" true and three texts is a
    // result; any other object an error ("message" when it is a text, else
    // "验证失败"); anything that is not an object is nothing.
    static Outcome dispatch(const QJsonValue &body);
    // Only the script host's own pages (same scheme, host and port) in the
    // main frame; frames inside it over the same scheme.
    static bool allowsNavigation(const QUrl &url, const QUrl &scriptBase, bool mainFrame);

    // Handles one posted body (the web view calls it).
    void receive(const QJsonValue &body);

Q_SIGNALS:
    void result(const GeetestResult &result);
    void error(const QString &message);

private:
    QPointer<QWidget> m_web;
    QLabel *m_hint = nullptr;
};
