// The factory the application resolves after loading this library.

#include "UI/SignIn/WebCaptcha/CaptchaBridge.h"
#include "UI/SignIn/WebCaptcha/CaptchaWebApi.h"
#include "UI/SignIn/WebCaptcha/CaptchaWebPage.h"

#include <QFile>
#include <QWebChannel>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace {

// The web channel's client script, as Qt WebChannel ships it.
QString channelScript()
{
    QFile file(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

} // namespace

extern "C" Q_DECL_EXPORT QWidget *velmoraCreateCaptchaWeb(const CaptchaWebOptions &options, QWidget *parent)
{
    auto *view = new QWebEngineView(parent);
    auto *page = new CaptchaWebPage(options.allowNavigation, view);
    page->setBackgroundColor(Qt::transparent);

    QWebEngineSettings *settings = page->settings();
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);

    QWebEngineScript channel;
    channel.setName(QStringLiteral("qwebchannel"));
    channel.setSourceCode(channelScript());
    channel.setInjectionPoint(QWebEngineScript::DocumentCreation);
    channel.setWorldId(QWebEngineScript::MainWorld);
    channel.setRunsOnSubFrames(false);
    page->scripts().insert(channel);

    auto *webChannel = new QWebChannel(page);
    webChannel->registerObject(QString::fromLatin1(kCaptchaChannelObject),
                               new CaptchaBridge(options.onMessage, webChannel));
    page->setWebChannel(webChannel, QWebEngineScript::MainWorld);

    view->setPage(page);
    view->setContextMenuPolicy(Qt::NoContextMenu);
    page->load(options.html, options.baseUrl);
    return view;
}
