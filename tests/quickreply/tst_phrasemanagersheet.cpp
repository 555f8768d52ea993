/*
 * Shows PhrasesManagerSheet against the fake phrase server and drives its category column, phrase
 * list and editor through clicks, key presses, hand-built drag and drop events and context menus,
 * then checks rows, dialogs and recorded requests. open() serves the phrases, replaces the
 * categories with an empty list unless custom ones are wanted, shows the sheet and waits until the
 * list has one row per visible phrase; rows are touched only after that. Phrase drags run through
 * a callback set with setDragRunner, which receives the dragged id and sends the enter and drop
 * events itself.
 */
#include "PhraseServer.h"
#include "ScreenTest.h"
#include "TestRegistry.h"

#include "Features/QuickReply/PhraseCategoryOrder.h"
#include "Features/QuickReply/PhraseManagerModel.h"
#include "UI/Look/ChatText.h"
#include "UI/Form/ConfirmDialog.h"
#include "UI/Form/FormButton.h"
#include "UI/Form/FormInput.h"
#include "UI/Form/FormTextArea.h"
#include "UI/Look/RowButton.h"
#include "UI/Look/SearchBox.h"
#include "UI/QuickReply/PhrasesManagerSheet.h"
#include "UI/QuickReply/PhraseCategoryColumn.h"
#include "UI/QuickReply/PhraseCategoryRow.h"
#include "UI/QuickReply/PhraseEditor.h"
#include "UI/QuickReply/PhraseManagerList.h"
#include "UI/QuickReply/PhraseManagerRow.h"
#include "Platform/Appearance.h"

#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGraphicsEffect>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTest>

#include <memory>

using namespace EndpointHarness;
using namespace Qt::StringLiterals;
using PhraseServer::reorders;

namespace {

// Payment holds 1 and 3, general holds 2 and 4, and shipping holds 5, so the expected counts are
// all 5, general 2, payment 2, shipping 1 and after-sales 0.
const QStringList kPhrases = {u"1:payment:付款方式:支持微信和支付宝扫码付款，付款后请留言"_s,
                              u"2:general:在的:在的亲，宝贝还在，喜欢可以直接拍下哦"_s,
                              u"3:payment:改价:拍下后不要付款，我这边给您改好价格再付"_s,
                              u"4:general:包邮:全国包邮，偏远地区（新疆、西藏）需补运费，请拍下前先咨询客服确认"_s,
                              u"5:shipping:发货时间:每天下午四点前付款当天发货，之后的次日发出"_s};

QStringList rowTitles(const PhraseManagerList &list)
{
    QStringList out;
    for (PhraseManagerRow *row : list.rows())
        out.append(row->phrase().title);
    return out;
}

// Each entry is the row's name and phrase count separated by a space, e.g. "付款 2".
QStringList categoryNames(const PhraseCategoryColumn &column)
{
    QStringList out;
    for (PhraseCategoryRow *row : column.rows())
        out.append(u"%1 %2"_s.arg(row->name()).arg(row->count()));
    return out;
}

// Sends a drag with `text` into `target` and drops it there when `drop`;
// returns whether the target took it.
bool dragInto(QWidget *target, const QString &text, bool drop = true)
{
    // Only the text is set. It carries the payload, "pcat:" plus a key or "phrase:" plus an id.
    QMimeData mime;
    mime.setText(text);
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    // Returning after the enter event models hovering over a row without letting go.
    if (!drop)
        return enter.isAccepted();
    QDropEvent dropEvent(QPointF(at), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &dropEvent);
    return dropEvent.isAccepted();
}

// Matches the exact action text and returns nullptr when there is none, so QVERIFY(!action(...))
// checks that an action is absent.
QAction *action(QMenu *menu, const QString &text)
{
    for (QAction *a : menu->actions()) {
        if (a->text() == text)
            return a;
    }
    return nullptr;
}

// Returns nullptr when no shown row has that id.
PhraseManagerRow *rowOf(const PhraseManagerList &list, qint64 id)
{
    for (PhraseManagerRow *row : list.rows()) {
        if (row->phrase().id == id)
            return row;
    }
    return nullptr;
}

} // namespace

// The quick-phrase manager on screen, fed by the fake server.
class TestPhraseManagerSheet : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<Fixture> f;
    std::unique_ptr<PhrasesManagerSheet> sheet;

    // With customCategories true, any categories route set earlier stays in place, as
    // screenshots() relies on.
    void open(const QStringList &rows = kPhrases, bool customCategories = false)
    {
        if (!rows.isEmpty())
            PhraseServer::servePhrases(f->server, rows);
        if (!customCategories)
            f->server.route(u"GET"_s, PhraseServer::kCategories,
                            FakeServer::Response::json(QJsonObject{{u"data"_s, QJsonArray()}}));
        sheet = std::make_unique<PhrasesManagerSheet>();
        sheet->show();
        QTRY_VERIFY(!sheet->model()->loading());
        // Waits until the list has rebuilt one row per visible phrase before any row is used.
        QTRY_COMPARE(sheet->phraseList()->rows().size(), sheet->model()->visible().size());
    }
    PhraseManagerList *list() const { return sheet->phraseList(); }
    PhraseCategoryColumn *column() const { return sheet->categoryColumn(); }

private Q_SLOTS:
    void init()
    {
        QSettings().remove(QLatin1StringView(PhraseCategoryOrder::kSettingsKey));
        QVERIFY(PhraseServer::start(f));
    }
    void cleanup()
    {
        sheet.reset();
        f.reset();
    }

    void showsThreeColumns()
    {
        open();
        QCOMPARE(sheet->size(), PhrasesManagerSheet::kSize);
        QCOMPARE(column()->width(), PhraseCategoryColumn::kWidth);
        QCOMPARE(list()->width(), PhraseManagerList::kWidth);
        QCOMPARE(categoryNames(*column()),
                 QStringList({u"全部 5"_s, u"通用 2"_s, u"付款 2"_s, u"发货 1"_s, u"售后 0"_s}));
        QVERIFY(column()->row(u"all"_s)->isSelected());
        QCOMPARE(rowTitles(*list()), QStringList({u"付款方式"_s, u"在的"_s, u"改价"_s, u"包邮"_s, u"发货时间"_s}));
        QVERIFY(sheet->editor()->showsPlaceholder());
        QCOMPARE(list()->rows().first()->handle()->toolTip(), u"按住拖动，调整顺序"_s);

        // Clicking a category row filters the list to its phrases and selects that row.
        QTest::mouseClick(column()->row(u"payment"_s), Qt::LeftButton);
        QTRY_COMPARE(rowTitles(*list()), QStringList({u"付款方式"_s, u"改价"_s}));
        QVERIFY(column()->row(u"payment"_s)->isSelected());
        QTest::mouseClick(column()->row(u"after_sales"_s), Qt::LeftButton);
        QTRY_COMPARE(list()->rows().size(), 0);
        // An empty category and a search with no match show different empty texts.
        QVERIFY(list()->emptyLabel()->isVisible());
        QCOMPARE(list()->emptyLabel()->text(), u"这个分类下还没有短语"_s);
        QTest::mouseClick(column()->row(u"all"_s), Qt::LeftButton);
        list()->searchBox()->setText(u"没有这个"_s);
        QTRY_COMPARE(list()->emptyLabel()->text(), u"没有匹配的短语"_s);
    }

    void categoryDropsAndMenu()
    {
        open();
        // 通用 (1) dropped onto 发货 (3) lands above it.
        QVERIFY(dragInto(column()->row(u"shipping"_s), PhraseManagerModel::categoryPayload(u"general"_s)));
        QTRY_COMPARE(categoryNames(*column()),
                     QStringList({u"全部 5"_s, u"付款 2"_s, u"通用 2"_s, u"发货 1"_s, u"售后 0"_s}));
        // Onto itself: nothing changes.
        QVERIFY(!dragInto(column()->row(u"shipping"_s), PhraseManagerModel::categoryPayload(u"shipping"_s)));
        // The refused self-drop leaves the order saved by the first drop.
        QCOMPARE(QSettings().value(QLatin1StringView(PhraseCategoryOrder::kSettingsKey)).toString(),
                 u"payment,general,shipping,after_sales"_s);
        // A phrase is not a category.
        QVERIFY(!dragInto(column()->row(u"payment"_s), u"phrase:2"_s));

        // menuFor returns a menu the test owns and frees. The "all" row gets no actions.
        std::unique_ptr<QMenu> allMenu(column()->menuFor(column()->row(u"all"_s)));
        QVERIFY(allMenu->actions().isEmpty());
        std::unique_ptr<QMenu> firstMenu(column()->menuFor(column()->row(u"payment"_s)));
        // Payment is now first, so its move-to-front action is disabled, and a built-in category
        // has no rename action.
        QVERIFY(!action(firstMenu.get(), u"移到最前"_s)->isEnabled());
        QVERIFY(!action(firstMenu.get(), u"改名"_s));
        std::unique_ptr<QMenu> menu(column()->menuFor(column()->row(u"shipping"_s)));
        QAction *front = action(menu.get(), u"移到最前"_s);
        QVERIFY(front && front->isEnabled());
        front->trigger();
        QTRY_COMPARE(categoryNames(*column()),
                     QStringList({u"全部 5"_s, u"发货 1"_s, u"付款 2"_s, u"通用 2"_s, u"售后 0"_s}));
    }

    void customCategoryRenameAndDelete()
    {
        // The server's own categories are kept.
        open(kPhrases, true);
        // The demo server's own categories: 通用 (id 1, the built-in one) and
        // 回访 (follow_up).
        PhraseCategoryRow *custom = nullptr;
        for (PhraseCategoryRow *row : column()->rows()) {
            if (row->custom() && row->key() == u"follow_up"_s)
                custom = row;
        }
        QVERIFY(custom);
        std::unique_ptr<QMenu> menu(column()->menuFor(custom));
        QVERIFY(action(menu.get(), u"改名"_s));
        QVERIFY(action(menu.get(), u"删除分类"_s));
        action(menu.get(), u"改名"_s)->trigger();
        // The dialog may appear only after the event loop runs, hence QTRY.
        QTRY_VERIFY(sheet->renameDialog());
        QCOMPARE(sheet->renameDialog()->windowTitle(), u"修改分类名称"_s);
        QCOMPARE(sheet->renameDialog()->textValue(), custom->name());
        // The padded name must come back trimmed.
        sheet->renameDialog()->setTextValue(u" 回访二 "_s);
        sheet->renameDialog()->accept();
        QTRY_VERIFY(column()->row(u"follow_up"_s) && column()->row(u"follow_up"_s)->name() == u"回访二"_s);

        std::unique_ptr<QMenu> again(column()->menuFor(column()->row(u"follow_up"_s)));
        action(again.get(), u"删除分类"_s)->trigger();
        QTRY_VERIFY(sheet->confirmDialog());
        QCOMPARE(sheet->confirmDialog()->text(), u"删除分类「回访二」？"_s);
        // Clicking the destructive button confirms the delete.
        ConfirmDialog::destructiveButton(sheet->confirmDialog())->click();
        QTRY_VERIFY(!column()->row(u"follow_up"_s));
    }

    void addCategoryField()
    {
        open(kPhrases, true);
        // An empty field disables the add button.
        QVERIFY(!column()->addButton()->isEnabled());
        column()->addField()->setFocus();
        column()->addField()->setText(u"   "_s);
        QVERIFY(!column()->addButton()->isEnabled());
        // Return on a blank name sends no POST and keeps the sheet open.
        QTest::keyClick(column()->addField(), Qt::Key_Return);
        QVERIFY(sheet->isVisible());
        QCOMPARE(f->server.requestsTo(u"POST"_s, PhraseServer::kCategories).size(), 0);
        column()->addField()->setText(u"会员"_s);
        QVERIFY(column()->addButton()->isEnabled());
        QTest::keyClick(column()->addField(), Qt::Key_Return);
        // The field clears after the add, and the new category shows zero phrases.
        QTRY_COMPARE(column()->addField()->text(), QString());
        QTRY_VERIFY(categoryNames(*column()).contains(u"会员 0"_s));
        // Return in the field added a category; it did not close the sheet.
        QVERIFY(sheet->isVisible());
        // Outside a text field Return is "完成".
        sheet->doneButton()->setFocus();
        QTest::keyClick(sheet->doneButton(), Qt::Key_Return);
        QTRY_VERIFY(!sheet->isVisible());
    }

    // The platform's drag blocks until the pointer is released; the test
    // runs the steps of one: entering rows, then letting go.
    void liveDragAndDrop()
    {
        open();
        // The callback runs the drag that startDrag begins; the platform's own drag would block
        // until the pointer is released.
        list()->setDragRunner([this](qint64) {
            // Hovering 2 over 4 moves 2 down after 4 before any drop.
            QVERIFY(dragInto(rowOf(*list(), 4), u"phrase:2"_s, false));
            QCOMPARE(rowTitles(*list()), QStringList({u"付款方式"_s, u"改价"_s, u"包邮"_s, u"在的"_s, u"发货时间"_s}));
            QVERIFY(rowOf(*list(), 2)->isDragged());
            QVERIFY(rowOf(*list(), 2)->graphicsEffect());
            // Dropping onto the dragged row itself commits the live order.
            QVERIFY(dragInto(rowOf(*list(), 2), u"phrase:2"_s));
        });
        list()->startDrag(2);
        QTRY_VERIFY(!sheet->model()->saving());
        // One reorder carries the full list in its final order.
        QCOMPARE(reorders(f->server), QStringList({u"1,3,4,2,5"_s}));
        QVERIFY(!rowOf(*list(), 2)->isDragged());
        QVERIFY(!rowOf(*list(), 2)->graphicsEffect());
    }

    void dragWithoutDropReverts()
    {
        open();
        list()->setDragRunner([this](qint64) {
            // Hovering 1 over 5 moves 1 to the end.
            QVERIFY(dragInto(rowOf(*list(), 5), u"phrase:1"_s, false));
            QCOMPARE(rowTitles(*list()).last(), u"付款方式"_s);
            // Let go over the editor: no drop on the list.
        });
        list()->startDrag(1);
        // No QTRY is needed: once startDrag returns without a drop, the order is already back.
        QCOMPARE(rowTitles(*list()), QStringList({u"付款方式"_s, u"在的"_s, u"改价"_s, u"包邮"_s, u"发货时间"_s}));
        for (PhraseManagerRow *row : list()->rows()) {
            QVERIFY(!row->isDragged());
            QVERIFY(!row->graphicsEffect());
        }
        QVERIFY(!sheet->model()->draggingId());
        QVERIFY(!sheet->model()->saving());
        QCOMPARE(reorders(f->server), QStringList());
        // Without a drag of the sheet, rows refuse drops.
        QVERIFY(!dragInto(rowOf(*list(), 3), u"phrase:1"_s));
    }

    void rowMenuMovesToTheFront()
    {
        open();
        std::unique_ptr<QMenu> first(list()->menuFor(list()->rows().first()));
        QVERIFY(!action(first.get(), u"移到最前"_s)->isEnabled());
        // The third row is phrase 3, which goes before phrase 1.
        std::unique_ptr<QMenu> menu(list()->menuFor(list()->rows().at(2)));
        action(menu.get(), u"移到最前"_s)->trigger();
        QTRY_COMPARE(rowTitles(*list()), QStringList({u"改价"_s, u"付款方式"_s, u"在的"_s, u"包邮"_s, u"发货时间"_s}));
        QTRY_COMPARE(reorders(f->server), QStringList({u"3,1,2,4,5"_s}));
    }

    void editorOpensSavesAndCloses()
    {
        // The server's default phrases are used.
        open({});
        PhraseEditor *editor = sheet->editor();
        QTest::mouseClick(list()->newButton(), Qt::LeftButton);
        QVERIFY(!editor->showsPlaceholder());
        QCOMPARE(editor->headerLabel()->text(), u"新增短语"_s);
        // A new phrase offers no delete, and save stays off until a title and content are entered.
        QVERIFY(!editor->deleteButton()->isVisibleTo(editor));
        QVERIFY(!editor->saveButton()->isEnabled());
        editor->titleField()->setText(u"催付"_s);
        editor->contentField()->setText(u"亲，记得付款哦"_s);
        QVERIFY(editor->saveButton()->isEnabled());
        QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
        // Saving a new phrase returns the editor to its placeholder.
        QTRY_VERIFY(editor->showsPlaceholder());
        QTRY_VERIFY(rowTitles(*list()).contains(u"催付"_s));

        PhraseManagerRow *row = list()->rows().first();
        // Clicking a row selects it and opens it for editing with the delete button shown.
        QTest::mouseClick(row->button(), Qt::LeftButton);
        QVERIFY(row->isSelected());
        QCOMPARE(editor->headerLabel()->text(), u"编辑短语"_s);
        QCOMPARE(editor->titleField()->text(), row->phrase().title);
        QVERIFY(editor->deleteButton()->isVisibleTo(editor));
        editor->titleField()->setText(u"改过"_s);
        QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
        QTRY_COMPARE(list()->rows().first()->phrase().title, u"改过"_s);
        // Saving an edit keeps the editor on that phrase.
        QVERIFY(!editor->showsPlaceholder());
        QCOMPARE(editor->titleField()->text(), u"改过"_s);

        // Delete from the editor, after the confirmation.
        QTest::mouseClick(editor->deleteButton(), Qt::LeftButton);
        QTRY_VERIFY(sheet->confirmDialog());
        QCOMPARE(sheet->confirmDialog()->text(), u"删除这条短语？"_s);
        ConfirmDialog::destructiveButton(sheet->confirmDialog())->click();
        QTRY_VERIFY(editor->showsPlaceholder());
        QVERIFY(!rowTitles(*list()).contains(u"改过"_s));
    }

    void failuresShowAnAlert()
    {
        open();
        f->server.route(u"POST"_s, PhraseServer::kReorder,
                        FakeServer::Response::json(QJsonObject{{u"success"_s, false}, {u"message"_s, u"服务忙"_s}}));
        // The fifth row is phrase 5; moving it to the front is refused by the server.
        std::unique_ptr<QMenu> menu(list()->menuFor(list()->rows().at(4)));
        action(menu.get(), u"移到最前"_s)->trigger();
        QTRY_VERIFY(sheet->alertBox());
        QCOMPARE(sheet->alertBox()->text(), u"保存顺序失败"_s);
        QCOMPARE(sheet->alertBox()->informativeText(), u"服务忙"_s);
        // After the refusal the list returns to the server's order.
        QTRY_COMPARE(rowTitles(*list()), QStringList({u"付款方式"_s, u"在的"_s, u"改价"_s, u"包邮"_s, u"发货时间"_s}));
        sheet->alertBox()->accept();
    }

    void doneCloses()
    {
        open();
        QTest::mouseClick(sheet->doneButton(), Qt::LeftButton);
        QTRY_VERIFY(!sheet->isVisible());
    }

    void screenshots()
    {
        // The saved order names only payment before the sheet opens.
        QSettings().setValue(QLatin1StringView(PhraseCategoryOrder::kSettingsKey), u"payment"_s);
        QStringList rows = kPhrases;
        // Nine more general phrases, ids 6 to 14, lengthen the list.
        for (int i = 6; i <= 14; ++i)
            rows.append(u"%1:general:常用回复 %1:好的，我这边马上为您处理，请稍等片刻，有任何问题随时联系我"_s.arg(i));
        // Two custom categories, one with a long name. open(rows, true) below keeps this route.
        f->server.route(u"GET"_s, PhraseServer::kCategories,
                        FakeServer::Response::json(QJsonObject{
                            {u"data"_s, QJsonArray{QJsonObject{{u"id"_s, 7}, {u"key"_s, u"vip"_s}, {u"name"_s, u"会员专属"_s}},
                                                   QJsonObject{{u"id"_s, 8}, {u"key"_s, u"logistics"_s},
                                                               {u"name"_s, u"物流与售后跟进说明"_s}}}}}));
        open(rows, true);
        sheet->model()->openPhrase(sheet->model()->phrases().at(1));
        QTRY_VERIFY(!sheet->editor()->showsPlaceholder());
        // Adds an @2x suffix to the capture names on high-density screens.
        const QString scale = sheet->devicePixelRatioF() > 1 ? u"@2x"_s : QString();
        for (const auto &[name, palette] : {std::pair{u"light"_s, Appearance::lightPalette()},
                                            std::pair{u"dark"_s, Appearance::darkPalette()}}) {
            sheet->setPalette(palette);
            QVERIFY(!ScreenTest::capture(sheet.get(), u"phrase-manager-"_s + name + scale).isEmpty());
        }
        // Returns to the light palette and closes the draft, so the last capture shows the empty
        // editor.
        sheet->setPalette(Appearance::lightPalette());
        sheet->model()->closeDraft();
        QTRY_VERIFY(sheet->editor()->showsPlaceholder());
        QVERIFY(!ScreenTest::capture(sheet.get(), u"phrase-manager-empty"_s + scale).isEmpty());
    }
};

// Registers the test class. The moc include is needed because Q_OBJECT is declared inside this
// .cpp.
VELMORA_TEST(TestPhraseManagerSheet)
#include "tst_phrasemanagersheet.moc"
