/*
 * Drives the image library screen against the demo server through a whole generation, from the
 * request to the finished task. The test binds the generation tabs to the second folder and
 * submits a count of 2 from the prompts pane's generate sheet. It then checks that the task tab
 * takes over and polls, that the new images reach the grid without a manual reload, and that
 * polling and the image refresh stop once the task ends. A second test checks that clearing the
 * selected folder unbinds and empties the task store. A third checks the task tab's title format.
 */
#include "EndpointHarness.h"
#include "PageTestUtil.h"
#include "TestRegistry.h"

#include "Core/Services/AuthServices.h"
#include "Features/ImagePacks/ImagePacksViewModel.h"
#include "Features/ImagePacks/PackImagesRefresh.h"
#include "Features/ImagePacks/PackPromptsModel.h"
#include "Features/ImagePacks/PackTasksStore.h"
#include "UI/Form/FormButton.h"
#include "UI/Form/FormIntInput.h"
#include "UI/Form/FormTabs.h"
#include "UI/ImagePacks/ImagePacksScreen.h"
#include "UI/ImagePacks/PackPromptsPane.h"
#include "UI/ImagePacks/PackTasksPane.h"
#include "UI/ImagePacks/PackFolderRow.h"
#include "UI/ImagePacks/PackGeneratePage.h"
#include "UI/ImagePacks/PackGenerationTabs.h"
#include "UI/ImagePacks/PackSidebar.h"
#include "UI/ImagePacks/PackTaskCard.h"
#include "UI/Pages/SheetFrame.h"

#include <QLineEdit>
#include <QStackedWidget>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace EndpointHarness;
using namespace std::chrono_literals;

namespace {

// Counts the grid items made from the given prompt by scanning every item in the view model. It
// returns 0 when the prompt has made no images.
int genPageTiles(const ImagePacksScreen &page, qint64 promptId)
{
    int n = 0;
    for (const ImagePackItem &item : page.viewModel()->items())
        n += item.promptId == promptId ? 1 : 0;
    return n;
}

} // namespace

// The image library page with its generation tabs against the demo server:
// a generation request, the task tab following it, its images landing in
// the grid on their own, and the polling ending with the task.
class GenPageTest : public QObject
{
    Q_OBJECT

    Server s;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(s.ok());
        QVERIFY(s.signInToDemo());
    }

    // Each of the three prompts in the second folder is asked for 2 images. The grid should grow
    // from 18 to 24 items, with 2 tiles for each prompt.
    void generationLandsInTheGrid()
    {
        s.select();
        ImagePacksScreen page;
        page.resize(1200, 800);
        PackGenerationTabs *gen = page.generation();
        // A 30 ms poll interval lets the running task reach its end within the QTRY timeouts.
        gen->store()->setPollInterval(30ms);
        page.show();
        // Three sidebar rows must exist before one can be clicked. The first folder is bound on
        // its own once the rows load.
        QTRY_COMPARE(page.sidebar()->rows().size(), 3);
        QTRY_COMPARE(gen->boundPack(), 1);
        // Row index 1 is the second folder, which the next check shows as pack 2.
        QTest::mouseClick(page.sidebar()->rows().at(1), Qt::LeftButton);
        QTRY_COMPARE(gen->boundPack(), 2);
        QTRY_COMPARE(page.viewModel()->items().size(), 18);
        // Prompt 30 has no images before the generation, so the later count of 2 can only come
        // from this task.
        QCOMPARE(genPageTiles(page, 30), 0);

        // The prompt tab of "详情图".
        page.viewModel()->setDetailTab(1);
        QCOMPARE(page.tabStack()->currentWidget(), gen->promptsPane());
        QTRY_COMPARE(gen->promptsPane()->model()->prompts().size(), 3);
        QTest::mouseClick(gen->promptsPane()->generateButton(), Qt::LeftButton);
        auto *sheet = qobject_cast<PackGeneratePage *>(gen->promptsPane()->sheet()->page());
        QVERIFY(sheet);
        sheet->countInput()->lineEdit()->selectAll();
        QTest::keyClicks(sheet->countInput()->lineEdit(), u"2"_s);
        sheet->saveButton()->click();

        // The task tab takes over and follows the task.
        QTRY_COMPARE(page.viewModel()->detailTab(), 2);
        QCOMPARE(page.tabStack()->currentWidget(), gen->tasksPane());
        QVERIFY(!gen->tasksPane()->cards().isEmpty());
        QVERIFY(gen->store()->isPolling());
        // The tab title carries the running count only while the task polls. The second branch
        // lets the check pass when the task finished before this line ran.
        QVERIFY(page.tabs()->titles().at(2).startsWith(u"生图任务（"_s) || !gen->store()->isPolling());

        // Its images appear in the folder unasked, marked with their prompt.
        QTRY_VERIFY(!gen->store()->isPolling());
        QCOMPARE(gen->store()->tasks().first().status, u"succeeded"_s);
        // 18 existing items plus 3 prompts × 2 images gives 24.
        QTRY_COMPARE(page.viewModel()->items().size(), 24);
        QCOMPARE(genPageTiles(page, 30), 2);
        QCOMPARE(genPageTiles(page, 31), 2);
        QCOMPARE(genPageTiles(page, 32), 2);
        QCOMPARE(page.tabs()->titles().at(2), u"生图任务"_s);
        // The images refresh can outlive the polling, so the test waits for it to stop before
        // checking the card and the prompt counts.
        QTRY_VERIFY(!gen->imagesRefresh()->isRunning());
        // The card names its prompts with their titles.
        QTRY_VERIFY(gen->tasksPane()->cards().first()->texts().contains(u"#30 详情 1"_s));
        // The prompt tab counts the images each prompt made.
        QCOMPARE(gen->promptsPane()->model()->imageCount(31), 2);
    }

    // Setting no selected pack must unbind the store at once, with no wait. It must also stop
    // polling and drop the tasks.
    void lastFolderGoneUnbinds()
    {
        s.select();
        ImagePacksScreen page;
        PackGenerationTabs *gen = page.generation();
        page.show();
        QTRY_COMPARE(gen->boundPack(), 1);
        page.viewModel()->setSelectedPack(std::nullopt);
        QCOMPARE(gen->boundPack(), 0);
        QVERIFY(!gen->store()->isBound());
        QVERIFY(!gen->store()->isPolling());
        QVERIFY(gen->store()->tasks().isEmpty());
    }

    // A count of zero gives the bare title, and any other count is appended in full-width
    // parentheses.
    void tasksTitle()
    {
        QCOMPARE(PackGenerationTabs::tasksTitle(0), u"生图任务"_s);
        QCOMPARE(PackGenerationTabs::tasksTitle(3), u"生图任务（3）"_s);
    }
};

VELMORA_TEST(GenPageTest)
#include "tst_genpage.moc"
