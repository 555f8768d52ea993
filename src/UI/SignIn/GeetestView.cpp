/*
 * Puts the captcha provider's browser client in a web view made by the on-demand factory and turns
 * what the page posts into result or error signals. The constructor builds the page from the
 * parameters, limits navigation through allowsNavigation and hands each channel message to
 * receive, which reads it through dispatch. When the factory or the view cannot be made, a label
 * takes the view's place and error is emitted on the next turn of the event loop.
 */
#include "UI/SignIn/GeetestView.h"

#include "UI/Look/PlainText.h"
#include "UI/SignIn/CaptchaWebLoader.h"
#include "UI/SignIn/WebCaptcha/CaptchaWebApi.h"
#include "Platform/Appearance.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// One text as a JSON string literal.
QString jsonString(const QString &text)
{
    // QJsonDocument writes only arrays and objects, so the text goes in a one-element array and
    // the brackets are cut off, leaving just the quoted literal: a"b becomes ["a\"b"], then
    // "a\"b".
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    const QString inner = QString::fromUtf8(array);
    return inner.mid(1, inner.size() - 2);
}

QString jsonBool(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

QUrl GeetestView::defaultScriptBase()
{
    return QUrl(QStringLiteral("https://static.geetest.com"));
}

GeetestView::GeetestView(const GeetestParams &params, QWidget *parent, const QUrl &scriptBase)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    QString loadError;
    // The library is loaded by the first view only; later views get the cached factory.
    const CaptchaWebFactory factory = CaptchaWebLoader::factory(&loadError);
    if (factory) {
        CaptchaWebOptions options;
        options.html = html(params, scriptBase);
        options.baseUrl = scriptBase;
        options.allowNavigation = [scriptBase](const QUrl &url, bool mainFrame) {
            return allowsNavigation(url, scriptBase, mainFrame);
        };
        // The callback is handed to the library, so it checks that this view still exists before
        // calling receive.
        QPointer<GeetestView> self(this);
        options.onMessage = [self](const QJsonValue &body) {
            if (self)
                self->receive(body);
        };
        // The factory can still return null, which falls through to the label below.
        m_web = factory(options, this);
    }
    if (m_web) {
        layout->addWidget(m_web);
        return;
    }
    // Without the web engine the captcha cannot run: say so in the sheet and
    // hand the caller the provider's load failure text.
    m_hint = new QLabel(QStringLiteral("验证加载失败"), this);
    m_hint->setAlignment(Qt::AlignCenter);
    m_hint->setToolTip(PlainText::toolTip(loadError));
    layout->addWidget(m_hint);
    // Deferred because the caller can only connect to error after the constructor returns; an emit
    // from here would reach no one.
    QTimer::singleShot(0, this, [this] { Q_EMIT error(QStringLiteral("验证加载失败")); });
}

QString GeetestView::escapeForScript(const QString &json)
{
    QString out;
    out.reserve(json.size() + 16);
    for (const QChar c : json) {
        switch (c.unicode()) {
        case u'<':
            out += QStringLiteral("\\u003c");
            break;
        case u'>':
            out += QStringLiteral("\\u003e");
            break;
        case u'&':
            out += QStringLiteral("\\u0026");
            break;
        case 0x2028:
            out += QStringLiteral("\\u2028");
            break;
        case 0x2029:
            out += QStringLiteral("\\u2029");
            break;
        default:
            out += c;
        }
    }
    return out;
}

QString GeetestView::configJson(const GeetestParams &params)
{
    // Written key by key to keep the provider's documented order.
    const QString json = QStringLiteral("{\"gt\":%1,\"challenge\":%2,\"offline\":%3,\"new_captcha\":%4,"
                                        "\"product\":\"bind\",\"width\":\"100%\",\"lang\":\"zh-cn\"}")
                             .arg(jsonString(params.gt), jsonString(params.challenge), jsonBool(params.offline),
                                  jsonBool(params.newCaptcha));
    return escapeForScript(json);
}

QString GeetestView::html(const GeetestParams &params, const QUrl &scriptBase)
{
    QUrl script = scriptBase;
    // Keeps the base's scheme, host and port and replaces any path it had.
    script.setPath(kScriptPath);
    // The script address comes from our own configuration, but it goes
    // through the same encoder as the data.
    const QString scriptSrc = script.toString(QUrl::FullyEncoded).toHtmlEscaped();
    // The page queues posts until the web channel is ready, polls every 100 ms for the provider's
    // init function, asks for verification once ready, and posts the three values on success or an
    // error object on error, close or a ten-second timeout. The multi-argument arg fills all three
    // places in one pass, so the "100%" in the config is not read as a placeholder.
    return QStringLiteral(
               "<!DOCTYPE html><html><head><meta charset=\"utf-8\">"
               "<meta name=\"viewport\" content=\"width=device-width,initial-scale=1\">"
               "<style>body{margin:0;display:flex;align-items:center;justify-content:center;height:100vh;"
               "font-family:-apple-system,system-ui,sans-serif}#hint{color:#888;font-size:14px}</style>"
               "<script src=\"%1\"></script></head><body><div id=\"hint\">加载验证中…</div><script>\n"
               "(function(){\n"
               "var bridge=null,queue=[];\n"
               "function post(o){if(bridge){bridge.post(o);}else{queue.push(o);}}\n"
               "if(window.QWebChannel&&window.qt&&qt.webChannelTransport){\n"
               "new QWebChannel(qt.webChannelTransport,function(ch){bridge=ch.objects.%2;"
               "var q=queue;queue=[];q.forEach(function(o){bridge.post(o);});});}\n"
               "var config=%3;\n"
               "var timer=setInterval(function(){\n"
               "if(!window.initGeetest){return;}\n"
               "clearInterval(timer);\n"
               "window.initGeetest(config,function(c){\n"
               "c.onReady(function(){c.verify();});\n"
               "c.onSuccess(function(){var r=c.getValidate();if(r){post({ok:true,challenge:r.geetest_challenge,"
               "validate:r.geetest_validate,seccode:r.geetest_seccode});}});\n"
               "c.onError(function(){post({ok:false,message:\"\\u9a8c\\u8bc1\\u52a0\\u8f7d\\u5931\\u8d25\"});});\n"
               "c.onClose(function(){post({ok:false,message:\"\\u5df2\\u53d6\\u6d88\\u9a8c\\u8bc1\"});});\n"
               "});\n"
               "},100);\n"
               "setTimeout(function(){if(!window.initGeetest){"
               "post({ok:false,message:\"\\u9a8c\\u8bc1\\u811a\\u672c\\u52a0\\u8f7d\\u8d85\\u65f6\"});}},10000);\n"
               "})();\n"
               "</script></body></html>")
        .arg(scriptSrc, QString::fromLatin1(kCaptchaChannelObject), configJson(params));
}

GeetestView::Outcome GeetestView::dispatch(const QJsonValue &body)
{
    Outcome outcome;
    if (!body.isObject())
        return outcome;
    const QJsonObject obj = body.toObject();
    const QJsonValue ok = obj.value(QLatin1String("ok"));
    const QJsonValue challenge = obj.value(QLatin1String("challenge"));
    const QJsonValue validate = obj.value(QLatin1String("validate"));
    const QJsonValue seccode = obj.value(QLatin1String("seccode"));
    // "ok" must be a JSON boolean: {"ok":1,…} and a result missing any of the three texts both
    // become errors.
    if (ok.isBool() && ok.toBool() && challenge.isString() && validate.isString() && seccode.isString()) {
        outcome.kind = Outcome::Result;
        outcome.result = GeetestResult{challenge.toString(), validate.toString(), seccode.toString()};
        return outcome;
    }
    const QJsonValue message = obj.value(QLatin1String("message"));
    outcome.kind = Outcome::Error;
    // A body that is not an object was already dropped as Nothing above; every object ends up as a
    // result or an error.
    outcome.error = message.isString() ? message.toString() : QStringLiteral("验证失败");
    return outcome;
}

bool GeetestView::allowsNavigation(const QUrl &url, const QUrl &scriptBase, bool mainFrame)
{
    if (!url.isValid())
        return false;
    // Frames inside the page may start empty before they load the provider's
    // content.
    if (!mainFrame && url.scheme() == QLatin1String("about"))
        return url.path() == QLatin1String("blank") || url.path() == QLatin1String("srcdoc");
    if (url.scheme() != scriptBase.scheme())
        return false;
    if (!mainFrame)
        return true;
    // port(-1) compares the written ports, so both addresses must omit the port or name the same
    // one.
    return url.host() == scriptBase.host() && url.port(-1) == scriptBase.port(-1) && url.userInfo().isEmpty();
}

void GeetestView::receive(const QJsonValue &body)
{
    const Outcome outcome = dispatch(body);
    switch (outcome.kind) {
    // Non-object bodies are ignored without a signal.
    case Outcome::Nothing:
        break;
    case Outcome::Result:
        Q_EMIT result(outcome.result);
        break;
    case Outcome::Error:
        Q_EMIT error(outcome.error);
        break;
    }
}

#include "moc_GeetestView.cpp"
