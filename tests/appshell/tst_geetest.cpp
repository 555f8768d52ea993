/*
 * Checks the captcha view's static helpers without loading a page. dispatch turns a JSON message
 * from the page into an Outcome, configJson and html build the page that loads the provider's
 * script, and allowsNavigation decides which URLs the embedded view may open. Each data function
 * fills a table for the slot of the same name, and that slot compares the helper's return value
 * against the row's expected columns.
 */
#include "UI/SignIn/GeetestView.h"

#include "TestRegistry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace Qt::StringLiterals;

// Registers Outcome::Kind as a metatype so addColumn and QFETCH can use it as a column type.
Q_DECLARE_METATYPE(GeetestView::Outcome::Kind)

namespace {

// Builds parameters already marked ok. offline defaults to false and newCaptcha to true, so the
// config test passes both flipped to see them change in the output.
GeetestParams params(const QString &gt, const QString &challenge, bool offline = false, bool newCaptcha = true)
{
    GeetestParams p;
    p.ok = true;
    p.gt = gt;
    p.challenge = challenge;
    p.offline = offline;
    p.newCaptcha = newCaptcha;
    return p;
}

} // namespace

class TestGeetest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void dispatch_data()
    {
        QTest::addColumn<QJsonValue>("body");
        QTest::addColumn<GeetestView::Outcome::Kind>("kind");
        QTest::addColumn<QString>("text"); // the error, or the seccode of a result

        // Packs key/value pairs into a QJsonObject and returns it as a QJsonValue, because the
        // body column must also hold non-object values.
        const auto object = [](std::initializer_list<std::pair<QString, QJsonValue>> list) {
            QJsonObject o;
            for (const auto &[k, v] : list)
                o.insert(k, v);
            return QJsonValue(o);
        };
        // Only ok exactly true, with challenge, validate and seccode present as strings, gives a
        // Result. The next three rows drop seccode, make it a number, or make ok the number 1, and
        // each expects the generic failure text.
        QTest::newRow("ok with three texts")
            << object({{u"ok"_s, true}, {u"challenge"_s, u"c"_s}, {u"validate"_s, u"v"_s}, {u"seccode"_s, u"s"_s}})
            << GeetestView::Outcome::Result << u"s"_s;
        QTest::newRow("ok without seccode") << object({{u"ok"_s, true}, {u"challenge"_s, u"c"_s}, {u"validate"_s, u"v"_s}})
                                            << GeetestView::Outcome::Error << u"验证失败"_s;
        QTest::newRow("ok with a number seccode")
            << object({{u"ok"_s, true}, {u"challenge"_s, u"c"_s}, {u"validate"_s, u"v"_s}, {u"seccode"_s, 5}})
            << GeetestView::Outcome::Error << u"验证失败"_s;
        QTest::newRow("ok as the number 1")
            << object({{u"ok"_s, 1}, {u"challenge"_s, u"c"_s}, {u"validate"_s, u"v"_s}, {u"seccode"_s, u"s"_s}})
            << GeetestView::Outcome::Error << u"验证失败"_s;
        // With ok false, a string message becomes the error unchanged. A numeric message or an
        // empty object falls back to the generic failure text.
        QTest::newRow("closed") << object({{u"ok"_s, false}, {u"message"_s, u"已取消验证"_s}})
                                << GeetestView::Outcome::Error << u"已取消验证"_s;
        QTest::newRow("message is a number") << object({{u"ok"_s, false}, {u"message"_s, 3}})
                                             << GeetestView::Outcome::Error << u"验证失败"_s;
        QTest::newRow("empty object") << QJsonValue(QJsonObject()) << GeetestView::Outcome::Error << u"验证失败"_s;
        // A body that is not an object yields Nothing, so there is neither an error nor a result
        // to read.
        QTest::newRow("bare string") << QJsonValue(u"ok"_s) << GeetestView::Outcome::Nothing << QString();
        QTest::newRow("number") << QJsonValue(1) << GeetestView::Outcome::Nothing << QString();
        QTest::newRow("list") << QJsonValue(QJsonArray{true}) << GeetestView::Outcome::Nothing << QString();
        QTest::newRow("null") << QJsonValue() << GeetestView::Outcome::Nothing << QString();
    }

    void dispatch()
    {
        QFETCH(QJsonValue, body);
        QFETCH(GeetestView::Outcome::Kind, kind);
        QFETCH(QString, text);
        const GeetestView::Outcome outcome = GeetestView::dispatch(body);
        QCOMPARE(outcome.kind, kind);
        // text is checked only for Error. A Result is checked through its three fields instead,
        // and Nothing carries neither.
        if (kind == GeetestView::Outcome::Result) {
            QCOMPARE(outcome.result, (GeetestResult{u"c"_s, u"v"_s, u"s"_s}));
        } else if (kind == GeetestView::Outcome::Error) {
            QCOMPARE(outcome.error, text);
        }
    }

    void parametersCannotLeaveTheScript()
    {
        // The gt holds a quote, a closing script tag, an ampersand, both line separators and a
        // backslash, each able to end a JSON string or a script element inside an HTML page.
        const QString gt = u"a\"b</script><script>alert(1)</script>&\u2028\u2029\\"_s;
        const QString config = GeetestView::configJson(params(gt, u"ch\"allenge"_s, true, false));
        // These characters may appear only as escapes, so the config can sit inside an inline
        // script without closing it.
        QVERIFY(!config.contains(u'<'));
        QVERIFY(!config.contains(u'>'));
        QVERIFY(!config.contains(u'&'));
        QVERIFY(!config.contains(QChar(0x2028)));
        QVERIFY(!config.contains(QChar(0x2029)));
        // Read back as JSON, the values are exactly the parameters.
        QJsonParseError error;
        // The escaped text must still parse as JSON and give back the exact gt and challenge.
        // newCaptcha comes out under the key new_captcha, not the field's name.
        const QJsonObject read = QJsonDocument::fromJson(config.toUtf8(), &error).object();
        QCOMPARE(error.error, QJsonParseError::NoError);
        QCOMPARE(read.value(u"gt"_s).toString(), gt);
        QCOMPARE(read.value(u"challenge"_s).toString(), u"ch\"allenge"_s);
        QCOMPARE(read.value(u"offline"_s), QJsonValue(true));
        QCOMPARE(read.value(u"new_captcha"_s), QJsonValue(false));
        QCOMPARE(read.value(u"product"_s).toString(), u"bind"_s);
        QCOMPARE(read.value(u"width"_s).toString(), u"100%"_s);
        QCOMPARE(read.value(u"lang"_s).toString(), u"zh-cn"_s);
        // The keys keep the provider's documented order.
        QVERIFY(config.startsWith(u"{\"gt\":"_s));

        const QString page = GeetestView::html(params(gt, u"c"_s), GeetestView::defaultScriptBase());
        // Two closing tags and no more show that the hostile gt did not inject a third script
        // element.
        QCOMPARE(page.count(u"</script>"_s), 2); // the client's element and ours, nothing more
        QVERIFY(page.contains(u"src=\"https://static.geetest.com/static/tools/gt.js\""_s));
    }

    void navigationStaysOnTheScriptHost_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("mainFrame");
        QTest::addColumn<bool>("allowed");
        // For the main frame, only https on the script host with its default port and no user info
        // passes. http, other hosts, a look-alike suffix, another port, file, javascript and
        // about:blank are all refused.
        QTest::newRow("script host") << u"https://static.geetest.com/page"_s << true << true;
        QTest::newRow("plain http") << u"http://static.geetest.com/page"_s << true << false;
        QTest::newRow("other host") << u"https://evil.example/"_s << true << false;
        QTest::newRow("look-alike host") << u"https://static.geetest.com.evil.example/"_s << true << false;
        QTest::newRow("other port") << u"https://static.geetest.com:8443/"_s << true << false;
        QTest::newRow("user info") << u"https://x@static.geetest.com/"_s << true << false;
        QTest::newRow("file") << u"file:///etc/passwd"_s << true << false;
        QTest::newRow("javascript") << u"javascript:alert(1)"_s << true << false;
        // A subframe on another https host of the provider passes, and so does about:blank, but
        // plain http is refused in frames too.
        QTest::newRow("frame over https") << u"https://api.geetest.com/frame"_s << false << true;
        QTest::newRow("frame over http") << u"http://api.geetest.com/frame"_s << false << false;
        QTest::newRow("empty frame") << u"about:blank"_s << false << true;
        QTest::newRow("blank main frame") << u"about:blank"_s << true << false;
    }

    void navigationStaysOnTheScriptHost()
    {
        QFETCH(QString, url);
        QFETCH(bool, mainFrame);
        QFETCH(bool, allowed);
        // The allowed host comes from defaultScriptBase, the same base whose script URL the page
        // test checks.
        QCOMPARE(GeetestView::allowsNavigation(QUrl(url), GeetestView::defaultScriptBase(), mainFrame), allowed);
    }
};

VELMORA_TEST(TestGeetest)
#include "tst_geetest.moc"
