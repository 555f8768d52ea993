/*
 * Runs the same editor-switching scenarios over the cards, materials and agents sections by hiding
 * each section's screen, page and form types behind the lambdas of EditorSwitchProbe. open()
 * builds a CompactHost for the section, fills the probe from it and starts in the wide layout.
 * widen() resizes between the two sizes and waits for the host's compact flag to follow. The tests
 * move records between the pane beside the list and the narrow sheet, checking the pane's editor
 * identity, whether the discard question shows, and that typed or saved names survive.
 */
#include "ManageFixture.h"
#include "TestRegistry.h"
#include "TestUtil.h"

#include "Features/AI/AgentFormModel.h"
#include "Features/AI/AgentsViewModel.h"
#include "Features/Cards/CardFormModel.h"
#include "Features/Cards/CardsViewModel.h"
#include "Features/Publishing/MaterialEditModel.h"
#include "Features/Publishing/MaterialsViewModel.h"
#include "UI/AI/AgentFormView.h"
#include "UI/AI/AgentRow.h"
#include "UI/AI/AgentsPage.h"
#include "UI/Cards/CardFormView.h"
#include "UI/Cards/CardListView.h"
#include "UI/Cards/CardsPage.h"
#include "UI/Form/ConfirmDialog.h"
#include "UI/Form/FormConfirmBox.h"
#include "UI/Form/FormInput.h"
#include "UI/Manage/AgentsScreen.h"
#include "UI/Manage/CardsScreen.h"
#include "UI/Manage/ManageFrame.h"
#include "UI/Manage/MaterialsScreen.h"
#include "UI/Pages/CompactHost.h"
#include "UI/Pages/Section.h"
#include "UI/Pages/SheetFrame.h"
#include "UI/Publishing/MaterialEditView.h"
#include "UI/Publishing/MaterialsPage.h"
#include "UI/Shell/CompactSections.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// widen() requires isCompact() to be false at this size and true at kSwitchNarrow.
constexpr QSize kSwitchWide{1180, 760};
constexpr QSize kSwitchNarrow{520, 760};

// One management section as the editor tests drive it, in either layout.
struct EditorSwitchProbe
{
    // The section screen's frame; it supplies the editor identity, the pane editor and the discard
    // question.
    ManageFrame *frame = nullptr;
    std::function<int()> rows;
    std::function<qint64(int row)> idOf;
    std::function<ManageMode()> mode;
    // The record's editor beside the list, as the program opens it.
    std::function<void(int row)> showWide;
    // A row of the list beside the editor, as the operator clicks it.
    std::function<void(int row)> clickWide;
    // The record's editor sheet of the single column.
    std::function<SheetFrame *(int row)> openNarrow;
    // The sheet the section's page currently shows.
    std::function<SheetFrame *()> narrowSheet;
    // An editor's name (title) field, whether it has read its record, and its save.
    std::function<FormInput *(QWidget *editor)> nameOf;
    // Also false when the widget is not this section's form type, because qobject_cast then yields
    // null.
    std::function<bool(QWidget *editor)> ready;
    std::function<void(QWidget *editor)> save;
};

// Finds both the screen (wide layout) and the page (narrow layout) as children of the host. For
// any other section, the probe stays empty and its frame stays null.
EditorSwitchProbe editorSwitchProbe(Section section, CompactHost *host)
{
    EditorSwitchProbe p;
    switch (section.value()) {
    case Section::cards: {
        auto *screen = host->findChild<CardsScreen *>();
        auto *page = host->findChild<CardsPage *>();
        p.frame = screen->frame();
        p.rows = [screen] { return int(screen->viewModel()->cards().size()); };
        p.idOf = [screen](int row) { return screen->viewModel()->cards().at(row).id; };
        p.mode = [screen] { return screen->mode(); };
        p.showWide = [screen](int row) { screen->setMode(ManageMode::edit(screen->viewModel()->cards().at(row).id)); };
        // Emits the list's rowClicked signal instead of clicking the mouse, so no row geometry is
        // needed.
        p.clickWide = [screen](int row) { Q_EMIT screen->list()->rowClicked(row); };
        p.openNarrow = [page, screen](int row) { return page->openEditor(screen->viewModel()->cards().at(row)); };
        p.narrowSheet = [page] { return page->shownSheet(); };
        p.nameOf = [](QWidget *editor) { return qobject_cast<CardFormView *>(editor)->nameField(); };
        p.ready = [](QWidget *editor) {
            auto *form = qobject_cast<CardFormView *>(editor);
            return form && form->model()->loadState() == CardFormModel::LoadState::Loaded;
        };
        // Only the card save passes awaitTask's result to QVERIFY, which on failure returns from
        // this lambda only.
        p.save = [](QWidget *editor) { QVERIFY(awaitTask(qobject_cast<CardFormView *>(editor)->model()->save())); };
        break;
    }
    case Section::materials: {
        auto *screen = host->findChild<MaterialsScreen *>();
        auto *page = host->findChild<MaterialsPage *>();
        p.frame = screen->frame();
        p.rows = [screen] { return int(screen->viewModel()->items().size()); };
        p.idOf = [screen](int row) { return screen->viewModel()->items().at(row).id; };
        p.mode = [screen] { return screen->mode(); };
        p.showWide = [screen](int row) { screen->setMode(ManageMode::edit(screen->viewModel()->items().at(row).id)); };
        p.clickWide = [screen](int row) { screen->press(row); };
        p.openNarrow = [page, screen](int row) { return page->openEditor(screen->viewModel()->items().at(row)); };
        p.narrowSheet = [page] { return page->shownSheet(); };
        p.nameOf = [](QWidget *editor) { return qobject_cast<MaterialEditView *>(editor)->titleField(); };
        p.ready = [](QWidget *editor) {
            auto *form = qobject_cast<MaterialEditView *>(editor);
            return form && form->model()->isLoaded();
        };
        p.save = [](QWidget *editor) { awaitTask(qobject_cast<MaterialEditView *>(editor)->model()->save()); };
        break;
    }
    case Section::agents: {
        auto *screen = host->findChild<AgentsScreen *>();
        auto *page = host->findChild<AgentsPage *>();
        p.frame = screen->frame();
        p.rows = [screen] { return int(screen->viewModel()->agents().size()); };
        p.idOf = [screen](int row) { return screen->viewModel()->agents().at(row).id; };
        p.mode = [screen] { return screen->mode(); };
        p.showWide = [screen](int row) { screen->setMode(ManageMode::edit(screen->viewModel()->agents().at(row).id)); };
        p.clickWide = [screen](int row) { Q_EMIT screen->rows().at(row)->openRequested(); };
        p.openNarrow = [page, screen](int row) { return page->openForm(screen->viewModel()->agents().at(row)); };
        p.narrowSheet = [page] { return page->shownSheet(); };
        p.nameOf = [](QWidget *editor) { return qobject_cast<AgentFormView *>(editor)->nameField(); };
        p.ready = [](QWidget *editor) {
            auto *form = qobject_cast<AgentFormView *>(editor);
            return form && form->model()->isLoaded();
        };
        p.save = [](QWidget *editor) { awaitTask(qobject_cast<AgentFormView *>(editor)->model()->save()); };
        break;
    }
    default:
        break;
    }
    return p;
}

// A question that exists but is hidden counts as not asking.
bool editorSwitchAsking(const ManageFrame *frame)
{
    return frame->discardQuestion() && frame->discardQuestion()->isVisible();
}

} // namespace

// The editors of the management sections (发货卡片, 素材库, AI 客服) across a
// switch between the list beside the editor and the single column: one
// editor per record, and "放弃未保存的修改？" before unsaved edits go.
class TestManageEditorSwitch : public QObject
{
    Q_OBJECT

    std::unique_ptr<ManageFixture> f;
    // `made` owns the built widget, and `host` is only a cast view of it, cleared together with it
    // in cleanup().
    std::unique_ptr<QWidget> made;
    CompactHost *host = nullptr;
    EditorSwitchProbe p;

    void open(int section)
    {
        // Built with no parent and owned by `made`. The section arrives as an int because the data
        // column stores ints.
        made.reset(CompactSections::make(Section(Section::Case(section)), nullptr));
        host = qobject_cast<CompactHost *>(made.get());
        QVERIFY(host);
        p = editorSwitchProbe(Section(Section::Case(section)), host);
        host->resize(kSwitchWide);
        ScreenTest::settle(host);
        // The tests use rows 0 to 2, so they wait until at least three records are listed.
        QTRY_VERIFY(p.rows() >= 3);
    }
    // The shared data table, giving each test one row per section.
    static void sections()
    {
        QTest::addColumn<int>("section");
        QTest::newRow("发货卡片") << int(Section::cards);
        QTest::newRow("素材库") << int(Section::materials);
        QTest::newRow("AI 客服") << int(Section::agents);
    }
    void widen(bool wide)
    {
        host->resize(wide ? kSwitchWide : kSwitchNarrow);
        QTRY_COMPARE(host->isCompact(), !wide);
    }

private Q_SLOTS:
    void init()
    {
        f = std::make_unique<ManageFixture>();
        QVERIFY(f->start());
        // Three records per section. The cards are text cards with content, so saving them is
        // accepted.
        f->serveThreeOfEach(u"text"_s, {{"text_content", "内容"}, {"description", "{DELIVERY_CONTENT}"}});
    }
    void cleanup()
    {
        if (host)
            closeAlerts(host);
        made.reset();
        host = nullptr;
        f.reset();
    }

    // The editor sheet of the single column, edited and still open as the
    // window widens, stays the record's one editor with its edit; the pane
    // shows the record once the sheet has closed.
    void narrowEditorKeptWhenWidening_data() { sections(); }
    void narrowEditorKeptWhenWidening()
    {
        QFETCH(int, section);
        open(section);
        // The identity the pane shows while editing record 1, used to tell whether the pane holds
        // that record.
        const QString identity = ManageMode::edit(p.idOf(1)).identity();
        p.showWide(1);
        QCOMPARE(p.frame->editorIdentity(), identity);

        widen(false);
        QPointer<SheetFrame> sheet = p.openNarrow(1);
        QVERIFY(sheet);
        QWidget *form = sheet->page();
        QTRY_VERIFY(p.ready(form));
        ManageFixture::typeOver(p.nameOf(form), u"改过的名字"_s);

        // After widening, the sheet stays open with its edit, and the pane must not show record 1
        // as a second editor or ask anything.
        widen(true);
        QVERIFY(sheet && sheet->isVisible());
        QCOMPARE(p.nameOf(form)->text(), u"改过的名字"_s);
        QVERIFY(p.frame->editorIdentity() != identity);
        QVERIFY(!editorSwitchAsking(p.frame));

        // Once the sheet closes, the pane reopens record 1 in a fresh editor with no edits.
        sheet->close();
        QTRY_COMPARE(p.frame->editorIdentity(), identity);
        QTRY_VERIFY(p.ready(p.frame->editor()));
        QVERIFY(!p.frame->editorHasEdits());
    }

    // A save in the single column's sheet shows in the pane once the
    // window widens, not the form from before the save.
    void narrowSaveShowsWhenWidening_data() { sections(); }
    void narrowSaveShowsWhenWidening()
    {
        QFETCH(int, section);
        open(section);
        p.showWide(1);
        QTRY_VERIFY(p.ready(p.frame->editor()));
        // A non-empty starting name makes the later comparison meaningful.
        const QString before = p.nameOf(p.frame->editor())->text();
        QVERIFY(!before.isEmpty());

        widen(false);
        QPointer<SheetFrame> sheet = p.openNarrow(1);
        QWidget *form = sheet->page();
        QTRY_VERIFY(p.ready(form));
        ManageFixture::typeOver(p.nameOf(form), u"已保存的名字"_s);
        // A successful save closes the sheet, which the QPointer sees as null.
        p.save(form);
        QTRY_VERIFY(!sheet);

        // The pane shows the saved name, not the form loaded before the save.
        widen(true);
        QVERIFY(!editorSwitchAsking(p.frame));
        QCOMPARE(p.frame->editorIdentity(), ManageMode::edit(p.idOf(1)).identity());
        QTRY_VERIFY(p.ready(p.frame->editor()));
        QTRY_COMPARE(p.nameOf(p.frame->editor())->text(), u"已保存的名字"_s);
        QVERIFY(!p.frame->editorHasEdits());
    }

    // Unsaved edits beside the list: another record chosen in the list, or
    // opened in the single column before the window widens, asks first;
    // "继续编辑" keeps the edit, "放弃修改" opens the other record. Without
    // edits nothing asks.
    void wideEditsAskBeforeTheyGo_data() { sections(); }
    void wideEditsAskBeforeTheyGo()
    {
        QFETCH(int, section);
        open(section);
        // The test edits record 0 and switches toward record 2.
        const qint64 first = p.idOf(0);
        const qint64 other = p.idOf(2);
        p.showWide(0);
        QTRY_VERIFY(p.ready(p.frame->editor()));
        QWidget *editor = p.frame->editor();
        ManageFixture::typeOver(p.nameOf(editor), u"没保存"_s);
        QVERIFY(p.frame->editorHasEdits());

        // With edits pending, a click on another row asks first and keeps the mode on the first
        // record. Cancelling keeps the same editor and its text.
        p.clickWide(2);
        QTRY_VERIFY(editorSwitchAsking(p.frame));
        QCOMPARE(p.mode().id, first);
        ConfirmDialog::cancelButton(p.frame->discardQuestion())->click();
        QTRY_VERIFY(!editorSwitchAsking(p.frame));
        QCOMPARE(p.mode().id, first);
        QCOMPARE(p.frame->editor(), editor);
        QCOMPARE(p.nameOf(editor)->text(), u"没保存"_s);

        // Another record opened in the single column.
        widen(false);
        QPointer<SheetFrame> sheet = p.openNarrow(2);
        QTRY_VERIFY(p.ready(sheet->page()));
        // Record 2 was only viewed in the sheet, yet widening asks, because the pane would change
        // to record 2 over the unsaved edit.
        sheet->close();
        QTRY_VERIFY(!sheet);
        widen(true);
        QTRY_VERIFY(editorSwitchAsking(p.frame));
        ConfirmDialog::cancelButton(p.frame->discardQuestion())->click();
        QTRY_VERIFY(!editorSwitchAsking(p.frame));
        QCOMPARE(p.mode().id, first);
        QCOMPARE(p.frame->editor(), editor);
        QCOMPARE(p.nameOf(editor)->text(), u"没保存"_s);

        p.clickWide(2);
        QTRY_VERIFY(editorSwitchAsking(p.frame));
        // The destructive answer discards the edit, so the mode moves to record 2 in a new editor.
        ConfirmDialog::destructiveButton(p.frame->discardQuestion())->click();
        QTRY_COMPARE(p.mode().id, other);
        QVERIFY(p.frame->editor() != editor);

        // Nothing unsaved: the list opens the record at once.
        p.clickWide(1);
        QVERIFY(!editorSwitchAsking(p.frame));
        // No QTRY here: without edits the mode changes at once on the click.
        QCOMPARE(p.mode().id, p.idOf(1));
    }
};

VELMORA_TEST(TestManageEditorSwitch)
#include "tst_manageeditorswitch.moc"
