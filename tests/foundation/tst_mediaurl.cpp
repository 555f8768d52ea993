/*
 * Checks how image paths become addresses on the server set in AuthStore. serverAbsoluteURL joins
 * a path to the base, productImageURL also maps upload paths under /static/uploads/, and
 * productThumbURL turns upload images into thumb requests. Before each test, init wipes session
 * state and sets a server written with blanks and a trailing slash; the expected base B shows that
 * the setting is trimmed and given an http scheme. Tests that change the server rely on this
 * per-test reset, and cleanupTestCase clears the server at the end.
 */
#include "TestRegistry.h"

#include "SessionSandbox.h"

#include "Core/AuthStore.h"
#include "Core/MediaURL.h"

#include <QTest>

// Product and material image addresses on the configured server.
class TestMediaURL : public QObject
{
    Q_OBJECT

    const QString B = QStringLiteral("http://10.0.0.2:8000");

private Q_SLOTS:
    void init()
    {
        wipeSessionState();
        AuthStore::shared().setServerURL(QStringLiteral(" 10.0.0.2:8000/ "));
    }
    void cleanupTestCase()
    {
        AuthStore::shared().setServerURL(QString());
        wipeSessionState();
    }

    void serverAbsolute_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        QTest::newRow("server path") << "/static/a.png" << B + "/static/a.png";
        QTest::newRow("slash put in front") << "img/a.png" << B + "/img/a.png";
        // Paths with an http or https scheme, in any letter case, are kept as given.
        QTest::newRow("http kept") << "http://x/a.png" << "http://x/a.png";
        QTest::newRow("HTTPS kept") << "HTTPS://x/a.png" << "HTTPS://x/a.png";
        // The path starts with a blank, so it gets a slash in front; blanks and doubled slashes
        // are otherwise left untouched.
        QTest::newRow("nothing normalised") << " //a b" << B + "/ //a b";
    }

    void serverAbsolute()
    {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        QCOMPARE(serverAbsoluteURL(path), expected);
    }

    void imageURL_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty") << "" << "";
        QTest::newRow("blank") << " \n\t" << "";
        // Data and blob addresses are trimmed but otherwise kept, including the case of their
        // scheme.
        QTest::newRow("data address") << " data:image/png;base64,AAA= " << "data:image/png;base64,AAA=";
        QTest::newRow("BLOB address") << "BLOB:http://x/1" << "BLOB:http://x/1";
        // All four spellings of the upload folder map to the same /static/uploads/ address.
        QTest::newRow("uploads/") << "uploads/a.jpg" << B + "/static/uploads/a.jpg";
        QTest::newRow("/uploads/") << "/uploads/a.jpg" << B + "/static/uploads/a.jpg";
        QTest::newRow("static/uploads/") << "static/uploads/a.jpg" << B + "/static/uploads/a.jpg";
        QTest::newRow("/static/uploads/") << "/static/uploads/a.jpg" << B + "/static/uploads/a.jpg";
        QTest::newRow("trimmed") << "  uploads/a.jpg\n" << B + "/static/uploads/a.jpg";
        // Anything before a static segment is dropped and backslashes become slashes, so a Windows
        // path from the server still resolves to its upload.
        QTest::newRow("static below a prefix") << "x/static/img/b.png" << B + "/static/img/b.png";
        QTest::newRow("backslashes") << "img\\b.png" << B + "/img/b.png";
        QTest::newRow("Windows upload path") << "C:\\srv\\static\\uploads\\a.jpg" << B + "/static/uploads/a.jpg";
        QTest::newRow("server path") << "/img/b.png" << B + "/img/b.png";
        // Upload addresses on another host move to the configured server, while other foreign
        // addresses are kept as given, backslashes included.
        QTest::newRow("other host upload area") << "https://old.example:9000/static/uploads/2024/a.jpg"
                                                << B + "/static/uploads/2024/a.jpg";
        QTest::newRow("other host, no upload area") << "https://cdn.example/p\\a.jpg" << "https://cdn.example/p\\a.jpg";
        // A path that merely starts with the letters http is neither treated as an address nor
        // joined to the server.
        QTest::newRow("relative path starting with http") << "httpimg/a.jpg" << "httpimg/a.jpg";
    }

    void imageURL()
    {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        QCOMPARE(productImageURL(path), expected);
    }

    void thumbURL_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("expected");
        // The thumb path is the part after the upload folder, with query characters
        // percent-escaped. Per these rows, CJK letters stay as they are, while the emoji is
        // written as UTF-8 escapes.
        QTest::newRow("blank in the name") << "uploads/2024/a b.jpg" << 200 << B + "/api/v1/thumb?path=2024/a%20b.jpg&w=200";
        QTest::newRow("Chinese name kept") << "/static/uploads/商品/图片1.jpg" << 160
                                           << B + "/api/v1/thumb?path=商品/图片1.jpg&w=160";
        QTest::newRow("query characters escaped") << "uploads/a?b&c=d+e%f.jpg" << 240
                                                  << B + "/api/v1/thumb?path=a%3Fb%26c%3Dd%2Be%25f.jpg&w=240";
        QTest::newRow("unreserved kept") << "uploads/a-b_c.d~e.jpg" << 200 << B + "/api/v1/thumb?path=a-b_c.d~e.jpg&w=200";
        QTest::newRow("emoji as UTF-8") << "uploads/\U0001F600.png" << 200 << B + "/api/v1/thumb?path=%F0%9F%98%80.png&w=200";
        QTest::newRow("other host upload area moved") << "http://old/static/uploads/x.jpg" << 200
                                                      << B + "/api/v1/thumb?path=x.jpg&w=200";
        // Thumbs are made only for upload images; other addresses come back the same as from
        // productImageURL.
        QTest::newRow("other host, no upload area") << "https://cdn.example/a.jpg" << 200 << "https://cdn.example/a.jpg";
        QTest::newRow("data address") << "data:image/png;base64,AA" << 200 << "data:image/png;base64,AA";
        QTest::newRow("server image outside uploads") << "/img/b.png" << 200 << B + "/img/b.png";
    }

    void thumbURL()
    {
        QFETCH(QString, path);
        QFETCH(int, size);
        QFETCH(QString, expected);
        QCOMPARE(productThumbURL(path, size), expected);
    }

    // With no server set, addresses stay relative with a leading slash, and the thumb falls back
    // to the image address.
    void noServerConfigured()
    {
        AuthStore::shared().setServerURL(QString());
        QCOMPARE(productImageURL(QStringLiteral("uploads/a.jpg")), QStringLiteral("/static/uploads/a.jpg"));
        QCOMPARE(productThumbURL(QStringLiteral("uploads/a.jpg"), 200), QStringLiteral("/static/uploads/a.jpg"));
        QCOMPARE(serverAbsoluteURL(QStringLiteral("a.png")), QStringLiteral("/a.png"));
    }

    // The server setting is read on each call, so a change shows in the very next address.
    void followsAServerChangeAtOnce()
    {
        AuthStore::shared().setServerURL(QStringLiteral("https://new.example"));
        QCOMPARE(productImageURL(QStringLiteral("uploads/a.jpg")), QStringLiteral("https://new.example/static/uploads/a.jpg"));
        QCOMPARE(productThumbURL(QStringLiteral("uploads/a.jpg"), 160),
                 QStringLiteral("https://new.example/api/v1/thumb?path=a.jpg&w=160"));
    }

    // An explicit base keeps its own path, so the thumb request goes under /shop/.
    void baseWithPath()
    {
        const QString base = QStringLiteral("http://h/shop/");
        QCOMPARE(productThumbURL(QStringLiteral("uploads/a.jpg"), 200, base),
                 QStringLiteral("http://h/shop/api/v1/thumb?path=a.jpg&w=200"));
    }
};

VELMORA_TEST(TestMediaURL)
#include "tst_mediaurl.moc"
