#include "EndpointHarness.h"
#include "TestRegistry.h"

#include "Core/Services/QuickReplyServices.h"

#include <QRegularExpression>
#include <QTest>

using namespace EndpointHarness;
using namespace Qt::StringLiterals;

namespace {

QString phrasesText(const QList<QuickPhrase> &list)
{
    QStringList out;
    for (const QuickPhrase &p : list)
        out.append(u"%1|%2|%3|%4|%5"_s.arg(p.id).arg(p.title, p.content, p.category).arg(p.sortOrder));
    return out.join(u';');
}

QString categoriesText(const QList<QuickPhraseCategory> &list)
{
    QStringList out;
    for (const QuickPhraseCategory &c : list)
        out.append(u"%1|%2|%3"_s.arg(c.id).arg(c.key, c.name));
    return out.join(u';');
}

QString imagesText(const QList<QuickImage> &list)
{
    QStringList out;
    for (const QuickImage &i : list)
        out.append(u"%1|%2|%3"_s.arg(i.id).arg(i.title, i.imageUrl));
    return out.join(u';');
}

} // namespace

// Quick phrases, their categories and quick images.
class TestQuickReplyServices : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<Fixture> f;

private Q_SLOTS:
    void init() { QVERIFY(startFixture(f)); }
    void cleanup() { f.reset(); }

    void requests_data()
    {
        QTest::addColumn<Call>("call");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        const QString base = u"/api/v1/chat-new/"_s;

        QTest::newRow("phrases") << Call([] { return discard(API::quickPhrases()); }) << u"GET"_s
                                 << base + u"quick-phrases"_s << QByteArray();
        QTest::newRow("categories") << Call([] { return discard(API::quickPhraseCategories()); }) << u"GET"_s
                                    << base + u"quick-phrase-categories"_s << QByteArray();
        QTest::newRow("images") << Call([] { return discard(API::quickImages()); }) << u"GET"_s
                                << base + u"quick-images"_s << QByteArray();
        QTest::newRow("reorder phrases: order and duplicates kept")
            << Call([] { return API::reorderPhrases({3, 1, 3}); }) << u"POST"_s << base + u"quick-phrases/reorder"_s
            << QByteArray(R"({"ids":[3,1,3]})");
        QTest::newRow("reorder phrases: empty") << Call([] { return API::reorderPhrases({}); }) << u"POST"_s
                                                << base + u"quick-phrases/reorder"_s << QByteArray(R"({"ids":[]})");
        QTest::newRow("reorder images") << Call([] { return API::reorderQuickImages({2, 1}); }) << u"POST"_s
                                        << base + u"quick-images/reorder"_s << QByteArray(R"({"ids":[2,1]})");
        QTest::newRow("create category") << Call([] { return API::createPhraseCategory(u"售后"_s); }) << u"POST"_s
                                         << base + u"quick-phrase-categories"_s << QByteArray(R"({"name":"售后"})");
        QTest::newRow("rename category") << Call([] { return API::renamePhraseCategory(4, u"物流"_s); }) << u"PUT"_s
                                         << base + u"quick-phrase-categories/4"_s << QByteArray(R"({"name":"物流"})");
        QTest::newRow("delete category") << Call([] { return API::deletePhraseCategory(4); }) << u"DELETE"_s
                                         << base + u"quick-phrase-categories/4"_s << QByteArray();
        QTest::newRow("delete phrase") << Call([] { return API::deletePhrase(12); }) << u"DELETE"_s
                                       << base + u"quick-phrases/12"_s << QByteArray();
        QTest::newRow("rename image") << Call([] { return API::renameQuickImage(5, u"收款码"_s); }) << u"PUT"_s
                                      << base + u"quick-images/5"_s << QByteArray(R"({"title":"收款码"})");
        QTest::newRow("delete image") << Call([] { return API::deleteQuickImage(5); }) << u"DELETE"_s
                                      << base + u"quick-images/5"_s << QByteArray();
    }

    void requests()
    {
        QFETCH(Call, call);
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        f->server.routePrefix(u"*"_s, u"/api/v1/"_s, FakeServer::Response::json(QJsonObject{{u"success"_s, true}}));
        QCOMPARE(errorOf(call), u"no error"_s);
        verifyRequest(*f, method, path, QString(), body, 60000);
    }

    void uploadBody_data()
    {
        QTest::addColumn<QString>("title");
        QTest::newRow("with title") << u"发货说明"_s;
        QTest::newRow("empty title still sent") << QString();
    }

    void uploadBody()
    {
        QFETCH(QString, title);
        f->server.routePrefix(u"*"_s, u"/api/v1/"_s, FakeServer::Response::json(QJsonObject{}));
        const QByteArray bytes("\x89PNG\r\n\x1a\n-raw-bytes-", 19);
        QCOMPARE(errorOf([=] { return API::uploadQuickImage(bytes, u"图.png"_s, u"image/png"_s, title); }),
                 u"no error"_s);
        QCOMPARE(f->server.requests().size(), 1);
        const FakeServer::Request &r = f->server.requests().first();
        QCOMPARE(r.method, u"POST"_s);
        QCOMPARE(r.rawPath, u"/api/v1/chat-new/quick-images"_s);
        const auto match = QRegularExpression(u"^multipart/form-data; boundary=(Boundary-[0-9A-F-]{36})$"_s)
                               .match(QString::fromLatin1(r.header("content-type")));
        QVERIFY(match.hasMatch());
        const QByteArray b = match.captured(1).toLatin1();
        const QByteArray expected = "--" + b + "\r\nContent-Disposition: form-data; name=\"title\"\r\n\r\n"
            + title.toUtf8() + "\r\n--" + b
            + "\r\nContent-Disposition: form-data; name=\"image\"; filename=\"" + u"图.png"_s.toUtf8()
            + "\"\r\nContent-Type: image/png\r\n\r\n" + bytes + "\r\n--" + b + "--\r\n";
        QCOMPARE(r.body, expected);
        QTRY_COMPARE(f->probe->timeouts().size(), 1);
        QCOMPARE(f->probe->timeouts().first(), 120000);
    }

    void replies_data()
    {
        addReplyColumns();

        const Render phrases = [] { return mapTo(API::quickPhrases(), phrasesText); };
        const Render categories = [] { return mapTo(API::quickPhraseCategories(), categoriesText); };
        const Render images = [] { return mapTo(API::quickImages(), imagesText); };
        auto call = [](QCoro::Task<void> (*f)()) { return Render([f] { return done(f()); }); };

        QTest::newRow("phrases: category and order defaults")
            << QByteArray(R"({"data":[{"id":1,"title":"在","content":"在的"},{"id":"2","category":"","sort_order":"4"}]})")
            << phrases << u"1|在|在的|general|0;2|||general|4"_s;
        QTest::newRow("phrases: refusal is an empty list") << QByteArray(R"({"success":false,"message":"x"})")
                                                           << phrases << QString();
        QTest::newRow("phrases: one non-object empties the list") << QByteArray(R"({"data":[{"id":1},"x"]})")
                                                                  << phrases << QString();
        QTest::newRow("phrases: not an object") << QByteArray("[]") << phrases << u"error: 数据解析失败：…"_s;
        QTest::newRow("categories") << QByteArray(R"({"data":[{"id":2,"key":"after_sale","name":"售后"}]})")
                                    << categories << u"2|after_sale|售后"_s;
        QTest::newRow("images") << QByteArray(R"({"data":[{"id":3,"title":"码","image_url":"/static/uploads/q.png"}]})")
                                << images << u"3|码|/static/uploads/q.png"_s;

        QTest::newRow("reorder: refused") << QByteArray(R"({"success":false})")
                                          << call([] { return API::reorderPhrases({1}); }) << u"error: 保存顺序失败"_s;
        QTest::newRow("reorder images: refused") << QByteArray(R"({"success":false,"message":""})")
                                                 << call([] { return API::reorderQuickImages({1}); })
                                                 << u"error: 保存顺序失败"_s;
        QTest::newRow("create category: refused") << QByteArray(R"({"success":false})")
                                                  << call([] { return API::createPhraseCategory(u"a"_s); })
                                                  << u"error: 添加分类失败"_s;
        QTest::newRow("rename category: refused") << QByteArray(R"({"success":false})")
                                                  << call([] { return API::renamePhraseCategory(1, u"a"_s); })
                                                  << u"error: 修改分类失败"_s;
        QTest::newRow("delete category: refused") << QByteArray(R"({"success":false})")
                                                  << call([] { return API::deletePhraseCategory(1); })
                                                  << u"error: 删除分类失败"_s;
        QTest::newRow("delete phrase: refused") << QByteArray(R"({"success":false})")
                                                << call([] { return API::deletePhrase(1); }) << u"error: 删除失败"_s;
        QTest::newRow("delete phrase: no success key") << QByteArray("{}") << call([] { return API::deletePhrase(1); })
                                                       << u"ok"_s;
        QTest::newRow("delete image: refused") << QByteArray(R"({"success":false})")
                                               << call([] { return API::deleteQuickImage(1); }) << u"error: 删除失败"_s;
        QTest::newRow("delete image: server message") << QByteArray(R"({"success":false,"message":"图片使用中"})")
                                                      << call([] { return API::deleteQuickImage(1); })
                                                      << u"error: 图片使用中"_s;
        QTest::newRow("rename image: refused") << QByteArray(R"({"success":false})")
                                               << call([] { return API::renameQuickImage(1, u"t"_s); })
                                               << u"error: 修改名称失败"_s;
        QTest::newRow("upload: refused") << QByteArray(R"({"success":false})") << call([] {
            return API::uploadQuickImage(QByteArray("x"), u"a.jpg"_s, u"image/jpeg"_s, u"t"_s);
        }) << u"error: 保存快捷图片失败"_s;
        QTest::newRow("delete: not an object") << QByteArray("[1]") << call([] { return API::deletePhrase(1); })
                                               << u"error: 数据解析失败：…"_s;
    }

    void replies()
    {
        QFETCH(QByteArray, reply);
        QFETCH(Render, render);
        QFETCH(QString, expected);
        f->server.routePrefix(u"*"_s, u"/api/v1/"_s, FakeServer::Response::json(reply));
        compareOutcome(outcome(render), expected);
    }
};

VELMORA_TEST(TestQuickReplyServices)
#include "tst_quickreplyservices.moc"
