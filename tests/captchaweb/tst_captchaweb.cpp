#include "UI/SignIn/CaptchaWebLoader.h"
#include "UI/SignIn/GeetestView.h"

#include "FakeServer.h"
#include "TestRegistry.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

// The web engine runs Chromium inside this test program. Chromium deletes
// some objects through a base of another size, which AddressSanitizer
// reports; only this program (not the application's own tests) lets that
// one check go.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char *__asan_default_options()
{
    return "new_delete_type_mismatch=0";
}
#endif

namespace {

GeetestParams params(const QString &gt, const QString &challenge)
{
    GeetestParams p;
    p.ok = true;
    p.gt = gt;
    p.challenge = challenge;
    return p;
}

// A stand-in for the provider's client: it becomes ready at once, "solves"
// the challenge when verify() is called and hands back values built from the
// configuration it was given.
const QByteArray kStandInScript = R"JS(
window.initGeetest = function (config, callback) {
  var handlers = {};
  var c = {
    onReady: function (f) { handlers.ready = f; return c; },
    onSuccess: function (f) { handlers.success = f; return c; },
    onError: function (f) { handlers.error = f; return c; },
    onClose: function (f) { handlers.close = f; return c; },
    verify: function () { setTimeout(function () { handlers.success(); }, 0); },
    getValidate: function () {
      return { geetest_challenge: config.challenge, geetest_validate: "v:" + config.gt,
               geetest_seccode: "s:" + config.offline + ":" + config.new_captcha + ":" + config.product };
    }
  };
  callback(c);
  setTimeout(function () { handlers.ready(); }, 0);
};
)JS";

} // namespace

class TestCaptchaWeb : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The whole road through the web engine: the page loads a local stand-in
    // of the provider's client, which posts its result through the channel.
    void webPagePostsTheResult()
    {
        // Root needs these for Chromium's sandbox; offscreen has no GPU.
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu --disable-dev-shm-usage");
        QString loadError;
        if (!CaptchaWebLoader::factory(&loadError))
            QSKIP(qPrintable(u"the captcha web library cannot be loaded here: "_s + loadError));

        FakeServer server;
        QVERIFY(server.listen());
        server.route(u"GET"_s, GeetestView::kScriptPath,
                     FakeServer::Response::text(kStandInScript, 200, "application/javascript"));
        const QUrl base(server.baseUrl());
        const QString challenge = u"chal\"lenge</script>"_s;
        GeetestView view(params(u"g\"t"_s, challenge), nullptr, base);
        QVERIFY(view.webView());
        QSignalSpy results(&view, &GeetestView::result);
        QSignalSpy errors(&view, &GeetestView::error);
        view.resize(400, 400);
        view.show();
        if (!results.wait(60000) && results.isEmpty()) {
            if (server.requestCount(GeetestView::kScriptPath) == 0 && errors.isEmpty())
                QSKIP("the web engine did not start here (no page was loaded)");
            QFAIL(qPrintable(u"no result; errors: "_s + (errors.isEmpty() ? QString() : errors.first().first().toString())));
        }
        const auto result = results.first().first().value<GeetestResult>();
        QCOMPARE(result.challenge, challenge);
        QCOMPARE(result.validate, u"v:g\"t"_s);
        QCOMPARE(result.seccode, u"s:false:true:bind"_s);
        QVERIFY(errors.isEmpty());
    }
};

VELMORA_TEST(TestCaptchaWeb)
#include "tst_captchaweb.moc"
