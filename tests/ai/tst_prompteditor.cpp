/*
 * Tests the prompt editor at three levels. PromptEditorController is tested alone for highlighting
 * runs, grapheme counting, dirty state, and where the caret lands after wrap, prefixLine and
 * insert. PromptEditorModel is tested against the fake server's PUT answers, and the full
 * PromptEditorView page is driven by keys and clicks. init routes agent 7's prompts for GET and an
 * empty success for PUT, and tests that need other answers route the same path again. promptRuns
 * loads one line into a fresh controller and reads back the format ranges laid on the first block,
 * which formats and codeInsideAHeadingWins compare with FormStyle fonts.
 */
#include "AIFixture.h"
#include "UI/Form/FormConfirmBox.h"
#include "TestRegistry.h"
#include "TestUtil.h"

#include "Features/AI/PromptEditorModel.h"
#include "UI/AI/MarkdownHighlighter.h"
#include "UI/AI/PromptEditorController.h"
#include "UI/AI/PromptEditorView.h"
#include "UI/Form/FormButton.h"
#include "UI/Form/ConfirmDialog.h"
#include "UI/Look/FilterPill.h"
#include "UI/Look/FormStyle.h"
#include "UI/Look/PageContext.h"
#include "UI/Pages/PageHeader.h"
#include "UI/Pages/TitleBar.h"

#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// Agent 7's path, used both for the GET that loads the prompts and for the PUT that saves them.
const auto kPromptPath = u"/api/v1/ai-knowledge-bases/7"_s;

// One format range on a line: its start and length in QChars, its font point size, and whether it
// is bold or uses the mono family.
struct PromptRun
{
    int start;
    int length;
    qreal points;
    bool bold;
    bool mono;
};

// The font runs the highlighter gave the first line of `text`.
QList<PromptRun> promptRuns(const QString &text)
{
    // load takes four stage texts. Only the first is set here, and it is the one whose block is
    // read below.
    PromptEditorController c;
    c.load({text, {}, {}, {}});
    // Runs pending events so the highlighting is applied before the layout's formats are read.
    QCoreApplication::processEvents();
    QList<PromptRun> out;
    const QTextBlock block = c.textView()->document()->firstBlock();
    for (const QTextLayout::FormatRange &r : block.layout()->formats()) {
        const QFont font = r.format.font();
        out.append({r.start, r.length, font.pointSizeF(), font.bold(),
                    r.format.fontFamilies().toStringList() == FormStyle::monoFont(14).families()});
    }
    return out;
}

// A coroutine that only counts its calls. saveAnswers expects one call after a save that succeeds
// and none after a failure.
QCoro::Task<void> promptTestCount(int *calls)
{
    ++*calls;
    co_return;
}

} // namespace

// Lets QList<PromptRun> be held in a QVariant.
Q_DECLARE_METATYPE(QList<PromptRun>)

// The prompt editor: its controller, highlighting and page against the fake server.
class TestPromptEditor : public QObject
{
    Q_OBJECT

    std::unique_ptr<AIFixture> f;

private Q_SLOTS:
    void init()
    {
        f = std::make_unique<AIFixture>();
        QVERIFY(f->start());
        f->server.route("GET", kPromptPath,
                        FakeServer::Response::json(AIFixture::agent(
                            7, u"数码客服"_s,
                            {{"content", "# 角色\n你是卖家。"}, {"pre_sale_content", "售前"}, {"risk_content", ""}})));
        f->server.route("PUT", kPromptPath, AIFixture::ok());
    }
    void cleanup() { f.reset(); }

    void formats_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        // size is the expected point size of the last run's font, and a 0 row must produce no run
        // at all.
        QTest::addColumn<int>("size"); // 0: no run
        QTest::addColumn<bool>("mono");
        // A heading run covers the marker and the space: "# 标题" is 4 QChars, all of it at 24 pt.
        // Six hashes give 15 pt, while seven hashes or a hash with no space give nothing.
        QTest::newRow("heading 1") << u"# 标题"_s << 0 << 4 << 24 << false;
        QTest::newRow("heading 6") << u"###### 标题"_s << 0 << 9 << 15 << false;
        QTest::newRow("seven #") << u"####### 标题"_s << 0 << 0 << 0 << false;
        QTest::newRow("# then text") << u"#标题"_s << 0 << 0 << 0 << false;
        // A list line gets a run over its marker only. "  - " is 4 QChars covering indent, dash
        // and space, and "12. " is also 4.
        QTest::newRow("list marker only") << u"  - 项目"_s << 0 << 4 << 15 << false;
        QTest::newRow("numbered") << u"12. 项目"_s << 0 << 4 << 15 << false;
        QTest::newRow("-x stays plain") << u"-项目"_s << 0 << 0 << 0 << false;
        QTest::newRow("1.x stays plain") << u"1.项目"_s << 0 << 0 << 0 << false;
        // The bold run includes its asterisks: "**重点**" starts at 2 and is 6 long. Four asterisks
        // with nothing between them stay plain, as do two backticks.
        QTest::newRow("bold run") << u"说 **重点** 了"_s << 2 << 6 << 15 << false;
        QTest::newRow("four asterisks stay plain") << u"****"_s << 0 << 0 << 0 << false;
        // Code uses the 14 pt mono font: "`npm`" starts at 2 and is 5 long, backticks included.
        QTest::newRow("code run") << u"用 `npm` 装"_s << 2 << 5 << 14 << true;
        QTest::newRow("two backticks stay plain") << u"``"_s << 0 << 0 << 0 << false;
    }
    void formats()
    {
        QFETCH(QString, line);
        QFETCH(int, start);
        QFETCH(int, length);
        QFETCH(int, size);
        QFETCH(bool, mono);
        const QList<PromptRun> runs = promptRuns(line);
        if (size == 0) {
            QVERIFY2(runs.isEmpty(), qPrintable(QString::number(runs.size())));
            return;
        }
        QVERIFY(!runs.isEmpty());
        // Only the last run is checked, so a line with more runs before it still passes when its
        // last run matches.
        const PromptRun &r = runs.last();
        QCOMPARE(r.start, start);
        QCOMPARE(r.length, length);
        const QFont expected = mono ? FormStyle::monoFont(size) : FormStyle::font(size, QFont::Bold);
        QVERIFY(qAbs(r.points - expected.pointSizeF()) < 0.01);
        QCOMPARE(r.mono, mono);
        // Every row here that is not code is a heading, list or bold case, so a run that is not
        // mono is expected bold.
        QCOMPARE(r.bold, !mono);
    }

    void codeInsideAHeadingWins()
    {
        // "# 用 `x` 吧" is 9 QChars. The code span at 4 for 3 splits the heading into three runs: 24
        // pt, then mono, then 24 pt again.
        const QList<PromptRun> runs = promptRuns(u"# 用 `x` 吧"_s);
        QCOMPARE(runs.size(), 3);
        QVERIFY(qAbs(runs[0].points - FormStyle::font(24).pointSizeF()) < 0.01);
        QCOMPARE(runs[1].start, 4);
        QCOMPARE(runs[1].length, 3);
        QVERIFY(runs[1].mono);
        QVERIFY(qAbs(runs[2].points - FormStyle::font(24).pointSizeF()) < 0.01);
    }

    void charCount_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qsizetype>("count");
        // graphemeCount counts user-perceived characters, not QChars. A letter with a combining
        // accent, a ZWJ family emoji and a regional-indicator flag each count 1, and "你好 ab"
        // counts 5 with its space.
        QTest::newRow("e and a combining accent") << u"e\u0301"_s << qsizetype(1);
        QTest::newRow("ZWJ family emoji") << u"\U0001F468\u200D\U0001F469\u200D\U0001F467"_s << qsizetype(1);
        QTest::newRow("flag") << u"\U0001F1E8\U0001F1F3"_s << qsizetype(1);
        QTest::newRow("chinese") << u"你好 ab"_s << qsizetype(5);
        QTest::newRow("empty") << QString() << qsizetype(0);
    }
    void charCount()
    {
        QFETCH(QString, text);
        QFETCH(qsizetype, count);
        QCOMPARE(PromptEditorController::graphemeCount(text), count);
        PromptEditorController c;
        // charCount on the loaded controller must agree with the static count for stage 0's text.
        c.load({text, {}, {}, {}});
        QCOMPARE(c.charCount(), count);
    }

    void loadingAndSwitchingAreNoEdits()
    {
        PromptEditorController c;
        // Before load the view is read-only and insert leaves it empty.
        QVERIFY(c.textView()->isReadOnly());
        c.insert(u"x"_s);
        QVERIFY(c.textView()->toPlainText().isEmpty());
        // Loading four stages and switching between them sets no dirty flag; only typing does. An
        // edit in stage 2 survives switching away and back.
        c.load({u"# 通用"_s, u"售前"_s, u"售后"_s, u"风控"_s});
        QVERIFY(!c.isDirty());
        c.select(2);
        QVERIFY(!c.isDirty());
        QCOMPARE(c.textView()->toPlainText(), u"售后"_s);
        QTest::keyClicks(c.textView(), u"!"_s);
        QVERIFY(c.isDirty());
        c.select(0);
        c.select(2);
        QVERIFY(c.textView()->toPlainText().contains(u'!'));
    }

    void undoingBackLeavesDirty()
    {
        PromptEditorController c;
        c.load({u"abc"_s, {}, {}, {}});
        QTest::keyClicks(c.textView(), u"xy"_s);
        QVERIFY(c.isDirty());
        // Undoing both typed characters brings the text back to "abc", yet the controller stays
        // dirty even though the snapshot matches what was loaded.
        c.textView()->undo();
        c.textView()->undo();
        QCOMPARE(c.snapshot().first(), u"abc"_s);
        QVERIFY(c.isDirty());
    }

    void caretsAfterEdits()
    {
        PromptEditorController c;
        c.load({u"first\nsecond line\nthird"_s, {}, {}, {}});
        QPlainTextEdit *v = c.textView();
        // wrap with nothing selected: the caret between the markers.
        QTextCursor cur = v->textCursor();
        // The caret is at 3 in "first". Wrapping with "**" puts both markers there, giving
        // "fir****st", and the caret goes to 3 + 2 = 5, between them.
        cur.setPosition(3);
        v->setTextCursor(cur);
        c.wrap(u"**"_s);
        QCOMPARE(v->toPlainText().left(9), u"fir****st"_s);
        QCOMPARE(v->textCursor().position(), 5);
        // wrap a selection: the caret after the closing marker.
        cur = v->textCursor();
        // "first" is now "fir****st", 9 long, so after the newline "second" runs from 10 to 16.
        // Wrapping it in backticks leaves the caret at 16 + 2 = 18.
        cur.setPosition(10);
        cur.setPosition(16, QTextCursor::KeepAnchor); // "second"
        v->setTextCursor(cur);
        c.wrap(u"`"_s);
        QCOMPARE(v->toPlainText().mid(10, 8), u"`second`"_s);
        QCOMPARE(v->textCursor().position(), 18);
        QVERIFY(!v->textCursor().hasSelection());
        // prefixLine keeps the caret before the same character.
        cur = v->textCursor();
        // Position 13 falls inside "`second`", which starts at 10. Prefixing "# " adds 2, so the
        // caret moves to 15, still before the same character.
        cur.setPosition(13); // inside "second"
        v->setTextCursor(cur);
        c.prefixLine(u"# "_s);
        QCOMPARE(v->document()->findBlockByNumber(1).text(), u"# `second` line"_s);
        QCOMPARE(v->textCursor().position(), 15);
        // A selection over lines: only the first line gets the prefix, the selection moves with it.
        cur.setPosition(0);
        cur.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        v->setTextCursor(cur);
        // For a select-all, selectionEnd is the whole text length before the prefix. After
        // prefixing, the selection should run from 2 to 2 + that length.
        const int length = v->textCursor().selectionEnd();
        c.prefixLine(u"- "_s);
        QVERIFY(v->toPlainText().startsWith(u"- fir"_s));
        QVERIFY(v->document()->findBlockByNumber(2).text() == u"third"_s);
        QCOMPARE(v->textCursor().selectionStart(), 2);
        QCOMPARE(v->textCursor().selectionEnd(), 2 + length);
        // insert replaces a selection.
        cur.setPosition(2);
        cur.setPosition(5, QTextCursor::KeepAnchor);
        v->setTextCursor(cur);
        c.insert(u"{当前日期}"_s);
        QVERIFY(v->toPlainText().startsWith(u"- {当前日期}****"_s));
        QVERIFY(c.isDirty());
    }

    void saveAnswers_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        // A body that is not an object fails with the parse message. success false shows the
        // server's message or a default, and an object without success counts as saved.
        QTest::newRow("an array") << QByteArray("[]") << u"保存失败"_s << u"数据解析失败"_s;
        QTest::newRow("false without message") << QByteArray(R"({"success": false})") << u"保存失败"_s << u"保存失败"_s;
        QTest::newRow("false with message") << QByteArray(R"({"success": false, "message": "太长了"})")
                                            << u"保存失败"_s << u"太长了"_s;
        QTest::newRow("an empty object") << QByteArray("{}") << u"已保存"_s << u"提示词已保存"_s;
        QTest::newRow("success true") << QByteArray(R"({"success": true})") << u"已保存"_s << u"提示词已保存"_s;
    }
    void saveAnswers()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QString, title);
        QFETCH(QString, message);
        f->server.route("PUT", kPromptPath, FakeServer::Response::json(answer));
        int saved = 0;
        // The second argument runs after a successful save, and saved counts its calls.
        PromptEditorModel model(7, [&saved] { return promptTestCount(&saved); });
        awaitTask(model.load());
        awaitTask(model.save({u"a"_s, u"b"_s, u"c"_s, u"d"_s}, 0));
        QCOMPARE(model.alert()->title, title);
        QCOMPARE(model.alert()->message, message);
        QCOMPARE(saved, title == u"已保存"_s ? 1 : 0);
        // The saving flag must be cleared after every answer, failed or not.
        QVERIFY(!model.isSaving());
    }

    void pageSendsFourKeysWithAnUnshownStage()
    {
        PromptEditorView page(7, u"数码客服"_s);
        page.resize(620, 660);
        page.show();
        page.activateWindow();
        QTRY_VERIFY(page.isActiveWindow());
        QTRY_VERIFY(!page.editor()->textView()->isReadOnly());
        // Stage 0 holds "# 角色\n你是卖家。", which counts 10 with the newline included. Both the caption
        // and the count label show that number.
        QCOMPARE(page.captionLabel()->text(), u"通用：所有阶段都会参考 · 10 字 · 支持 Markdown"_s);
        QCOMPARE(page.countLabel()->text(), u"10 字"_s);
        // Save starts disabled because nothing differs from what was loaded.
        QVERIFY(!page.saveButton()->isEnabled());
        // Ctrl+S with nothing edited sends nothing.
        QTest::keyClick(page.editor()->textView(), Qt::Key_S, Qt::ControlModifier);
        QCoreApplication::processEvents();
        QCOMPARE(f->count("PUT", kPromptPath), 0);
        // Tab 1 is the pre-sale stage, and "新" typed at its start gives "新售前". Saving from tab 3
        // shows that the PUT carries all four keys, including the after-sale stage that was never
        // opened, empty.
        page.stageTabs()[1]->click();
        aiType(page.editor()->textView(), u"新"_s);
        QVERIFY(page.saveButton()->isEnabled());
        page.stageTabs()[3]->click();
        QTest::keyClick(page.editor()->textView(), Qt::Key_S, Qt::ControlModifier);
        QTRY_COMPARE(f->count("PUT", kPromptPath), 1);
        const QJsonObject body = f->bodies("PUT", kPromptPath).value(0);
        QCOMPARE(body, (QJsonObject{{"content", "# 角色\n你是卖家。"}, {"pre_sale_content", "新售前"},
                                    {"after_sale_content", ""}, {"risk_content", ""}}));
        QTRY_VERIFY(page.alertBox());
        QCOMPARE(page.alertBox()->text(), u"已保存"_s);
        // A successful save clears the dirty flag.
        QVERIFY(!page.editor()->isDirty());
        aiCloseAlerts(&page);
    }

    void editsDuringTheSaveStayUnsaved()
    {
        // The gate holds the PUT answer until it is opened, so typing can happen while the save is
        // in flight.
        auto gate = std::make_shared<FakeServerGate>();
        f->server.route("PUT", kPromptPath, AIFixture::ok().heldBy(gate));
        PromptEditorView page(7, u"数码客服"_s);
        page.show();
        QTRY_VERIFY(!page.editor()->textView()->isReadOnly());
        QTest::keyClicks(page.editor()->textView(), u"a"_s);
        page.save();
        QTRY_COMPARE(f->count("PUT", kPromptPath), 1);
        // Typed after the PUT went out. The success answer must not clear the dirty flag, because
        // this edit was not in the body.
        QTest::keyClicks(page.editor()->textView(), u"b"_s);
        gate->open();
        QTRY_VERIFY(page.alertBox());
        QCOMPARE(page.alertBox()->text(), u"已保存"_s);
        QVERIFY(page.editor()->isDirty());
        QVERIFY(page.saveButton()->isEnabled());
        aiCloseAlerts(&page);
    }

    void failedLoadKeepsTheEditorShut()
    {
        // A 404 on load: the page shows a failure alert, keeps the editor read-only, and a toolbar
        // button still cannot put text in.
        f->server.route("GET", kPromptPath, FakeServer::Response::json(QJsonObject{{"detail", "没有这个智能体"}}, 404));
        PromptEditorView page(7, u"x"_s);
        page.show();
        QTRY_VERIFY(page.alertBox());
        QCOMPARE(page.alertBox()->text(), u"加载失败"_s);
        QVERIFY(page.editor()->textView()->isReadOnly());
        page.toolButtons()[2]->click();
        QVERIFY(page.editor()->textView()->toPlainText().isEmpty());
        QVERIFY(!page.saveButton()->isEnabled());
        aiCloseAlerts(&page);
    }

    void closingWithEditsAsks()
    {
        PromptEditorView page(7, u"x"_s);
        int closed = 0;
        // closed counts how often the page actually runs its close callback.
        PageContext::setPageClose(&page, [&closed] { ++closed; });
        page.show();
        QTRY_VERIFY(!page.editor()->textView()->isReadOnly());
        QVERIFY(page.closeButton()->isVisible());
        // With no edits, requestClose returns no box and closes at once.
        QVERIFY(!page.requestClose());
        QCOMPARE(closed, 1);
        QTest::keyClicks(page.editor()->textView(), u"a"_s);
        FormConfirmBox *box = page.requestClose();
        QVERIFY(box);
        QCOMPARE(box->text(), u"放弃未保存的修改？"_s);
        QCOMPARE(ConfirmDialog::cancelButton(box)->text(), u"继续编辑"_s);
        // Cancelling keeps the page open; only the destructive button runs the close callback.
        ConfirmDialog::cancelButton(box)->click();
        QCOMPARE(closed, 1);
        box = page.requestClose();
        ConfirmDialog::destructiveButton(box)->click();
        QCOMPARE(closed, 2);
    }
};

VELMORA_TEST(TestPromptEditor)
#include "tst_prompteditor.moc"
