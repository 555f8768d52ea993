/*
 * Drives ChatComposer's quick-reply buttons against the phrase fake server, with a real
 * ChatRoomController and a drafts store. init starts the server, opens the controller for a fixed
 * account and conversation, waits for loading to finish, and then shows the composer inside a
 * window. cleanup resets these in reverse order. Results are read from the server's request log:
 * sentTexts collects each send-message text, and the image tests count picture GETs and send-image
 * POSTs. openPhrases clicks the phrases button and waits until the popover has finished loading
 * and shows rows.
 */
#include "PhraseServer.h"
#include "QuickImageServer.h"
#include "TestRegistry.h"

#include "Features/Chat/ChatDrafts.h"
#include "Features/Chat/ChatRoomController.h"
#include "Features/QuickReply/PhrasesPopoverModel.h"
#include "Features/QuickReply/QuickImagesPopoverModel.h"
#include "UI/Chat/ChatComposer.h"
#include "UI/Chat/SendTextView.h"
#include "UI/Chat/ComposerQuickReply.h"
#include "UI/QuickReply/PhrasesPopover.h"
#include "UI/QuickReply/QuickImagesPopover.h"
#include "UI/QuickReply/PhraseRow.h"
#include "UI/QuickReply/QuickImageTile.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace EndpointHarness;
using namespace Qt::StringLiterals;

namespace {

// Both paths end in the account id set in account(), so they match only this controller's
// requests.
const QString kSendText = u"/api/v1/chat-new/send-message/demo-shop-1"_s;
const QString kSendImage = u"/api/v1/chat-new/send-image/demo-shop-1"_s;

ChatAccount account()
{
    ChatAccount a;
    a.accountId = u"demo-shop-1"_s;
    a.remark = u"主店"_s;
    a.connected = true;
    return a;
}

Conversation conversation()
{
    Conversation c;
    c.cid = u"demo_cid_1_1"_s;
    c.otherUserId = u"buyer_1001"_s;
    c.otherUserName = u"爱吃橘子的猫"_s;
    return c;
}

} // namespace

// The composer's quick-reply buttons against the demo server: a phrase
// picked fills the text, one sent directly goes out and keeps the draft, a
// clicked quick image is sent, and the manage buttons ask for the managers.
class TestComposerQuickReply : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<Fixture> f;
    std::unique_ptr<ChatDrafts> drafts;
    std::unique_ptr<ChatRoomController> controller;
    std::unique_ptr<QWidget> window;
    // Owned by window through its parent, and set to null in cleanup once the window is gone.
    ChatComposer *composer = nullptr;

    QStringList sentTexts() const
    {
        QStringList out;
        for (const FakeServer::Request &r : f->server.requestsTo(u"POST"_s, kSendText))
            out.append(r.json().toObject().value(u"text"_s).toString());
        return out;
    }

    PhrasesPopover *openPhrases()
    {
        QTest::mouseClick(composer->phrasesButton(), Qt::LeftButton);
        PhrasesPopover *popover = composer->quickReply()->phrasesPopover();
        if (!popover)
            return nullptr;
        // Returning nullptr when the wait times out lets callers fail on QVERIFY instead of
        // indexing an empty row list.
        if (!QTest::qWaitFor([popover] { return !popover->model()->loading() && !popover->rows().isEmpty(); }))
            return nullptr;
        return popover;
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(PhraseServer::start(f));
        drafts = std::make_unique<ChatDrafts>();
        controller = std::make_unique<ChatRoomController>(nullptr, account(), conversation());
        controller->setDrafts(drafts.get());
        controller->setReconcileDelayMs(20);
        controller->open();
        // The composer is built only after the conversation has finished loading.
        QTRY_VERIFY(!controller->isLoading());
        window = std::make_unique<QWidget>();
        window->resize(640, 300);
        composer = new ChatComposer(controller.get(), window.get());
        composer->setGeometry(0, 60, 640, 240);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    void cleanup()
    {
        // The window goes first because it deletes the composer, which was built around the
        // controller that is reset next.
        window.reset();
        composer = nullptr;
        controller.reset();
        drafts.reset();
        f.reset();
    }

    void toolRowOrder()
    {
        QCOMPARE(composer->phrasesButton()->toolTip(), u"快捷短语"_s);
        QCOMPARE(composer->quickImagesButton()->toolTip(), u"快捷图片"_s);
        // Checks the left-to-right order by x: emoji, phrases, quick images, pictures.
        const int emoji = composer->emojiButton()->x();
        QVERIFY(emoji < composer->phrasesButton()->x());
        QVERIFY(composer->phrasesButton()->x() < composer->quickImagesButton()->x());
        QVERIFY(composer->quickImagesButton()->x() < composer->picturesButton()->x());
    }

    void pickedPhraseFillsTheText()
    {
        controller->setText(u"您好，"_s);
        PhrasesPopover *popover = openPhrases();
        QVERIFY(popover);
        const QString content = popover->rows().at(0)->phrase().content;
        PhraseRow *row = popover->rows().at(0);
        // Clicks at x 60, halfway down the row, to pick the phrase. The row's send button is a
        // separate target, used in the next test.
        QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(60, row->height() / 2));
        // The phrase is appended to the existing text. The controller changes at once, while the
        // view catches up inside the QTRY checks below.
        QCOMPARE(controller->text(), u"您好，"_s + content);
        QTRY_VERIFY(!composer->quickReply()->phrasesPopover());
        QTRY_COMPARE(composer->textView()->toPlainText(), u"您好，"_s + content);
        QTRY_VERIFY(composer->textView()->hasFocus());
        // The cursor ends up at the end of the text.
        QCOMPARE(composer->textView()->textCursor().position(), composer->textView()->toPlainText().size());
        // Picking only fills the text: nothing goes to the server.
        QVERIFY(sentTexts().isEmpty());
    }

    void phraseSentDirectlyKeepsTheDraft()
    {
        controller->setText(u"还没写完的草稿"_s);
        PhrasesPopover *popover = openPhrases();
        QVERIFY(popover);
        const QString content = popover->rows().at(1)->phrase().content;
        // Row 1's own send button sends its content straight away.
        QTest::mouseClick(popover->rows().at(1)->sendButton(), Qt::LeftButton);
        QTRY_VERIFY(!composer->quickReply()->phrasesPopover());
        QTRY_COMPARE(sentTexts(), QStringList({content}));
        // Waits for sending to finish before checking that the draft survived the direct send.
        QTRY_VERIFY(!controller->isSending());
        QCOMPARE(controller->text(), u"还没写完的草稿"_s);
        QTRY_COMPARE(composer->textView()->toPlainText(), u"还没写完的草稿"_s);
    }

    void secondClickClosesThePopover()
    {
        QVERIFY(openPhrases());
        // The press on the button while it is open only closes it.
        QTest::mouseClick(composer->phrasesButton(), Qt::LeftButton);
        QTRY_VERIFY(!composer->quickReply()->phrasesPopover());
    }

    void manageButtonsAskForTheManagers()
    {
        QSignalSpy phrases(composer, &ChatComposer::phraseManagerRequested);
        QSignalSpy images(composer, &ChatComposer::quickImageManagerRequested);
        PhrasesPopover *popover = openPhrases();
        QVERIFY(popover);
        QElapsedTimer clock;
        clock.start();
        QTest::mouseClick(popover->manageButton(), Qt::LeftButton);
        QTRY_VERIFY(!composer->quickReply()->phrasesPopover());
        QVERIFY(phrases.wait(2000));
        // The manager signal comes after a delay. Its elapsed time must reach kManagerDelayMs,
        // less 20 ms of slack for timer jitter.
        QVERIFY(clock.elapsed() >= ComposerQuickReply::kManagerDelayMs - 20);
        // Only the phrase manager was asked for.
        QCOMPARE(images.size(), 0);

        QTest::mouseClick(composer->quickImagesButton(), Qt::LeftButton);
        QuickImagesPopover *grid = composer->quickReply()->quickImagesPopover();
        QVERIFY(grid);
        QTest::mouseClick(grid->manageButton(), Qt::LeftButton);
        QTRY_VERIFY(!composer->quickReply()->quickImagesPopover());
        QVERIFY(images.wait(2000));
        // There is still just one phrase request, because the image manage button emits only its
        // own signal.
        QCOMPARE(phrases.size(), 1);
    }

    void clickingAQuickImageSendsIt()
    {
        // Adds the quick-image routes after init, so the popover loads these two rows. The
        // returned state is not needed here.
        QuickImageServer::serve(f->server, {u"1:收款码"_s, u"2:发货说明"_s});
        QTest::mouseClick(composer->quickImagesButton(), Qt::LeftButton);
        QuickImagesPopover *grid = composer->quickReply()->quickImagesPopover();
        QVERIFY(grid);
        QTRY_COMPARE(grid->tiles().size(), 2);
        // Fetched for the thumbnail first...
        QTRY_COMPARE(f->server.requestsTo(u"GET"_s, u"/qi/2.png"_s).size(), 1);
        QuickImageTile *tile = grid->tiles().at(1);
        QTest::mouseClick(tile, Qt::LeftButton, {}, tile->rect().center());
        QTRY_VERIFY(!composer->quickReply()->quickImagesPopover());
        // ...then downloaded again as the bytes to send, and sent as a
        // picture of this chat.
        QTRY_COMPARE(f->server.requestsTo(u"POST"_s, kSendImage).size(), 1);
        QCOMPARE(f->server.requestsTo(u"GET"_s, u"/qi/2.png"_s).size(), 2);
        const FakeServer::Request sent = f->server.requestsTo(u"POST"_s, kSendImage).first();
        // The picture goes out as multipart form data, with the conversation id in the cid field
        // and the bytes in the image field.
        QVERIFY(sent.header("content-type").startsWith("multipart/form-data"));
        QVERIFY(sent.body.contains("name=\"cid\""));
        QVERIFY(sent.body.contains("demo_cid_1_1"));
        QVERIFY(sent.body.contains("name=\"image\""));
        // A successful send raises no alert. failedQuickImageSaysSo checks the opposite case.
        QVERIFY(!controller->alert().has_value());
    }

    void failedQuickImageSaysSo()
    {
        QuickImageServer::serve(f->server, {u"1:收款码"_s});
        // Added after serve so that picture fetches under /qi/ answer 404, which makes the
        // download for sending fail.
        f->server.routePrefix(u"GET"_s, u"/qi/"_s, FakeServer::Response::text("nope", 404));
        QTest::mouseClick(composer->quickImagesButton(), Qt::LeftButton);
        QuickImagesPopover *grid = composer->quickReply()->quickImagesPopover();
        QVERIFY(grid);
        QTRY_COMPARE(grid->tiles().size(), 1);
        QTest::mouseClick(grid->tiles().at(0), Qt::LeftButton, {}, grid->tiles().at(0)->rect().center());
        QTRY_VERIFY(controller->alert().has_value());
        QCOMPARE(controller->alert()->title, u"发送快捷图片失败"_s);
        // The failed download stops the send, so no send-image POST is made.
        QCOMPARE(f->server.requestsTo(u"POST"_s, kSendImage).size(), 0);
    }
};

VELMORA_TEST(TestComposerQuickReply)
#include "tst_composerquickreply.moc"
