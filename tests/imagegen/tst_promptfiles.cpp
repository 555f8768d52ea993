/*
 * Tests how PromptFiles turns an import file into a plan, and how it names and writes export
 * files. Also tests PackPromptsModel's import and export flow against the fake server. The plan
 * rows pin the parsing rules. The extension, in any case, decides between JSON and raw text. Items
 * take their fields from "content" or "prompt", and non-string values become text. Import refusals
 * happen before the file is read or sent. The last test exports a pack, writes the file, imports
 * it back, and compares the items sent with those the server exported.
 */
#include "GenFixture.h"
#include "TestRegistry.h"

#include "Features/ImagePacks/PackPromptsModel.h"
#include "Features/ImagePacks/PromptFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

using namespace Qt::StringLiterals;
using namespace EndpointHarness;

namespace {

// "title=content" per item, "|" between; "text:<text>" for a raw text;
// "error" for a refused file.
QString planText(const PromptFiles::ImportPlan &plan)
{
    // A refused plan is reported as "error" before any other check, so its items or text are never
    // looked at.
    if (!plan.ok())
        return u"error"_s;
    if (plan.text)
        return u"text:"_s + *plan.text;
    QStringList out;
    // An absent item list reads as empty, so a plan with neither text nor items prints "items:".
    for (const API::PromptImportItem &item : plan.items.value_or(QList<API::PromptImportItem>()))
        out.append(item.title + u'=' + item.content);
    return u"items:"_s + out.join(u'|');
}

} // namespace

// Import files, the export file and their round trip.
class PromptFilesTest : public QObject
{
    Q_OBJECT

private:
    Server s;

private Q_SLOTS:
    void initTestCase() { QVERIFY(s.ok()); }
    void init() { s.reset(); }

    // The name's extension, not the bytes, picks the parser: ".json" in any case is JSON, and
    // anything else is sent as raw text even when it holds JSON. An item's content comes from
    // "content" unless that is missing or empty, then from "prompt".
    void plan_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("expected");
        QTest::newRow("array of objects") << u"p.json"_s << QByteArray(R"([{"title":"a","content":"b"}])")
                                          << u"items:a=b"_s;
        QTest::newRow("upper-case extension is JSON") << u"prompts.JSON"_s
                                                      << QByteArray(R"([{"title":"a","content":"b"}])")
                                                      << u"items:a=b"_s;
        QTest::newRow("txt holding JSON is text") << u"prompts.txt"_s << QByteArray(R"([{"title":"a"}])")
                                                  << uR"(text:[{"title":"a"}])"_s;
        QTest::newRow("no extension is text") << u"prompts"_s << QByteArray("x") << u"text:x"_s;
        QTest::newRow("prompt when no content") << u"p.json"_s << QByteArray(R"([{"title":"a","prompt":"b"}])")
                                                << u"items:a=b"_s;
        QTest::newRow("content before prompt") << u"p.json"_s
                                               << QByteArray(R"([{"title":"a","prompt":"b","content":"c"}])")
                                               << u"items:a=c"_s;
        QTest::newRow("empty content takes prompt")
            << u"p.json"_s << QByteArray(R"([{"title":"a","prompt":"b","content":""}])") << u"items:a=b"_s;
        // A top-level object is read through its "items" array when that holds only objects,
        // otherwise through "prompts". Any other member, or an array with a non-object, gives an
        // empty item list rather than an error.
        QTest::newRow("items member") << u"p.json"_s << QByteArray(R"({"items":[{"title":"i","content":"1"}]})")
                                      << u"items:i=1"_s;
        QTest::newRow("prompts member") << u"p.json"_s
                                        << QByteArray(R"({"prompts":[{"title":"p","content":"2"}]})")
                                        << u"items:p=2"_s;
        QTest::newRow("items before prompts")
            << u"p.json"_s
            << QByteArray(R"({"prompts":[{"title":"p","content":"2"}],"items":[{"title":"i","content":"1"}]})")
            << u"items:i=1"_s;
        QTest::newRow("items a text, prompts used")
            << u"p.json"_s << QByteArray(R"({"items":"x","prompts":[{"title":"p","content":"2"}]})")
            << u"items:p=2"_s;
        QTest::newRow("items with a number, prompts used")
            << u"p.json"_s << QByteArray(R"({"items":[1],"prompts":[{"title":"p","content":"2"}]})")
            << u"items:p=2"_s;
        QTest::newRow("prompts not objects: empty") << u"p.json"_s << QByteArray(R"({"prompts":[1,2]})")
                                                    << u"items:"_s;
        QTest::newRow("another array member: empty") << u"p.json"_s << QByteArray(R"({"list":[{"title":"a"}]})")
                                                     << u"items:"_s;
        QTest::newRow("mixed top array: empty") << u"p.json"_s << QByteArray(R"([{"title":"a"},3])")
                                                << u"items:"_s;
        // For the first item, title 12 becomes "12" and null content becomes "". For the second,
        // the array title becomes "" and 3.5 becomes "3.5". That gives "12=" and "=3.5".
        QTest::newRow("numbers are text, null and arrays empty")
            << u"p.json"_s << QByteArray(R"([{"title":12,"content":null},{"title":[1],"content":3.5}])")
            << u"items:12=|=3.5"_s;
        // The empty object still becomes an item, with an empty title and content.
        QTest::newRow("nothing trimmed, empty kept") << u"p.json"_s << QByteArray(R"([{"title":" a ","content":""},{}])")
                                                     << u"items: a =|="_s;
        // An empty .json file is a parse error, while an empty .txt (below) is an empty text that
        // is still sent.
        QTest::newRow("empty .json is the reader's error") << u"p.json"_s << QByteArray() << u"error"_s;
        QTest::newRow("broken .json") << u"p.json"_s << QByteArray("[{") << u"error"_s;
        QTest::newRow("a text at the top") << u"p.json"_s << QByteArray(R"("abc")") << u"error"_s;
        QTest::newRow("a number at the top") << u"p.json"_s << QByteArray("12") << u"error"_s;
        QTest::newRow("empty .txt sends an empty text") << u"p.txt"_s << QByteArray() << u"text:"_s;
        // Decoding replaces the lone 0xFF byte with U+FFFD in both text and JSON files instead of
        // refusing the file.
        QTest::newRow("invalid UTF-8 becomes U+FFFD") << u"p.txt"_s << QByteArray("a\xff" "b") << u"text:a\uFFFDb"_s;
        QTest::newRow("invalid UTF-8 inside JSON") << u"p.json"_s << QByteArray("[{\"title\":\"a\xff\"}]")
                                                   << u"items:a\uFFFD="_s;
    }
    // Every refused plan in these rows carries the JSON parse message as the start of its error.
    void plan()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, expected);
        const PromptFiles::ImportPlan p = PromptFiles::plan(name, bytes);
        QCOMPARE(planText(p), expected);
        if (!p.ok())
            QVERIFY(p.error.startsWith(u"JSON 解析失败"_s));
    }

    // The pack name loses slashes, backslashes, leading dots and control characters before the
    // fixed suffix is added. An empty name leaves only the suffix.
    void exportName_data()
    {
        QTest::addColumn<QString>("pack");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << u"封面"_s << u"封面-提示词.json"_s;
        QTest::newRow("slashes") << u"a/b\\c"_s << u"abc-提示词.json"_s;
        QTest::newRow("leading dots") << u"../..x"_s << u"x-提示词.json"_s;
        QTest::newRow("control characters") << u"a\nb\tc\u0001"_s << u"abc-提示词.json"_s;
        QTest::newRow("empty") << QString() << u"-提示词.json"_s;
    }
    void exportName()
    {
        QFETCH(QString, pack);
        QFETCH(QString, name);
        QCOMPARE(PromptFiles::exportFileName(pack), name);
    }

    // writeExport returns an empty string on success and a message on failure. A missing parent
    // folder is not created, so writing into it fails.
    void writeExport()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(u"a.json"_s);
        QVERIFY(PromptFiles::writeExport(path, u"[\"图/片\"]"_s).isEmpty());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The Chinese characters are written as UTF-8 bytes with nothing before the opening
        // bracket.
        QCOMPARE(file.readAll(), QByteArray("[\"\xE5\x9B\xBE/\xE7\x89\x87\"]")); // UTF-8, no BOM
        QVERIFY(!PromptFiles::writeExport(dir.filePath(u"missing/a.json"_s), u"x"_s).isEmpty());
    }

    void unreadableFile()
    {
        // A path that cannot be opened gives a refused plan whose error starts with the
        // read-failure message.
        const PromptFiles::ImportPlan p = PromptFiles::planFile(u"/nonexistent/prompts.json"_s);
        QVERIFY(!p.ok());
        QVERIFY(p.error.startsWith(u"无法读取文件"_s));
    }

    // The file has an upper-case .JSON extension and an "items" member whose second entry has only
    // "prompt", so it is sent as an empty title with content "c".
    void importThroughTheModel()
    {
        s.server.route(u"GET"_s, GenFixture::promptsPath(5), GenFixture::list({}));
        s.server.route(u"POST"_s, u"/api/v1/image-packs/5/prompts/import"_s,
                       FakeServer::Response::json(QJsonObject{{"success", true}, {"message", "已导入 2 条"}}));
        QTemporaryDir dir;
        const QString path = dir.filePath(u"list.JSON"_s);
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(R"({"items":[{"title":"a","content":"b"},{"prompt":"c"}]})");
        }
        PackPromptsModel m;
        awaitTask(m.setPack(5, u"封面"_s));
        // A leftover error set before the import must be replaced by the server's message, which
        // is not an error.
        m.setErrorText(u"旧"_s);
        s.server.clearRequests();
        awaitTask(m.importFile(path));
        QCOMPARE(m.statusText(), u"已导入 2 条"_s);
        QVERIFY(!m.statusIsError());
        // A successful import is followed by a reload of the prompt list.
        QCOMPARE(s.server.requests().size(), 2); // the import, then the reload
        QCOMPARE(s.server.requests().first().json().toObject(),
                 (QJsonObject{{"items", QJsonArray{QJsonObject{{"title", "a"}, {"content", "b"}},
                                                   QJsonObject{{"title", ""}, {"content", "c"}}}}}));

        // An empty .json file: the reader's error, nothing sent.
        const QString empty = dir.filePath(u"empty.json"_s);
        {
            QFile f(empty);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        s.server.clearRequests();
        // The empty file fails in the reader, so the model reports the parse error and sends
        // nothing.
        awaitTask(m.importFile(empty));
        QVERIFY(m.statusIsError());
        QVERIFY(m.statusText().startsWith(u"JSON 解析失败"_s));
        QCOMPARE(s.server.requests().size(), 0);

        // A refused import keeps the earlier notice behind the error.
        s.server.route(u"POST"_s, u"/api/v1/image-packs/5/prompts/import"_s,
                       FakeServer::Response::json(QJsonObject{{"success", false}}));
        // Clearing the error first leaves the success message from the earlier import as the
        // notice, and the refusal's generic text goes in front of it.
        m.setErrorText(std::nullopt);
        awaitTask(m.importFile(path));
        QCOMPARE(m.statusText(), u"导入失败"_s);
        QCOMPARE(m.notice().value_or(QString()), u"已导入 2 条"_s);
    }

    // Only a regular text file up to 4 MiB is read and sent: a FIFO named
    // like a prompt file, a large file and a picture are refused with a line
    // that says why, without reading them, and nothing is sent.
    void importRefusals_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("line");
        QTest::newRow("FIFO") << u"fifo"_s << u"prompts.json"_s << u"无法导入：不是普通文件"_s;
        QTest::newRow("folder") << u"folder"_s << u"prompts.txt"_s << u"无法导入：不是普通文件"_s;
        QTest::newRow("over 4 MiB") << u"large"_s << u"prompts.json"_s << u"无法导入：文件超过 4 MB"_s;
        QTest::newRow("a picture") << u"binary"_s << u"photo.txt"_s
                                   << u"无法导入：不是文本文件（请选择 JSON 或纯文本）"_s;
    }
    // Each row builds a different non-importable file under a name that would otherwise be
    // accepted. It then checks the exact refusal line and that no request follows the pack load.
    void importRefusals()
    {
        QFETCH(QString, kind);
        QFETCH(QString, name);
        QFETCH(QString, line);
        s.server.route(u"GET"_s, GenFixture::promptsPath(5), GenFixture::list({}));
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        if (kind == u"fifo"_s) {
            // mkfifo returns 0 on success. Opening a FIFO for reading would block until a writer
            // appears, so a refusal here must come from the file's type.
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (kind == u"folder"_s) {
            QVERIFY(QDir().mkpath(path));
        } else {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            if (kind == u"large"_s)
                QVERIFY(f.resize(PromptFiles::kMaxImportBytes + 1)); // sparse: nothing written
            else
                f.write(QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
        }
        PackPromptsModel m;
        awaitTask(m.setPack(5, u"封面"_s));
        s.server.clearRequests();
        awaitTask(m.importFile(path));
        QVERIFY(m.statusIsError());
        QCOMPARE(m.statusText(), line);
        QCOMPARE(s.server.requests().size(), 0);
    }

    // An export answer with an empty items list makes fetchExport return nothing and set the
    // "nothing to export" error.
    void exportCountZero()
    {
        s.server.route(u"GET"_s, u"/api/v1/image-packs/5/prompts/export"_s,
                       FakeServer::Response::json(QJsonObject{{"success", true}, {"data", QJsonObject{{"items", QJsonArray{}}}}}));
        PackPromptsModel m;
        awaitTask(m.setPack(5, u"封面"_s));
        QVERIFY(!awaitTask(m.fetchExport()));
        QCOMPARE(m.statusText(), u"还没有提示词可导出"_s);
        // Reporting the written export afterwards puts the exported message into the notice, while
        // the earlier error keeps the status line.
        m.exportWritten({});
        QCOMPARE(m.statusText(), u"还没有提示词可导出"_s); // the error stays in front
        QCOMPARE(m.notice().value_or(QString()), u"已导出"_s);
    }

    // The exported items carry ids, a missing title, a numeric title, quotes, a newline and an
    // emoji. The import must send them back without ids, with "" and "12" as titles, and with
    // every content unchanged.
    void exportThenImportSendsTheSameItems()
    {
        const QJsonArray items{QJsonObject{{"id", 1}, {"title", "封面 / 蓝"}, {"content", "a \"quoted\" line\nnext"}},
                               QJsonObject{{"id", 2}, {"content", "https://x/y.png 😀"}},
                               QJsonObject{{"id", 3}, {"title", 12}, {"content", "c"}}};
        s.server.route(u"GET"_s, GenFixture::promptsPath(5), GenFixture::list({}));
        s.server.route(u"GET"_s, u"/api/v1/image-packs/5/prompts/export"_s,
                       FakeServer::Response::json(QJsonObject{{"data", QJsonObject{{"items", items}}}}));
        s.server.route(u"POST"_s, u"/api/v1/image-packs/5/prompts/import"_s,
                       FakeServer::Response::json(QJsonObject{{"success", true}}));
        PackPromptsModel m;
        // The pack name contains a space, and the file is named from it through exportFileName
        // before being written and read back.
        awaitTask(m.setPack(5, u"封 面"_s));
        const std::optional<QString> text = awaitTask(m.fetchExport());
        QVERIFY(text);
        QTemporaryDir dir;
        const QString path = dir.filePath(PromptFiles::exportFileName(m.packName()));
        QVERIFY(PromptFiles::writeExport(path, *text).isEmpty());
        m.exportWritten({});
        QCOMPARE(m.statusText(), u"已导出"_s);
        s.server.clearRequests();
        awaitTask(m.importFile(path));
        const QJsonObject sent = s.server.requestsTo(u"POST"_s, u"/api/v1/image-packs/5/prompts/import"_s)
                                     .first().json().toObject();
        QCOMPARE(sent, (QJsonObject{{"items", QJsonArray{QJsonObject{{"title", "封面 / 蓝"},
                                                                     {"content", "a \"quoted\" line\nnext"}},
                                                         QJsonObject{{"title", ""}, {"content", "https://x/y.png 😀"}},
                                                         QJsonObject{{"title", "12"}, {"content", "c"}}}}}));
    }
};

VELMORA_TEST(PromptFilesTest)
#include "tst_promptfiles.moc"
