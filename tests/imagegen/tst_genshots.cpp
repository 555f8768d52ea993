/*
 * Renders the image-pack generation screens against the fake server and saves a screenshot of each
 * in the theme picked by the data row: the prompts pane on its third page, the editor and generate
 * sheets it opens, and the tasks pane with five tasks and then unbound. init serves 23 prompts and
 * the shotTasks list for pack 5, and shots builds each widget inside its own scope. Each capture
 * is only checked to return a non-empty result; the images are not compared.
 */
#include "GenFixture.h"
#include "PageTestUtil.h"
#include "TestRegistry.h"

#include "Features/ImagePacks/PackPromptsModel.h"
#include "Features/ImagePacks/PackTasksStore.h"
#include "UI/Form/FormButton.h"
#include "UI/Form/FormIntInput.h"
#include "UI/Form/FormTextArea.h"
#include "UI/ImagePacks/GenPagerButton.h"
#include "UI/ImagePacks/PackPromptsPane.h"
#include "UI/ImagePacks/PackTasksPane.h"
#include "UI/ImagePacks/PackGeneratePage.h"
#include "UI/ImagePacks/PackPromptEditPage.h"
#include "UI/ImagePacks/PackPromptRow.h"
#include "UI/ImagePacks/PackTaskCard.h"
#include "UI/Pages/SheetFrame.h"

#include <QLineEdit>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace EndpointHarness;
using namespace std::chrono_literals;

namespace {

// One task per status, running, queued, succeeded, partial and cancelled, with counts, prompt
// lists and times in the extra fields; task 38 carries a long error text and task 37 has no
// prompts array.
QList<QJsonObject> shotTasks()
{
    using GenFixture::task;
    return {task(41, u"running"_s, 3,
                 {{"count", 4}, {"total", 8}, {"prompt_count", 2},
                  {"prompts", QJsonArray{QJsonObject{{"id", 1}}, QJsonObject{{"id", 2}}}},
                  {"created_at", "2026-12-15 09:30:00"}}),
            task(40, u"queued"_s, 0,
                 {{"count", 2}, {"total", 2}, {"prompt_count", 1}, {"prompts", QJsonArray{QJsonObject{{"id", 3}}}},
                  {"created_at", "2026-12-15 09:31:00"}}),
            task(39, u"succeeded"_s, 6,
                 {{"count", 2}, {"total", 6}, {"prompt_count", 3},
                  {"prompts", QJsonArray{QJsonObject{{"id", 1}}, QJsonObject{{"id", 2}}, QJsonObject{{"id", 9}}}},
                  {"created_at", "2026-12-15 08:00:00"}, {"finished_at", "2026-12-15 08:02:10"}}),
            task(38, u"partial"_s, 3,
                 {{"count", 5}, {"total", 5}, {"failed", 2}, {"prompt_count", 1},
                  {"error", "2 张生成失败：内容审核未通过（提示词含敏感词），请修改提示词后重试；已生成的 3 张图片已放入文件夹。"},
                  {"prompts", QJsonArray{QJsonObject{{"id", 2}}}}, {"created_at", "2026-12-14T21:10:00"},
                  {"finished_at", "2026-12-14T21:12:00"}}),
            task(37, u"cancelled"_s, 1,
                 {{"count", 1}, {"total", 4}, {"prompt_count", 4}, {"created_at", "2026-12-14 20:00:00"},
                  {"finished_at", "2026-12-14 20:00:30"}})};
}

QString shotName(const QString &name, bool dark)
{
    // Adds the theme and, above a pixel ratio of 1, a scale mark: "tasks" in dark at ratio 2
    // becomes "tasks-dark@2x".
    return name + (dark ? u"-dark"_s : u"-light"_s) + (qApp->devicePixelRatio() > 1 ? u"@2x"_s : QString());
}

} // namespace

// Screenshots of the generation panes and sheets for looking at them, light
// and dark (run with QT_SCALE_FACTOR=2 for the doubled scale).
class GenShotsTest : public QObject
{
    Q_OBJECT

private:
    Server s;

private Q_SLOTS:
    void initTestCase() { QVERIFY(s.ok()); }
    void init()
    {
        s.reset();
        QList<QJsonObject> rows;
        // Every fourth prompt (4, 8, …, 20) gets an empty title, and every content holds a line
        // break.
        for (int i = 1; i <= 23; ++i)
            rows.append(GenFixture::prompt(i, i % 4 == 0 ? QString() : u"封面图 %1 - 蓝色背景"_s.arg(i),
                                           u"一只橘猫坐在窗台上，午后阳光，胶片质感，%1 号构图\n浅景深"_s.arg(i)));
        s.server.route(u"GET"_s, GenFixture::promptsPath(5), GenFixture::list(rows));
        s.server.route(u"GET"_s, GenFixture::tasksPath(5), GenFixture::list(shotTasks()));
    }

    void shots_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void shots()
    {
        QFETCH(bool, dark);
        PackTasksStore store;
        // A 30 second interval, far longer than anything this test waits for.
        store.setPollInterval(30s);
        {
            PackPromptsPane pane(&store);
            pane.setImageCounts({{21, 4}});
            pane.setPack(5, u"封面"_s);
            QTRY_COMPARE(pane.model()->prompts().size(), 23);
            // Page index 2 at ten rows a page holds prompts 21 to 23, so the image count set for
            // 21 and the selection of 22 both fall on it, and three rows are checked below.
            pane.model()->setPage(2);
            pane.model()->setSelected(22, true);
            QCOMPARE(pane.rows().size(), 3);
            QVERIFY(!captureThemed(&pane, u"prompts-page3"_s, dark, QSize(1000, 700)).isEmpty());

            // The content is 2500 characters, past the 2000 that PackPromptsModel::storedPrompt
            // keeps.
            SheetFrame *sheet = pane.openEditor(PackPrompt{12, u"封面图 12"_s, QString(2500, u'景')});
            auto *editor = qobject_cast<PackPromptEditPage *>(sheet->page());
            QVERIFY(editor);
            // The sheet is captured with ScreenTest::capture rather than captureThemed, so its
            // palette is set here by hand.
            sheet->setPalette(dark ? Appearance::darkPalette() : Appearance::lightPalette());
            QVERIFY(!ScreenTest::capture(sheet, shotName(u"prompt-editor"_s, dark), QSize(720, 560)).isEmpty());
            sheet->close();
            // Waits until the pane lets go of its sheet before the pane leaves scope.
            QTRY_VERIFY(!pane.sheet());
        }
        {
            PackPromptsPane pane(&store);
            pane.setPack(5, u"封面"_s);
            QTRY_COMPARE(pane.model()->prompts().size(), 23);
            // Six selected prompts and a count of 17 make 102 images, above the 100 a task allows,
            // so the save button must be disabled.
            for (qint64 id = 1; id <= 6; ++id)
                pane.model()->setSelected(id, true);
            SheetFrame *sheet = pane.openGenerate();
            auto *page = qobject_cast<PackGeneratePage *>(sheet->page());
            QVERIFY(page);
            // Selecting the existing text first makes the typed 17 replace it rather than add to
            // it.
            page->countInput()->lineEdit()->selectAll();
            QTest::keyClicks(page->countInput()->lineEdit(), u"17"_s);
            QVERIFY(!page->saveButton()->isEnabled());
            sheet->setPalette(dark ? Appearance::darkPalette() : Appearance::lightPalette());
            QVERIFY(!ScreenTest::capture(sheet, shotName(u"generate-102"_s, dark), QSize(720, 560)).isEmpty());
            sheet->close();
        }
        {
            // Loads the five tasks before the pane is built, so it starts with five cards.
            awaitTask(store.bind(5));
            PackTasksPane pane(&store);
            pane.setPrompts({{1, u"封面图 1"_s, u"x"_s}, {2, QString(), u"y"_s}, {3, u"细节特写"_s, u"z"_s}});
            QCOMPARE(pane.cards().size(), 5);
            QVERIFY(!captureThemed(&pane, u"tasks"_s, dark, QSize(900, 1000)).isEmpty());
            store.unbind();
            QVERIFY(!captureThemed(&pane, u"tasks-empty"_s, dark, QSize(900, 400)).isEmpty());
        }
    }
};

VELMORA_TEST(GenShotsTest)
#include "tst_genshots.moc"
