/*
 * Drives the image fields and the category field through real requests to a local fake server. The
 * server answers every GET under /static/ with one JPEG and counts accepted uploads, so each
 * success returns the next numbered path; it refuses any upload body containing "fail" with a
 * message. Category recommendations are routed per test. Helpers make n stored images and build
 * candidates in the server's shape. The upload tests check the count text, the request count and
 * the error text after whole batches. The rest check tiles, cover labels, badges, and what a
 * chosen category writes into fields().
 */
#include "TestRegistry.h"

#include "FakeServer.h"
#include "ScreenTest.h"
#include "TestImages.h"
#include "TestUtil.h"

#include "Core/AuthStore.h"
#include "Core/ThemeStore.h"
#include "UI/Form/FormButton.h"
#include "UI/Form/FormCandidateRow.h"
#include "UI/Form/FormCategoryField.h"
#include "UI/Form/FormImageTile.h"
#include "UI/Form/FormImagesEditor.h"
#include "UI/Form/FormRemoteImages.h"
#include "UI/Form/FormSingleImage.h"
#include "UI/Form/FormUploadTile.h"
#include "UI/Look/CachedImage.h"

#include <QAbstractButton>
#include <QFile>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// These are the endpoints the fields call; the tests count requests to them.
const auto kUpload = u"/api/v1/product-publish/upload/images"_s;
const auto kRecommend = u"/api/v1/product-publish/category/recommend"_s;

// Makes n stored images with fresh ids, paths p0.jpg, p1.jpg and so on under /static/, which the
// fake server serves, and matching file names.
QList<PubImage> images(int n)
{
    QList<PubImage> out;
    for (int i = 0; i < n; ++i)
        out.append(PubImage{QUuid::createUuid(), u"/static/p%1.jpg"_s.arg(i), u"p%1.jpg"_s.arg(i)});
    return out;
}

// Without a score the key is left out rather than set to null. The row then gets no badge, and
// choosing it writes no confidence.
QJsonObject candidate(const QString &id, const QJsonArray &path, const QString &name, std::optional<double> score)
{
    QJsonArray levels; // the server sends each level as an object with its name
    for (const QJsonValue &level : path)
        levels.append(QJsonObject{{"name", level.toString()}});
    QJsonObject o{{"cat_id", id}, {"cat_name", name}, {"path", levels}, {"channel_cat_id", id + u"-c"_s}};
    if (score)
        o.insert("score", *score);
    return o;
}

} // namespace

// The image fields and the category field against the fake server: batches
// one file after another up to the maximum, failures that keep their message,
// the cover label, removal, the library's limit; suggestions, badges and what
// a choice writes.
class TestImageFields : public QObject
{
    Q_OBJECT

    FakeServer m_server;
    // Holds the files the tests write; QTemporaryDir removes it when the test object goes.
    QTemporaryDir m_dir;
    // Counts accepted uploads in the current test and numbers the returned paths n1, n2 and so on.
    int m_uploads = 0;

    // Writes the bytes to a file in the temporary directory and returns its path, or an empty
    // string if the file cannot be opened.
    QString file(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            return {};
        f.write(bytes);
        return path;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_server.listen());
        // Points the client at the fake server and saves login data through AuthStore, so requests
        // reach the routes below.
        AuthStore::shared().setServerURL(m_server.baseUrl());
        AuthStore::shared().save(u"t1"_s, u"r1"_s, u"tester"_s, false);
        // One 300 by 300 JPEG answers every address under /static/, so every tile can load a
        // picture.
        m_server.routePrefix("GET", u"/static/"_s,
                             FakeServer::Response::text(TestImages::jpeg(QSize(300, 300), 3), 200, "image/jpeg"));
    }

    void init()
    {
        // Requests and the upload counter are reset before each test, so counts start at zero and
        // paths start again at n1.
        m_server.clearRequests();
        m_uploads = 0;
        // Each upload answers with the next stored picture; a body holding
        // "fail" is refused with a message.
        m_server.route("POST", kUpload, [this](const FakeServer::Request &r) {
            // The match covers the whole multipart body, including the file bytes.
            if (r.body.contains("fail"))
                return FakeServer::Response::json(QJsonObject{{"success", false}, {"message", "图片格式不支持"}});
            ++m_uploads;
            const QString path = u"uploads/n%1.jpg"_s.arg(m_uploads);
            return FakeServer::Response::json(QJsonObject{
                {"success", true},
                {"data", QJsonObject{{"paths", QJsonArray{path}}, {"urls", QJsonArray{u"/static/"_s + path}}}}});
        });
    }

    void cleanupTestCase() { ThemeStore::shared().setAppearance(AppearanceMode::System); }

    void sevenPlusFourEndsFullWithTwoSkipped()
    {
        const QByteArray png = TestImages::png(QSize(20, 20));
        const QStringList files = {file(u"a.png"_s, png), file(u"b.png"_s, png), file(u"c.png"_s, png),
                                   file(u"d.png"_s, png)};
        // Seven of nine images leave room for two, so only the first two of the four files are
        // sent.
        FormImagesEditor editor(images(7), 9);
        QCOMPARE(editor.countText(), u"7/9 张"_s);
        QSignalSpy changed(&editor, &FormImagesEditor::imagesChanged);
        awaitTask(editor.uploadFiles(files));
        QCOMPARE(editor.countText(), u"9/9 张"_s);
        QCOMPARE(m_server.requestsTo(u"POST"_s, kUpload).size(), 2);
        QCOMPARE(editor.images().at(7).path, u"uploads/n1.jpg"_s);
        QCOMPARE(editor.images().at(8).url, u"/static/uploads/n2.jpg"_s);
        QCOMPARE(changed.size(), 2); // each picture as soon as it is stored
        QVERIFY(editor.errorText().isEmpty());
        QVERIFY(editor.uploadTile()->isHidden());
        QVERIFY(!editor.isUploading());
        // Each file went alone, as the field "files" named "product.png".
        const FakeServer::Request first = m_server.requestsTo(u"POST"_s, kUpload).first();
        // The local name a.png does not reach the server; each file is sent as product.png.
        QVERIFY(first.body.contains("name=\"files\"; filename=\"product.png\""));
    }

    void aFailingFirstFileKeepsItsMessage()
    {
        const QByteArray png = TestImages::png(QSize(20, 20));
        QByteArray failing = png;
        // Appending "fail" to the bytes makes the server refuse this file.
        failing.append("fail");
        const QStringList files = {file(u"f.png"_s, failing), file(u"b.png"_s, png), file(u"c.png"_s, png),
                                   file(u"d.png"_s, png)};
        FormImagesEditor editor(images(7), 9);
        awaitTask(editor.uploadFiles(files));
        // The refused file takes no slot, so b and c fill the editor and d is skipped: three
        // requests in all.
        QCOMPARE(editor.countText(), u"9/9 张"_s);
        QCOMPARE(editor.errorText(), u"图片格式不支持"_s); // a later success does not clear it
        QCOMPARE(m_server.requestsTo(u"POST"_s, kUpload).size(), 3);
    }

    void anUnreadableFileOverFiveMegabytes()
    {
        // One byte over 5 MB, filled with bytes that are not an image.
        const QByteArray noise(5 * 1024 * 1024 + 1, 'x');
        const QStringList files = {file(u"big.png"_s, noise), file(u"ok.png"_s, TestImages::png(QSize(20, 20))),
                                   m_dir.filePath(u"missing.png"_s)};
        FormImagesEditor editor(images(0), 9);
        awaitTask(editor.uploadFiles(files));
        QCOMPARE(editor.images().size(), 1); // the next file was still sent
        QVERIFY(editor.errorText().startsWith(u"无法读取文件"_s)); // the last failure: the missing file
        // Sent alone, the large file shows its own size error, which the missing file overwrote
        // during the batch.
        awaitTask(editor.uploadFiles({files.first()}));
        QCOMPARE(editor.errorText(), u"图片大小不能超过 5MB"_s);
        QCOMPARE(m_server.requestsTo(u"POST"_s, kUpload).size(), 1); // nothing sent for it
    }

    void coverMovesWhenTheFirstGoes()
    {
        FormImagesEditor editor(images(3), 9);
        ScreenTest::settle(&editor);
        QCOMPARE(editor.tiles().size(), 3);
        // Only the first tile carries the cover label.
        QVERIFY(editor.tiles().at(0)->showsCoverLabel());
        QVERIFY(!editor.tiles().at(1)->showsCoverLabel());
        const QString second = editor.images().at(1).url;
        editor.tiles().at(0)->removeButton()->click();
        // Removal may finish after the click returns, so the size is polled.
        QTRY_COMPARE(editor.images().size(), 2);
        QCOMPARE(editor.images().first().url, second);
        // The former second image is now first and takes over the cover label.
        QVERIFY(editor.tiles().at(0)->showsCoverLabel());
        QCOMPARE(editor.countText(), u"2/9 张"_s);
    }

    void libraryPicksStopAtTheMaximum()
    {
        FormImagesEditor editor(images(8), 9);
        int limit = -1;
        // The picker receives the number of free slots: 9 - 8 = 1.
        editor.setLibraryPicker([&limit](int max) { limit = max; });
        ScreenTest::settle(&editor);
        QVERIFY(editor.libraryTile()->isVisible());
        editor.libraryTile()->click();
        QCOMPARE(limit, 1);
        // Only one of the two picks fits. The first is kept, with its full address used as its
        // path, and the library tile then hides.
        editor.appendFromLibrary({u"https://img.example.com/a.jpg"_s, u"https://img.example.com/b.jpg"_s});
        QCOMPARE(editor.images().size(), 9);
        QCOMPARE(editor.images().last().path, u"https://img.example.com/a.jpg"_s);
        QVERIFY(editor.libraryTile()->isHidden());
        QCOMPARE(editor.librarySelectionLimit(), 1);
    }

    void remoteImagesRemoveEqualAddressesTogether()
    {
        // Three addresses, one of them repeated, fill the maximum of three. The uploader just
        // returns an empty string.
        FormRemoteImages row({u"/static/x.png"_s, u"/static/y.png"_s, u"/static/x.png"_s}, 3,
                           [](QByteArray) -> QCoro::Task<QString> { co_return QString(); });
        ScreenTest::settle(&row);
        QVERIFY(row.uploadTile()->isHidden());
        // Removing the third tile drops every copy of x.png. That leaves y.png and frees room for
        // the upload tile.
        row.tiles().at(2)->removeButton()->click();
        QTRY_COMPARE(row.urls(), QStringList({u"/static/y.png"_s}));
        QVERIFY(!row.uploadTile()->isHidden());
        // Relative addresses are shown resolved against the server's base URL.
        QVERIFY(row.tiles().at(0)->url().startsWith(m_server.baseUrl()));
    }

    void singleImageStates()
    {
        FormSingleImage single;
        QString chosen;
        // The chooser is replaced, so clicking pick returns a fixed path without opening a dialog.
        single.setFileChooser([](QWidget *) { return u"/tmp/pick.png"_s; });
        connect(&single, &FormSingleImage::picked, this, [&chosen](const QString &f) { chosen = f; });
        ScreenTest::settle(&single);
        QCOMPARE(single.pickText(), u"上传图片"_s);
        QVERIFY(single.thumbnail()->isHidden());
        QVERIFY(single.deleteButton()->isHidden());
        single.pickButton()->click();
        QCOMPARE(chosen, u"/tmp/pick.png"_s);
        single.setUploading(true);
        // While uploading, the pick button is relabelled and disabled.
        QCOMPARE(single.pickText(), u"上传中…"_s);
        QVERIFY(!single.pickButton()->isEnabled());
        single.setUploading(false);
        single.setUrl(u"static/a.png"_s);
        QCOMPARE(single.pickText(), u"更换图片"_s);
        QVERIFY(!single.thumbnail()->isHidden());
        QVERIFY(!single.deleteButton()->isHidden());
        QSignalSpy emptied(&single, &FormSingleImage::urlChanged);
        // Delete clears the address, emits urlChanged once and brings back the first label.
        single.deleteButton()->click();
        QCOMPARE(single.url(), QString());
        QCOMPARE(emptied.size(), 1);
        QCOMPARE(single.pickText(), u"上传图片"_s);
    }

    void badges_data()
    {
        QTest::addColumn<double>("score");
        QTest::addColumn<QString>("badge");
        QTest::addColumn<bool>("green");
        // 0.856 rounds to 86. Both 0.856 and 0.8 show green, while 0.29 and 0 do not.
        QTest::newRow("0.856") << 0.856 << u"匹配度 86%"_s << true;
        QTest::newRow("0.8") << 0.8 << u"匹配度 80%"_s << true;
        // 0.29 times 100 is just under 29 in floating point, so cutting off the fraction would
        // show 28; the badge rounds instead.
        QTest::newRow("0.29 rounds, not cut") << 0.29 << u"匹配度 29%"_s << false;
        QTest::newRow("0") << 0.0 << u"匹配度 0%"_s << false;
        // NaN gives no badge text at all.
        QTest::newRow("not a number") << std::nan("") << QString() << false;
    }

    void badges()
    {
        QFETCH(double, score);
        FormCandidateRow row(u"手机 > 二手手机"_s, FormCandidateRow::percent(score), false, 480);
        QTEST(row.badgeText(), "badge");
        QTEST(row.badgeIsGreen(), "green");
    }

    void recommendAndChoose()
    {
        // The second candidate has no path and no score, which shows the fallbacks.
        m_server.route("POST", kRecommend, FakeServer::Response::json(QJsonObject{
            {"success", true},
            {"data", QJsonObject{{"candidates", QJsonArray{
                candidate(u"10"_s, QJsonArray{u"数码"_s, u"手机"_s}, u"手机"_s, 0.856),
                candidate(u"11"_s, QJsonArray{}, u"耳机"_s, std::nullopt)}}}}}));
        // The extra "keep" key in the starting fields must survive a choice.
        FormCategoryField field(u"iPhone 13"_s, u"九成新"_s, u"acc1"_s, QJsonObject{{"keep", 1}}, QString());
        ScreenTest::settle(&field);
        QVERIFY(field.boxShowsPlaceholder());
        QCOMPARE(field.boxText(), u"未设置，发布时自动匹配"_s);
        QVERIFY(!field.showsCandidates());
        awaitTask(field.recommend());
        const QJsonObject sent = m_server.requestsTo(u"POST"_s, kRecommend).first().json().toObject();
        // Only title, description and account id are sent; the starting fields stay out of the
        // request.
        QCOMPARE(sent, (QJsonObject{{"title", "iPhone 13"}, {"description", "九成新"}, {"account_id", "acc1"}}));
        QCOMPARE(field.rows().size(), 2);
        QCOMPARE(field.rows().at(0)->path(), u"数码 > 手机"_s);
        QCOMPARE(field.rows().at(0)->badgeText(), u"匹配度 86%"_s);
        QCOMPARE(field.rows().at(1)->path(), u"耳机"_s); // no path: its name
        QVERIFY(field.rows().at(1)->badgeText().isEmpty());

        // Clicking a row selects it: the box shows its path, and fields() gains its id and score.
        QTest::mouseClick(field.rows().at(0), Qt::LeftButton);
        QCOMPARE(field.boxText(), u"数码 > 手机"_s);
        QVERIFY(field.rows().at(0)->isSelected());
        QCOMPARE(field.fields().value("platform_category_id").toString(), u"10"_s);
        QCOMPARE(field.fields().value("category_confidence").toDouble(), 0.856);
        QCOMPARE(field.fields().value("keep").toInt(), 1);

        // A choice without a score leaves no confidence of the earlier one.
        QTest::mouseClick(field.rows().at(1), Qt::LeftButton);
        QCOMPARE(field.fields().value("platform_category_id").toString(), u"11"_s);
        QVERIFY(!field.fields().contains("category_confidence"));
        QVERIFY(!field.rows().at(0)->isSelected());
        QVERIFY(field.rows().at(1)->isSelected());
    }

    void recommendFailuresAndEmptyAnswers()
    {
        // Title and description hold only spaces and tabs, so recommending is off, and the
        // starting path shows in the box.
        FormCategoryField field(u"  \t"_s, u" "_s, std::nullopt, {}, u"家居 > 灯具"_s);
        QVERIFY(!field.canRecommend());
        QVERIFY(!field.recommendButton()->isEnabled());
        QCOMPARE(field.boxText(), u"家居 > 灯具"_s);
        field.setDescription(u"\n"_s); // a line break is text
        QVERIFY(field.canRecommend());

        m_server.route("POST", kRecommend, FakeServer::Response::json(QJsonObject{
            {"success", true}, {"data", QJsonObject{{"candidates", QJsonArray{candidate(u"1"_s, {}, u"灯"_s, 0.5)}}}}}));
        awaitTask(field.recommend());
        QCOMPARE(field.rows().size(), 1);
        // With no account, the account_id key is left out of the request.
        QVERIFY(!m_server.requestsTo(u"POST"_s, kRecommend).first().json().toObject().contains("account_id"));

        // A failure with an empty message falls back to a default text and keeps the earlier rows
        // on screen.
        m_server.route("POST", kRecommend, FakeServer::Response::json(QJsonObject{{"success", false}, {"message", ""}}));
        awaitTask(field.recommend());
        QCOMPARE(field.error().value_or(QString()), u"分类推荐失败"_s);
        QCOMPARE(field.rows().size(), 1); // the earlier suggestions stay
        QVERIFY(field.showsCandidates());

        // A success without candidates is reported as an error too, and the list is hidden.
        m_server.route("POST", kRecommend,
                       FakeServer::Response::json(QJsonObject{{"success", true}, {"data", QJsonObject{}}}));
        awaitTask(field.recommend());
        QCOMPARE(field.error().value_or(QString()), u"没有推荐结果，请完善标题或描述"_s);
        QVERIFY(!field.showsCandidates());
    }

    void screenshots_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    void screenshots()
    {
        QFETCH(bool, dark);
        ThemeStore::shared().setAppearance(dark ? AppearanceMode::Dark : AppearanceMode::Light);
        m_server.route("POST", kRecommend, FakeServer::Response::json(QJsonObject{
            {"success", true},
            {"data", QJsonObject{{"candidates", QJsonArray{
                candidate(u"10"_s, QJsonArray{u"数码"_s, u"手机"_s, u"二手手机"_s}, u"二手手机"_s, 0.856),
                candidate(u"11"_s, QJsonArray{u"数码"_s, u"手机配件"_s}, u"手机配件"_s, 0.29),
                candidate(u"12"_s, QJsonArray{}, u"其他闲置"_s, std::nullopt)}}}}}));
        QWidget page;
        page.setAutoFillBackground(true);
        auto *column = new QVBoxLayout(&page);
        column->setContentsMargins(20, 20, 20, 20);
        column->setSpacing(20);
        auto *editor = new FormImagesEditor(images(3), 9);
        // A picker is set so the library tile appears in the capture.
        editor->setLibraryPicker([](int) {});
        column->addWidget(editor);
        auto *category = new FormCategoryField(u"iPhone 13"_s, u"九成新"_s, std::nullopt, {}, QString());
        column->addWidget(category);
        column->addStretch(1);
        page.resize(680, 520);
        ScreenTest::settle(&page);
        awaitTask(category->recommend());
        // Choosing the first candidate gives the capture a selected row.
        category->choose(category->candidates().first());
        // Waits until every tile has loaded its picture from the fake server before capturing.
        for (FormImageTile *tile : editor->tiles())
            QTRY_VERIFY(!tile->image()->showsPlaceholder());
        ScreenTest::settle(&page);
        const QString scale = page.devicePixelRatioF() > 1 ? u"@2x"_s : QString();
        QVERIFY(!ScreenTest::capture(&page, u"imagefields-"_s + (dark ? u"dark"_s : u"light"_s) + scale).isEmpty());
    }
};

VELMORA_TEST(TestImageFields)
#include "tst_imagefields.moc"
