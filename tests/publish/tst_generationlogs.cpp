/*
 * Tests how generation-log entries are turned into labels, colours, thumbnail choices and address
 * lines by GenerationLogsModel's static helpers, how the model's load() behaves when loads overlap
 * or fail, and how GenerationLogsView shows cards, filter chips, a spinner and an overlay. Each
 * test gets a new ScheduleFixture from init(), whose running fake server the tests set routes on,
 * and cleanup() destroys it, so no route carries over into the next test. The helper tests are
 * data-driven, with one row per input case, while the load and page tests hold server replies
 * behind a FakeServerGate to look at the state between a request and its answer.
 */
#include "ScheduleFixture.h"
#include "TestRegistry.h"

#include "Features/Publishing/GenerationLogsModel.h"
#include "Models/NamedColor.h"
#include "UI/Look/CachedImage.h"
#include "UI/Look/FilterPill.h"
#include "UI/Publishing/GenerationLogCard.h"
#include "UI/Publishing/GenerationLogsView.h"
#include "UI/Publishing/PublishScreen.h"

#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// Fixes the id at 1 and leaves summary, channel and model empty unless given, so each row sets
// only the fields the helper under test reads.
GenerationLogItem genItem(const QString &type, const QString &status, const QString &summary = {},
                          const QString &channel = {}, const QString &model = {})
{
    GenerationLogItem g;
    g.id = 1;
    g.type = type;
    g.status = status;
    g.summary = summary;
    g.channel = channel;
    g.model = model;
    return g;
}

// Lists are compared by their ids in order, which is all the load tests need to tell one answer
// from the other.
QList<qint64> genIds(const QList<GenerationLogItem> &items)
{
    QList<qint64> out;
    for (const GenerationLogItem &g : items)
        out.append(g.id);
    return out;
}

} // namespace

// The AI generation log: how entries read, the list's loads, and the page.
class TestGenerationLogs : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScheduleFixture> f;

private Q_SLOTS:
    // Runs before every test function, so each one starts against a fresh, started server with no
    // routes left from earlier tests.
    void init()
    {
        f = std::make_unique<ScheduleFixture>();
        QVERIFY(f->start());
    }
    void cleanup() { f.reset(); }

    // Only the exact lowercase "image" gets AI 生图. "Image", an empty type and an unknown type such
    // as "video" all fall back to AI 文案, so the match is case-sensitive and the copy label is the
    // default.
    void kinds_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("label");
        QTest::newRow("image") << u"image"_s << u"AI 生图"_s;
        QTest::newRow("copy") << u"copy"_s << u"AI 文案"_s;
        QTest::newRow("Image is a copy row") << u"Image"_s << u"AI 文案"_s;
        QTest::newRow("empty") << QString() << u"AI 文案"_s;
        QTest::newRow("other") << u"video"_s << u"AI 文案"_s;
    }
    void kinds()
    {
        QFETCH(QString, type);
        QFETCH(QString, label);
        // The status is left empty because the kind label depends only on the type.
        QCOMPARE(GenerationLogsModel::kindLabel(genItem(type, {})), label);
    }

    // Only the exact strings "success" and "failed" have their own text and colour. Anything else,
    // including "Success" and an empty status, reads as 执行中 in orange.
    void statuses_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("color");
        QTest::newRow("success") << u"success"_s << u"成功"_s << NamedColor::green();
        QTest::newRow("failed") << u"failed"_s << u"失败"_s << NamedColor::red();
        QTest::newRow("Success is running") << u"Success"_s << u"执行中"_s << NamedColor::orange();
        QTest::newRow("empty") << QString() << u"执行中"_s << NamedColor::orange();
        QTest::newRow("running") << u"running"_s << u"执行中"_s << NamedColor::orange();
    }
    void statuses()
    {
        QFETCH(QString, status);
        QFETCH(QString, text);
        QFETCH(QColor, color);
        QCOMPARE(GenerationLogsModel::statusText(status), text);
        QCOMPARE(GenerationLogsModel::statusColor(status), color);
    }

    // A thumbnail appears only for type "image" whose summary begins with "static/" or "/static/".
    // A full web address with /static/ in the middle does not qualify, "statics/" fails because
    // the prefix includes the slash, and a copy entry never gets one, even with a matching path.
    void paths_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<bool>("thumbnail");
        QTest::newRow("image, static/") << u"image"_s << u"static/uploads/gen/a.png"_s << true;
        QTest::newRow("image, /static/") << u"image"_s << u"/static/uploads/gen/a.png"_s << true;
        QTest::newRow("image, a web address") << u"image"_s << u"https://cdn.invalid/static/a.png"_s << false;
        QTest::newRow("image, text") << u"image"_s << u"生成了 3 张图"_s << false;
        QTest::newRow("copy, static/") << u"copy"_s << u"static/uploads/gen/a.png"_s << false;
        QTest::newRow("image, statics") << u"image"_s << u"statics/a.png"_s << false;
    }
    void paths()
    {
        QFETCH(QString, type);
        QFETCH(QString, summary);
        QFETCH(bool, thumbnail);
        QCOMPARE(GenerationLogsModel::showsThumbnail(genItem(type, {}, summary)), thumbnail);
    }

    void thumbnailAddress()
    {
        // Addresses are built on the fixture server's base URL, so the expected values follow
        // whatever port the server took.
        const QString base = f->server.baseUrl();
        // The "static/uploads/" prefix is removed with or without a leading slash, and the rest is
        // percent-encoded and given w=200. For example, "static/uploads/gen/a b.png" becomes base
        // + "/api/v1/thumb?path=gen/a%20b.png&w=200".
        QCOMPARE(GenerationLogsModel::thumbnailURL(u"static/uploads/gen/a b.png"_s),
                 base + u"/api/v1/thumb?path=gen/a%20b.png&w=200"_s);
        QCOMPARE(GenerationLogsModel::thumbnailURL(u"/static/uploads/gen/a.png"_s),
                 base + u"/api/v1/thumb?path=gen/a.png&w=200"_s);
    }

    // Channel and model are joined with " · " only when both are present. An empty part is dropped
    // along with the separator, and when both are empty the line is empty.
    void channelLines_data()
    {
        QTest::addColumn<QString>("channel");
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("line");
        QTest::newRow("both") << u"通道A"_s << u"qwen-plus"_s << u"通道A · qwen-plus"_s;
        QTest::newRow("model only") << QString() << u"qwen-plus"_s << u"qwen-plus"_s;
        QTest::newRow("channel only") << u"通道A"_s << QString() << u"通道A"_s;
        QTest::newRow("neither") << QString() << QString() << QString();
    }
    void channelLines()
    {
        QFETCH(QString, channel);
        QFETCH(QString, model);
        QFETCH(QString, line);
        QCOMPARE(GenerationLogsModel::channelLine(genItem(u"copy"_s, {}, {}, channel, model)), line);
    }

    // Loads overlap: the newest decides the list and ends `loading`; the
    // answer of an older one that arrives later is dropped.
    void overlappingLoadsTheNewestWins()
    {
        // The gate holds back the first reply until open() is called. served is captured by
        // reference and counts every request the route answers.
        auto gate = std::make_shared<FakeServerGate>();
        int served = 0;
        f->server.route("GET", ScheduleFixture::kLogs, [&served, gate](const FakeServer::Request &) {
            ++served;
            // Only the first request is held. Every later one answers at once with entry 2.
            if (served == 1)
                return ScheduleFixture::logList({ScheduleFixture::logEntry(1, u"image"_s, u"success"_s)}).heldBy(gate);
            return ScheduleFixture::logList({ScheduleFixture::logEntry(2, u"copy"_s, u"failed"_s)});
        });
        GenerationLogsModel m;
        // The first load's task is kept and not awaited, so its request stays in flight while the
        // second load runs.
        QCoro::Task<void> first = m.load();
        // Waiting until the server has seen the first request makes sure the second load really
        // overlaps it rather than running first.
        QTRY_COMPARE(served, 1);
        // The second load finishes while the first is still held. The list already shows entry 2
        // and loading is off, even though an older load is pending.
        awaitTask(m.load());
        QCOMPARE(genIds(m.logs()), QList<qint64>{2});
        QVERIFY(!m.isLoading());
        // Opening the gate lets the stale answer with entry 1 arrive. Awaiting it must leave the
        // list at id 2 and must not switch loading back on.
        gate->open();
        awaitTask(std::move(first));
        QCOMPARE(genIds(m.logs()), QList<qint64>{2});
        QVERIFY(!m.isLoading());
    }

    void failedLoadKeepsTheList()
    {
        f->server.route("GET", ScheduleFixture::kLogs,
                        ScheduleFixture::logList({ScheduleFixture::logEntry(1, u"image"_s, u"success"_s)}));
        GenerationLogsModel m;
        awaitTask(m.load());
        // The refusal carries an empty message, so the model shows its own fallback text instead.
        f->server.route("GET", ScheduleFixture::kLogs, ScheduleFixture::refused(QString()));
        awaitTask(m.load());
        QCOMPARE(genIds(m.logs()), QList<qint64>{1});
        QCOMPARE(m.error().value_or(QString()), u"加载生成日志失败"_s);
        // The overlay follows the rows that are shown, not the error. The kept image row means no
        // overlay, and a "copy" filter that matches none of the rows gives the Empty overlay
        // without a new load.
        QCOMPARE(m.overlay(), GenerationLogsModel::Overlay::None);
        m.setFilter(u"copy"_s);
        QCOMPARE(m.overlay(), GenerationLogsModel::Overlay::Empty);
    }

    // The page: chips narrow the list without loading; cards say what the
    // entries hold; 生成记录 in the 发布 section shows the page.
    void page()
    {
        // There are three entries: an image with a picture path and channel and model, a failed
        // copy whose error text contains tags, and a running "Image" entry with neither channel
        // nor model.
        f->server.route("GET", ScheduleFixture::kLogs,
                        ScheduleFixture::logList(
                            {ScheduleFixture::logEntry(1, u"image"_s, u"success"_s,
                                                       {{"result_summary", "/static/uploads/gen/1.png"},
                                                        {"channel_name", "通道A"}, {"model_name", "qwen-plus"}}),
                             ScheduleFixture::logEntry(2, u"copy"_s, u"failed"_s,
                                                       {{"error_message", "<b>额度不足</b>"}, {"model_name", "qwen-plus"}}),
                             ScheduleFixture::logEntry(3, u"Image"_s, u"running"_s)}));
        PublishScreen screen;
        screen.resize(1000, 700);
        // In gen mode the screen's page is a GenerationLogsView. qobject_cast returns null for any
        // other page, which QVERIFY catches.
        screen.setMode(PublishScreen::Mode::gen);
        auto *view = qobject_cast<GenerationLogsView *>(screen.page());
        QVERIFY(view);
        screen.show();
        // The load starts when the page is shown and its answer arrives asynchronously, so the
        // card count is polled.
        QTRY_COMPARE(view->cards().size(), 3);
        QCOMPARE(view->overlayText(), QString());
        const QList<GenerationLogCard *> cards = view->cards();
        QVERIFY(cards.at(0)->thumbnail());
        QVERIFY(cards.at(0)->resultIsPath());
        // The picture reads by its name; the server path is on hover only.
        QCOMPARE(cards.at(0)->resultText(), u"1.png"_s);
        // pictureName keeps the last path segment and drops the query, so
        // "/static/uploads/publish/gen-105.png?v=2" becomes "gen-105.png". A bare "/" has no name
        // after the slash and comes back unchanged.
        QCOMPARE(GenerationLogsModel::pictureName(u"/static/uploads/publish/gen-105.png?v=2"_s), u"gen-105.png"_s);
        QCOMPARE(GenerationLogsModel::pictureName(u"/"_s), u"/"_s);
        QCOMPARE(cards.at(0)->channelText(), u"通道A · qwen-plus"_s);
        QCOMPARE(cards.at(0)->statusText(), u"成功"_s);
        QVERIFY(cards.at(0)->thumbnail()->url().endsWith(u"/api/v1/thumb?path=gen/1.png&w=200"_s));
        QCOMPARE(cards.at(1)->symbolName(), u"text.alignleft"_s);
        // The error text is shown verbatim, with its tags, and is not read as markup.
        QCOMPARE(cards.at(1)->errorText(), u"<b>额度不足</b>"_s);
        QCOMPARE(cards.at(1)->statusText(), u"失败"_s);
        QCOMPARE(cards.at(1)->channelText(), u"qwen-plus"_s);
        // The "Image" entry reads as a copy entry because the kind match is case-sensitive. With
        // no channel or model, its channel line is empty.
        QCOMPARE(cards.at(2)->kindText(), u"AI 文案"_s);
        QCOMPARE(cards.at(2)->statusText(), u"执行中"_s);
        QCOMPARE(cards.at(2)->channelText(), QString());

        // Requests are counted before the chips are clicked, so any extra load caused by filtering
        // would show up in the comparison below.
        const int loads = int(f->server.requestsTo("GET", ScheduleFixture::kLogs).size());
        QCOMPARE(loads, 1);
        QTest::mouseClick(view->chips().at(1), Qt::LeftButton);
        QCOMPARE(view->cards().size(), 1);
        QVERIFY(view->chips().at(1)->isActive());
        // "Image" is a copy row listed under 全部 only.
        QTest::mouseClick(view->chips().at(2), Qt::LeftButton);
        QCOMPARE(view->cards().size(), 1);
        QTest::mouseClick(view->chips().at(0), Qt::LeftButton);
        QCOMPARE(view->cards().size(), 3);
        QCOMPARE(int(f->server.requestsTo("GET", ScheduleFixture::kLogs).size()), loads);

        // With cards shown a refresh keeps them and shows no spinner.
        auto gate = std::make_shared<FakeServerGate>();
        // The refresh reply is held, so the view can be checked in the middle of a load.
        f->server.route("GET", ScheduleFixture::kLogs, ScheduleFixture::logList({}).heldBy(gate));
        view->refreshButton()->click();
        // Cards are already on screen, so the refresh shows no spinner and keeps the old cards
        // until the answer arrives.
        QVERIFY(!view->showsSpinner());
        QCOMPARE(view->cards().size(), 3);
        gate->open();
        // An empty list replaces the cards with the 暂无生成记录 overlay.
        QTRY_COMPARE(view->overlayText(), u"暂无生成记录"_s);
        QCOMPARE(view->cards().size(), 0);
    }

    // With no cards yet, the spinner shows as soon as the view is shown, since it is checked
    // without polling. A refusal with a message shows that message as the overlay, and a refresh
    // while still empty shows the spinner again.
    void firstLoadStates()
    {
        auto gate = std::make_shared<FakeServerGate>();
        f->server.route("GET", ScheduleFixture::kLogs, ScheduleFixture::refused(u"服务器忙"_s).heldBy(gate));
        GenerationLogsView view;
        view.resize(800, 600);
        view.show();
        QVERIFY(view.showsSpinner());
        gate->open();
        QTRY_COMPARE(view.overlayText(), u"服务器忙"_s);
        QVERIFY(!view.showsSpinner());
        auto again = std::make_shared<FakeServerGate>();
        f->server.route("GET", ScheduleFixture::kLogs, ScheduleFixture::logList({}).heldBy(again));
        view.refreshButton()->click();
        QVERIFY(view.showsSpinner());
        again->open();
        QTRY_COMPARE(view.overlayText(), u"暂无生成记录"_s);
    }
};

VELMORA_TEST(TestGenerationLogs)
#include "tst_generationlogs.moc"
