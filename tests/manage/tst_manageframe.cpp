/*
 * Tests for ManageFrame and ManageMode. The first checks the identity string each mode kind yields
 * and that equality ignores the id for kinds that carry none. The second checks the overlay chosen
 * from the loading, failure and row flags, both through the static overlayFor and on a live frame
 * with its retry button and spinners. The third checks the editor kept for an identity string
 * until a different identity, the empty pane or the placeholder replaces it. Each test builds its
 * own frame with makeFrame and settles it before driving it, so visibility checks see a shown
 * widget.
 */
#include "ScreenTest.h"
#include "TestRegistry.h"

#include "Features/Manage/ManageMode.h"
#include "UI/Form/FormButton.h"
#include "UI/Look/Spinner.h"
#include "UI/Manage/ManageFrame.h"
#include "UI/Manage/ManagePlaceholder.h"
#include "UI/Pages/DetailPane.h"
#include "UI/Look/PageContext.h"

#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <optional>

using namespace Qt::StringLiterals;

// Registers the overlay enum with the meta-type system so it can serve as a QTest data column and
// be read back with QFETCH in overlayPrecedence.
Q_DECLARE_METATYPE(ManageFrame::Overlay)

// The frame the management pages share: what stands over the list, and the
// editor that lives as long as its identity.
class TestManageFrame : public QObject
{
    Q_OBJECT

    static ManageFrame *makeFrame()
    {
        // The third string is the frame's empty text, which the "empty" row of overlayPrecedence
        // expects back from overlayText; the caller owns the returned frame, and each test wraps
        // it in a unique_ptr.
        auto *frame = new ManageFrame(u"卡券"_s, u"搜索卡券名称"_s, u"暂无卡券"_s,
                                      new ManagePlaceholder(u"选择一张卡券"_s, u"creditcard"_s, u"说明"_s));
        // The list gets no model, so whether rows exist comes only from the flag passed to
        // setListState.
        frame->setList(new QListView);
        frame->resize(1100, 700);
        return frame;
    }

private Q_SLOTS:
    void identities_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("identity");
        // Each kind is paired with id 42: None gives an empty identity, New gives "new" without
        // the id, and Edit, Copy and Prompt put their letter before the id, as in "e42".
        QTest::newRow("none") << int(ManageMode::Kind::None) << QString();
        QTest::newRow("new") << int(ManageMode::Kind::New) << u"new"_s;
        QTest::newRow("edit") << int(ManageMode::Kind::Edit) << u"e42"_s;
        QTest::newRow("copy") << int(ManageMode::Kind::Copy) << u"c42"_s;
        QTest::newRow("prompt") << int(ManageMode::Kind::Prompt) << u"p42"_s;
    }
    void identities()
    {
        QFETCH(int, kind);
        QFETCH(QString, identity);
        const ManageMode mode{ManageMode::Kind(kind), 42};
        QCOMPARE(mode.identity(), identity);
        // A mode always equals another built from the same kind and id.
        QVERIFY(mode == (ManageMode{ManageMode::Kind(kind), 42}));
        // New and none carry no id.
        const bool idless = kind == int(ManageMode::Kind::None) || kind == int(ManageMode::Kind::New);
        // With id 7 instead of 42, equality holds only for None and New, so those kinds compare by
        // kind alone, while Edit 42 and Edit 7 differ.
        QCOMPARE(mode == (ManageMode{ManageMode::Kind(kind), 7}), idless);
    }

    // First match wins: loading and no rows, then a failure and no rows,
    // then no rows; rows hide every state.
    void overlayPrecedence_data()
    {
        QTest::addColumn<bool>("loading");
        QTest::addColumn<bool>("failed");
        QTest::addColumn<bool>("rows");
        QTest::addColumn<ManageFrame::Overlay>("overlay");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("footer");
        // Loading beats a failure when there are no rows, which is why both loading rows expect
        // Spinner and no text.
        QTest::newRow("loading, no rows") << true << false << false << ManageFrame::Overlay::Spinner << QString() << false;
        QTest::newRow("loading after a failure") << true << true << false << ManageFrame::Overlay::Spinner << QString()
                                                 << false;
        // The failure message passed to setListState becomes the overlay text only in this Error
        // case.
        QTest::newRow("failed, no rows") << false << true << false << ManageFrame::Overlay::Error << u"维护中"_s << false;
        QTest::newRow("empty") << false << false << false << ManageFrame::Overlay::Empty << u"暂无卡券"_s << false;
        // Once rows exist, a failure shows no overlay and no footer spinner; only "rows while
        // loading" turns the footer spinner on.
        QTest::newRow("rows with an error") << false << true << true << ManageFrame::Overlay::None << QString() << false;
        QTest::newRow("rows while loading") << true << false << true << ManageFrame::Overlay::None << QString() << true;
        QTest::newRow("rows") << false << false << true << ManageFrame::Overlay::None << QString() << false;
    }
    void overlayPrecedence()
    {
        QFETCH(bool, loading);
        QFETCH(bool, failed);
        QFETCH(bool, rows);
        QFETCH(ManageFrame::Overlay, overlay);
        QFETCH(QString, text);
        QFETCH(bool, footer);
        // The static decision is checked first, then the same decision on a real frame, so both
        // paths must agree.
        QCOMPARE(ManageFrame::overlayFor(loading, failed, rows), overlay);
        std::unique_ptr<ManageFrame> frame(makeFrame());
        // Settling first lets the isVisible checks below reflect a shown window rather than an
        // unshown one.
        ScreenTest::settle(frame.get());
        // The failure is an optional message: nullopt means no failure, and any message means
        // failed.
        frame->setListState(loading, failed ? std::optional<QString>(u"维护中"_s) : std::nullopt, rows);
        QCOMPARE(frame->overlay(), overlay);
        QCOMPARE(frame->overlayText(), text);
        // Each of the retry button and the overlay spinner is visible exactly when its own overlay
        // is chosen.
        QCOMPARE(frame->retryButton()->isVisible(), overlay == ManageFrame::Overlay::Error);
        QCOMPARE(frame->overlaySpinner()->isVisible(), overlay == ManageFrame::Overlay::Spinner);
        QCOMPARE(frame->showsFooterSpinner(), footer);
        // The spy is made in every row, but a click is sent only in the Error row, where one press
        // must emit retryRequested exactly once.
        QSignalSpy retry(frame.get(), &ManageFrame::retryRequested);
        if (overlay == ManageFrame::Overlay::Error) {
            QTest::mouseClick(frame->retryButton(), Qt::LeftButton);
            QCOMPARE(retry.size(), 1);
        }
    }

    // The same identity keeps the editor and what was typed into it; another
    // identity (edit → copy of the same record) builds a fresh one.
    void identityKeepsEditor()
    {
        std::unique_ptr<ManageFrame> frame(makeFrame());
        ScreenTest::settle(frame.get());
        QCOMPARE(frame->detailState(), u"placeholder"_s);
        // Counts factory calls, so the test can tell a reused editor from a rebuilt one.
        int built = 0;
        const auto make = [&built] {
            ++built;
            return new QLineEdit;
        };
        // showEditor takes an identity and a factory, and the factory runs only when the identity
        // differs from the one shown.
        frame->showEditor(u"e42"_s, make);
        QCOMPARE(frame->detailState(), u"editor"_s);
        QPointer<QLineEdit> first = qobject_cast<QLineEdit *>(frame->editor());
        QVERIFY(first);
        // Embedded: the editor knows it sits in a detail pane.
        QVERIFY(PageContext::embeddedDetail(first));
        first->setText(u"未保存"_s);
        // Same identity "e42": the factory stays at one call and the same widget keeps its unsaved
        // text.
        frame->showEditor(u"e42"_s, make);
        QCOMPARE(built, 1);
        QCOMPARE(frame->editor(), first.data());
        QCOMPARE(first->text(), u"未保存"_s);

        frame->showEditor(u"c42"_s, make);
        QCOMPARE(built, 2);
        // The old editor is awaited with QTRY because it may only be destroyed once the event loop
        // runs; the QPointer turns null when it goes.
        QTRY_VERIFY(first.isNull());
        QCOMPARE(qobject_cast<QLineEdit *>(frame->editor())->text(), QString());
        QCOMPARE(frame->editorIdentity(), u"c42"_s);

        // An empty pane and the placeholder drop the editor; the same
        // identity afterwards is built afresh.
        frame->showEmptyPane();
        QCOMPARE(frame->detailState(), u"empty"_s);
        // The empty pane dropped the "c42" editor, so the same identity now calls the factory a
        // third time.
        frame->showEditor(u"c42"_s, make);
        QCOMPARE(built, 3);
        frame->showPlaceholder();
        QCOMPARE(frame->detailState(), u"placeholder"_s);
        // The placeholder clears the stored identity, and the pane is left without top padding.
        QCOMPARE(frame->editorIdentity(), QString());
        QCOMPARE(frame->pane()->padTop(), false);
    }
};

VELMORA_TEST(TestManageFrame)
#include "tst_manageframe.moc"
