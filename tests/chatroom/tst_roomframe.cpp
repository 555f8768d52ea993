/*
 * Widget tests of ChatRoomView and its parts against the RoomServer fake, with screenshots in
 * light and dark at scales 1 and 2. One ChatStore made in initTestCase is reset in init() to the
 * account "acc1" marked as disconnected by hand, conversation c1 and a seven-message history, and
 * the buyer-summary reply is set there. The server hands out PNGs generated on request under
 * /img/, sized by the path, and a non-video body under /v/. A test opens the view on c1, waits
 * until the controller stops loading, then drives the header, banner, list, composer, panel or
 * sheets with QTest events and checks both the widgets and the controller.
 */
#include "Core/APIClient.h"
#include "Core/ChatSocket.h"
#include "Core/ChatStore.h"
#include "Core/ChatTiming.h"
#include "Core/ImageStore.h"
#include "Core/ThemeStore.h"
#include "Features/Chat/ChatDrafts.h"
#include "Features/Chat/ChatRoomController.h"
#include "Features/QuickReply/ImagesManagerModel.h"
#include "UI/Chat/BuyerFactsRow.h"
#include "UI/Chat/BuyerOrdersSheet.h"
#include "UI/Chat/BuyerPanel.h"
#include "UI/Chat/EmojiPanel.h"
#include "UI/Chat/ChatComposer.h"
#include "UI/Chat/ChatRoomHeader.h"
#include "UI/Chat/ChatRoomView.h"
#include "UI/Chat/ConnectionBanner.h"
#include "UI/Chat/DropOverlay.h"
#include "UI/Chat/MessageList.h"
#include "UI/Chat/SendTextView.h"
#include "UI/Chat/MessageRowLayout.h"
#include "UI/Chat/StoreMessageMedia.h"
#include "UI/Form/ConfirmDialog.h"
#include "UI/Look/Tag.h"
#include "UI/Media/ImagePreview.h"
#include "UI/QuickReply/ImagesManagerSheet.h"
#include "Features/QuickReply/PhraseManagerModel.h"
#include "UI/QuickReply/PhrasesManagerSheet.h"

#include "RoomServer.h"
#include "ScreenTest.h"
#include "TestImages.h"
#include "TestRegistry.h"
#include "TestUtil.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDragEnterEvent>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSettings>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Processing events lets widgets pick up the new appearance before they are checked or captured.
void setDark(bool dark)
{
    ThemeStore::shared().setAppearance(dark ? AppearanceMode::Dark : AppearanceMode::Light);
    QCoreApplication::processEvents();
}

// Not connected, to match the disconnected-by-hand state that init() sets, so the banner shows the
// hand-disconnected text.
ChatAccount frameAccount()
{
    ChatAccount a;
    a.accountId = u"acc1"_s;
    a.remark = u"小店"_s;
    a.connected = false;
    return a;
}

} // namespace

// The room's frame against the fake server: header, connection banner,
// message list with pictures from the shared image cache, composer, buyer
// panel and drop hint; their screenshots.
class TestRoomFrame : public QObject
{
    Q_OBJECT

    RoomServer room;
    // Created in initTestCase after the server starts, deleted in cleanupTestCase, and reset by
    // init() before each test.
    ChatStore *store = nullptr;

    QString url(const QString &path) const { return room.server->baseUrl() + path; }

    // The order status, item and join time fill the header; the item picture comes from the /img/
    // route.
    Conversation conversation() const
    {
        Conversation c;
        c.cid = u"c1"_s;
        c.otherUserId = u"buyer1"_s;
        c.otherUserName = u"买家A"_s;
        c.orderStatus = u"pending_ship"_s;
        c.orderStatusLabel = u"待发货"_s;
        c.itemTitle = u"九成新 机械键盘 青轴 带原装键帽"_s;
        c.itemId = u"item1"_s;
        c.itemImage = url(u"/img/item.png"_s);
        c.joinTime = QDateTime::currentDateTime().addDays(-3).toSecsSinceEpoch();
        return c;
    }

    // Seven messages from 3000 s ago: a buyer text with client facts the panel turns into "iOS
    // 7.12.0" and the region, an own read text, a wide picture, a video, a tall own picture, an
    // own quote reply still at readStatus 1, and a system recall notice, spaced from 40 s to 10
    // minutes after the first.
    void history()
    {
        const qint64 t0 = QDateTime::currentDateTime().addSecs(-3000).toMSecsSinceEpoch();
        auto text = [](const QString &id, qint64 time, bool self, const QString &t) {
            return RoomServer::message(id, time, self, t);
        };
        QJsonObject first = text(u"1"_s, t0, false, u"你好，这个键盘还在吗？"_s);
        first.insert("clientPlatform", "ios");
        first.insert("clientVersion", "7.12.0");
        first.insert("clientIp", "36.24.1.8");
        first.insert("clientRegion", "浙江 · 杭州");
        QJsonObject own = text(u"2"_s, t0 + 40'000, true, u"在的，今天下单今天发货。"_s);
        own.insert("readStatus", 2);
        QJsonObject picture = text(u"3"_s, t0 + 7 * 60'000, false, {});
        picture.insert("type", "image");
        picture.insert("images", QJsonArray{url(u"/img/photo-wide.png"_s)});
        QJsonObject video = text(u"4"_s, t0 + 7 * 60'000 + 20'000, false, {});
        video.insert("type", "video");
        video.insert("videos", QJsonArray{url(u"/v/clip.mp4"_s)});
        QJsonObject tall = text(u"5"_s, t0 + 8 * 60'000, true, {});
        tall.insert("type", "image");
        tall.insert("images", QJsonArray{url(u"/img/tall.png"_s)});
        QJsonObject quoteReply = text(u"6"_s, t0 + 9 * 60'000, true, u"「买家A：能便宜点吗」\n最低 180，包邮"_s);
        quoteReply.insert("readStatus", 1);
        QJsonObject recalled = text(u"7"_s, t0 + 10 * 60'000, false, u"[对方撤回了一条消息]"_s);
        recalled.insert("type", "system");
        room.history = {first, own, picture, video, tall, quoteReply, recalled};
    }

private Q_SLOTS:
    void initTestCase()
    {
        APIClient::shared();
        QVERIFY(room.start());
        // Paths containing "wide" give 900×600, "tall" 600×900, others 400×400; the second
        // argument is taken from the path's hash, so the same path always yields the same picture.
        room.server->routePrefix(u"GET"_s, u"/img/"_s, [](const FakeServer::Request &r) {
            const QSize size = r.path.contains(u"wide"_s) ? QSize(900, 600)
                               : r.path.contains(u"tall"_s) ? QSize(600, 900)
                                                            : QSize(400, 400);
            return FakeServer::Response::text(TestImages::png(size, int(qHash(r.path) % 7)), 200, "image/png");
        });
        // A video content type over a body that is not a video.
        room.server->routePrefix(u"GET"_s, u"/v/"_s, FakeServer::Response::text("not a video", 200, "video/mp4"));
        store = new ChatStore;
    }

    void cleanupTestCase()
    {
        setDark(false);
        delete store;
    }

    void init()
    {
        // Each test starts with acc1 disconnected by hand, c1 as its only conversation, a summary
        // of 3 orders with 1 refund (shown as "3 单（退款 1）") and the buyer panel turned on.
        ChatStore::setManualDisconnected({u"acc1"_s});
        store->setAccounts({frameAccount()});
        store->setConversations(u"acc1"_s, {conversation()});
        room.summaryReply = FakeServer::Response::json(QJsonObject{
            {"success", true}, {"data", QJsonObject{{"orders", QJsonObject{{"total", 3}, {"refund", 1}}}, {"rate_count", 12}}}});
        history();
        QSettings().setValue(ChatRoomView::kShowInfoKey, true);
    }

    void storeMediaLoadsThroughTheImageCache()
    {
        StoreMessageMedia media;
        const QString address = url(u"/img/photo-wide.png"_s);
        // A first image() call returns nothing and starts a download; ready later names the
        // address, and the cached picture has the route's 900×600.
        QVERIFY(media.image(address).isNull()); // not yet: a request starts
        QSignalSpy ready(&media, &MessageMedia::ready);
        QVERIFY(ready.wait(10000));
        QCOMPARE(ready.first().first().toString(), address);
        QCOMPARE(media.image(address).size(), QSize(900, 600));
        // A picture that cannot be had is not asked for again at once.
        const QString missing = url(u"/none/x.png"_s);
        // No route serves /none/, so this download fails.
        const int before = room.server->requestCount(u"/none/x.png"_s);
        media.image(missing);
        QTRY_COMPARE(media.pending(), 0);
        // It says it failed (the row shows that, not a spinner); the one
        // that loaded does not.
        QVERIFY(media.failed(missing));
        QVERIFY(!media.failed(address));
        // After the failure repeated image() calls start no new download, so nothing is pending.
        media.image(missing);
        media.image(missing);
        QCOMPARE(media.pending(), 0);
        QVERIFY(room.server->requestCount(u"/none/x.png"_s) - before <= 2); // one download and its retry
    }

    void roomScreenshots()
    {
        // Each pass clears the c1 draft so the composer starts empty in both appearances.
        for (const bool dark : {false, true}) {
            setDark(dark);
            ChatDrafts::shared().setDraft(ChatDrafts::key(u"acc1"_s, u"c1"_s), {});
            ChatRoomView view(store);
            view.resize(1180, 820);
            view.show();
            view.open(u"acc1"_s, conversation());
            ChatRoomController *c = view.controller();
            QTRY_VERIFY(!c->isLoading());
            // The buyer summary fills the header facts and the order fact in the panel.
            QTRY_VERIFY(c->buyerSummary().has_value());
            // Pictures arrive through the shared cache and replace their placeholders.
            QTRY_VERIFY_WITH_TIMEOUT(!ImageStore::shared().cached(url(u"/img/photo-wide.png"_s), 900).isNull(), 10000);
            QTRY_VERIFY_WITH_TIMEOUT(!ImageStore::shared().cached(url(u"/img/tall.png"_s), 900).isNull(), 10000);

            // The top of the history: texts, the pictures and the video tile.
            view.list()->verticalScrollBar()->setValue(0);
            view.list()->layoutVisible();
            for (const qreal scale : {1.0, 2.0}) {
                const QString name = u"roomframe-top-%1-%2x"_s.arg(dark ? u"dark"_s : u"light"_s).arg(int(scale));
                QVERIFY(!ScreenTest::captureAt(&view, name, scale).isEmpty());
            }

            // A quote and two pending pictures make the quote bar and two thumbnails show in the
            // next captures.
            c->quote(c->timeline().at(0));
            c->addPendingImages({TestImages::png(QSize(300, 200), 4), TestImages::jpeg(QSize(200, 300), 5)});
            view.list()->scrollToBottom();

            // The header.
            QCOMPARE(view.header()->nameLabel()->text(), u"买家A"_s);
            QVERIFY(view.header()->statusTag()->isVisible());
            QCOMPARE(view.header()->statusTag()->text(), u"待发货"_s);
            QCOMPARE(view.header()->itemLabel()->text(), u"九成新 机械键盘 青轴 带原装键帽"_s);
            ScreenTest::settle(&view);
            // At 1180 px wide the facts row shows its top level, 5.
            QCOMPARE(view.header()->factsRow()->shownLevel(), 5);
            // The banner of an account disconnected by hand.
            QCOMPARE(view.banner()->state(), ConnectionBanner::State::Disconnected);
            QCOMPARE(view.banner()->text(), u"账号连接已断开：已手动断开"_s);
            QVERIFY(view.banner()->handDisconnected());
            QVERIFY(view.banner()->reconnectButton()->isVisible());
            // The composer and the panel.
            QVERIFY(view.composer()->quoteBar()->isVisible());
            QCOMPARE(view.composer()->thumbnailCount(), 2);
            QVERIFY(view.panel() && view.panel()->isVisible());
            QCOMPARE(view.panel()->factValue(u"设备"_s), u"iOS 7.12.0"_s);
            QCOMPARE(view.panel()->factValue(u"订单"_s), u"3 单（退款 1）"_s);
            QCOMPARE(view.panel()->factValue(u"归属地"_s), u"浙江 · 杭州"_s);
            // The picture rows were laid out with the pictures' own sizes.
            int pictureRow = -1;
            for (int i = 0; i < c->timeline().size(); ++i) {
                if (c->timeline().at(i).messageId == u"3"_s)
                    pictureRow = i;
            }
            view.list()->layoutVisible();
            const MessageRowLayout *picture = view.list()->layoutOf(pictureRow);
            QVERIFY(picture);
            // The row was laid out with the downloaded picture's size, not a placeholder.
            QVERIFY(!picture->waitsForMedia());

            for (const qreal scale : {1.0, 2.0}) {
                const QString name = u"roomframe-%1-%2x"_s.arg(dark ? u"dark"_s : u"light"_s).arg(int(scale));
                QVERIFY(!ScreenTest::captureAt(&view, name, scale).isEmpty());
            }

            // The drop hint.
            QTemporaryDir dir;
            // A drag carrying a local file URL is accepted and shows the drop overlay; the leave
            // event hides it again. The event only borrows the mime data, which is deleted at the
            // end.
            auto *mime = new QMimeData;
            mime->setUrls({QUrl::fromLocalFile(dir.filePath(u"a.png"_s))});
            QDragEnterEvent enter(QPoint(400, 400), Qt::CopyAction, mime, Qt::LeftButton, {});
            QCoreApplication::sendEvent(&view, &enter);
            QVERIFY(enter.isAccepted());
            QVERIFY(view.dropOverlay()->isVisible());
            for (const qreal scale : {1.0, 2.0}) {
                const QString name = u"roomframe-drop-%1-%2x"_s.arg(dark ? u"dark"_s : u"light"_s).arg(int(scale));
                QVERIFY(!ScreenTest::captureAt(&view, name, scale).isEmpty());
            }
            QDragLeaveEvent leave;
            QCoreApplication::sendEvent(&view, &leave);
            QVERIFY(!view.dropOverlay()->isVisible());
            delete mime;
        }
        setDark(false);
    }

    // The server gone for longer than the grace: the banner says so with
    // "立即重连", which brings the socket back at once when the server is
    // there again; the banner then goes.
    void bannerAfterTheServerWentAway()
    {
        // The guard restores the timing scale and socket acceptance even when a check returns
        // early.
        const double scale = ChatTiming::scale;
        const auto restore = qScopeGuard([scale, this] {
            ChatTiming::scale = scale;
            room.server->setWebSocketsAccepted(true);
        });
        // No account is disconnected by hand here, so the banner reflects the socket's own state.
        ChatStore::setManualDisconnected({});
        ChatStore linked;
        ChatAccount connected = frameAccount();
        connected.connected = true;
        linked.setAccounts({connected});
        linked.setConversations(u"acc1"_s, {conversation()});
        // Opens acc1's socket; the test waits until it is open before breaking it.
        linked.syncSockets();
        QTRY_COMPARE(linked.socket(u"acc1"_s)->state(), ChatSocket::State::Open);
        for (const bool dark : {false, true}) {
            setDark(dark);
            ChatRoomView view(&linked);
            view.resize(1180, 820);
            view.show();
            view.open(u"acc1"_s, conversation());
            QTRY_VERIFY(!view.controller()->isLoading());
            // Only the light pass breaks the link; the dark pass finds it already lost.
            if (!linked.linkLost()) {
                QCOMPARE(view.banner()->state(), ConnectionBanner::State::Hidden);
                ChatTiming::scale = 0.02; // the 5-s grace in 100 ms
                // Refusing new sockets and dropping the open one keeps the link down past the
                // scaled grace.
                room.server->setWebSocketsAccepted(false);
                room.server->dropSockets(u"/api/v1/chat-new/ws/acc1"_s);
                QTRY_VERIFY(linked.linkLost());
            }
            QTRY_COMPARE(view.banner()->state(), ConnectionBanner::State::LinkLost);
            QCOMPARE(view.banner()->text(), ConnectionBanner::kLinkLostText);
            QVERIFY(view.banner()->isVisible());
            QVERIFY(view.banner()->reconnectButton()->isVisible());
            QCOMPARE(view.banner()->reconnectButton()->text(), u"立即重连"_s);
            for (const qreal scale : {1.0, 2.0}) {
                const QString name = u"roomframe-server-gone-%1-%2x"_s.arg(dark ? u"dark"_s : u"light"_s).arg(int(scale));
                QVERIFY(!ScreenTest::captureAt(&view, name, scale).isEmpty());
            }
            if (dark) {
                // Waiting for a retry that is 3 s away: only the button brings it back now.
                ChatTiming::scale = 1.0;
                // With real timing the socket settles into Waiting, a state the reconnect button
                // must end.
                QTRY_COMPARE_WITH_TIMEOUT(linked.socket(u"acc1"_s)->state(), ChatSocket::State::Waiting, 2000);
                room.server->setWebSocketsAccepted(true);
                QTest::mouseClick(view.banner()->reconnectButton(), Qt::LeftButton);
                QTRY_COMPARE_WITH_TIMEOUT(view.banner()->state(), ConnectionBanner::State::Hidden, 2000);
                QVERIFY(!view.banner()->isVisible());
                QVERIFY(!linked.linkLost());
            }
            // Closing each pass's room clears the store's open-room record before the next view
            // opens.
            view.controller()->close();
        }
        setDark(false);
        // Stops the socket of this local store before it is destroyed.
        linked.stopAll();
    }

    void narrowHeaderDropsFactsFromTheEnd()
    {
        ChatRoomView view(store);
        view.resize(1180, 700);
        view.show();
        view.open(u"acc1"_s, conversation());
        QTRY_VERIFY(!view.controller()->isLoading());
        QTRY_VERIFY(view.controller()->buyerSummary().has_value());
        ScreenTest::settle(&view);
        BuyerFactsRow *facts = view.header()->factsRow();
        QCOMPARE(facts->shownLevel(), 5);
        // Hiding the panel lets the header take the whole width, so only the later narrowing
        // removes facts, starting from the end.
        view.setInfoShown(false);
        QVERIFY(!view.panel());
        ScreenTest::settle(&view); // the window may now be narrower than chat and panel
        view.resize(500, 700);
        ScreenTest::settle(&view);
        QVERIFY(facts->shownLevel() < 5);
        // The device fact is kept first while later facts are dropped.
        QCOMPARE(facts->shownFacts().first().text, u"iOS 7.12.0"_s);
        const int level = facts->shownLevel();
        view.resize(380, 700);
        ScreenTest::settle(&view);
        QVERIFY(facts->shownLevel() <= level);
        // Too narrow for anything: the device alone, even when it does not fit.
        BuyerFactsRow row;
        row.setRows({BuyerFacts::row(1, view.controller()->timeline().messages(), std::nullopt),
                     BuyerFacts::row(2, view.controller()->timeline().messages(), std::nullopt)});
        row.resize(10, 20);
        QCOMPARE(row.shownLevel(), 1);
        QCOMPARE(row.shownFacts().size(), 1);
        view.setInfoShown(true);
        QVERIFY(view.panel());
    }

    void composerSendsAndShowsItsState()
    {
        ChatRoomView view(store);
        view.resize(1000, 700);
        view.show();
        view.open(u"acc1"_s, conversation());
        ChatRoomController *c = view.controller();
        QTRY_VERIFY(!c->isLoading());
        ChatComposer *composer = view.composer();
        // An empty composer shows its hint and disables sending; typing passes the text to the
        // controller.
        QVERIFY(composer->hint()->isVisible());
        QVERIFY(!composer->sendButton()->isEnabled());
        composer->textView()->insertPlainText(u"你好"_s);
        QCOMPARE(c->text(), u"你好"_s);
        QVERIFY(!composer->hint()->isVisible());
        QVERIFY(composer->sendButton()->isEnabled());
        // Cleared so sentTexts() holds only the Return-key send.
        room.server->clearRequests();
        QTest::keyClick(composer->textView(), Qt::Key_Return);
        QTRY_COMPARE(room.sentTexts(), QStringList{u"你好"_s});
        // Sending empties the text view at once; the hint returns when the send is done.
        QVERIFY(composer->textView()->toPlainText().isEmpty());
        QTRY_VERIFY(!c->isSending());
        QVERIFY(composer->hint()->isVisible());

        // Removing the second of three pictures keeps the first and the third.
        const QByteArray a = TestImages::png(QSize(10, 10), 1);
        const QByteArray b = TestImages::png(QSize(10, 10), 2);
        const QByteArray d = TestImages::png(QSize(10, 10), 3);
        c->addPendingImages({a, b, d});
        QCOMPARE(composer->thumbnailCount(), 3);
        // removeButton(1) removes b, the second picture, leaving a and d in order.
        QTest::mouseClick(composer->removeButton(1), Qt::LeftButton);
        QTRY_COMPARE(c->pendingImages(), (QList<QByteArray>{a, d}));
        QCOMPARE(composer->thumbnailCount(), 2);

        // The emoji panel appends whole emoji; a pick gives the keyboard back
        // to the text (the popover closes), so typing goes on there.
        c->setText(u"好"_s);
        composer->toggleEmoji();
        QVERIFY(composer->emojiPopover());
        QTRY_VERIFY(composer->emojiPopover()->isVisible());
        // The panel lives inside the popover; cell 0's centre is mapped into the grid's
        // coordinates for the click.
        auto *panel = composer->emojiPopover()->findChild<EmojiPanel *>();
        QVERIFY(panel);
        QTest::mouseClick(panel->grid(), Qt::LeftButton, {}, panel->grid()->mapFrom(panel, panel->cellRect(0).center()));
        QTRY_VERIFY(!composer->emojiPopover() || !composer->emojiPopover()->isVisible());
        QVERIFY(c->text().startsWith(u"好"_s) && c->text().size() > 1);
        // After the pick the text view has the focus again, so typing continues there.
        QCOMPARE(composer->window()->focusWidget(), static_cast<QWidget *>(composer->textView()));
    }

    void blacklistFromThePanel()
    {
        // A successful change confirms first, then reports with the server's message and flips the
        // button; a failed one reports 操作失败 with the server's reason and leaves the button as it
        // was.
        room.blacklistChangeReply = FakeServer::Response::json(QJsonObject{{"success", true}, {"message", "已拉黑"}});
        ChatRoomView view(store);
        view.resize(1100, 700);
        view.show();
        view.open(u"acc1"_s, conversation());
        QTRY_VERIFY(!view.controller()->isLoading());
        BuyerPanel *panel = view.panel();
        QVERIFY(panel);
        QTest::mouseClick(panel->blacklistButton(), Qt::LeftButton);
        QTRY_VERIFY(panel->confirmation());
        QCOMPARE(panel->confirmation()->text(), u"确认加入黑名单"_s);
        ConfirmDialog::destructiveButton(panel->confirmation())->click();
        QTRY_VERIFY(panel->alertBox());
        QCOMPARE(panel->alertBox()->text(), u"已加入黑名单"_s);
        QCOMPARE(panel->alertBox()->informativeText(), u"已拉黑"_s);
        QCOMPARE(panel->blacklistButton()->text(), u"解除黑名单"_s);
        panel->alertBox()->close();

        room.blacklistChangeReply = FakeServer::Response::json(QJsonObject{{"success", false}, {"message", "稍后再试"}});
        QTest::mouseClick(panel->blacklistButton(), Qt::LeftButton);
        QTRY_VERIFY(panel->confirmation());
        QCOMPARE(panel->confirmation()->text(), u"确认解除黑名单"_s);
        ConfirmDialog::destructiveButton(panel->confirmation())->click();
        QTRY_VERIFY(panel->alertBox() && panel->alertBox()->text() == u"操作失败"_s);
        QCOMPARE(panel->alertBox()->informativeText(), u"稍后再试"_s);
        QCOMPARE(panel->blacklistButton()->text(), u"解除黑名单"_s);
        panel->alertBox()->close();
    }

    void buyerOrdersOpenFromTheComposerAndThePanel()
    {
        {
            // With no opener set, the composer has no orders button.
            ChatRoomView plain(store);
            plain.open(u"acc1"_s, conversation());
            QVERIFY(!plain.composer()->ordersButton()); // no orders sheet registered: no control
        }
        QStringList opened;
        // The opener records account, buyer and chat; both the composer tool and the panel button
        // call it with a parent widget.
        BuyerOrdersSheet::setOpener([&opened](QWidget *parent, const QString &account, const QString &buyer,
                                              const QString &chat) {
            QVERIFY(parent);
            opened.append(account + u'|' + buyer + u'|' + chat);
        });
        ChatRoomView view(store);
        view.resize(1100, 700);
        view.show();
        view.open(u"acc1"_s, conversation());
        QTRY_VERIFY(!view.controller()->isLoading());
        QAbstractButton *tool = view.composer()->ordersButton();
        QVERIFY(tool);
        QCOMPARE(tool->toolTip(), u"买家订单"_s);
        QTest::mouseClick(tool, Qt::LeftButton);
        QVERIFY(view.panel() && view.panel()->ordersButton());
        QCOMPARE(view.panel()->ordersButton()->text(), u"买家订单"_s);
        QTest::mouseClick(view.panel()->ordersButton(), Qt::LeftButton);
        // Removing the opener before the checks keeps it from reaching later tests.
        BuyerOrdersSheet::setOpener({});
        QCOMPARE(opened, QStringList({u"acc1|buyer1|c1"_s, u"acc1|buyer1|c1"_s}));
    }

    void droppedFilesJoinTheComposer()
    {
        // A PNG and a text file in a temporary folder; only the picture is added.
        QTemporaryDir dir;
        const QString picture = dir.filePath(u"a.png"_s);
        const QString text = dir.filePath(u"b.txt"_s);
        QFile p(picture);
        QVERIFY(p.open(QIODevice::WriteOnly));
        p.write(TestImages::png(QSize(12, 12), 1));
        p.close();
        QFile t(text);
        QVERIFY(t.open(QIODevice::WriteOnly));
        t.write("hello");
        t.close();

        ChatRoomView view(store);
        view.resize(1000, 700);
        view.show();
        view.open(u"acc1"_s, conversation());
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(picture), QUrl::fromLocalFile(text)});
        // The pictures are added asynchronously, so the test waits for picturesAdded.
        QSignalSpy added(&view, &ChatRoomView::picturesAdded);
        QVERIFY(view.takeDrop(&mime));
        QVERIFY(added.wait(5000));
        QCOMPARE(view.controller()->pendingImages().size(), 1); // the text file is no picture

        // A drag with neither files nor pictures is refused.
        QMimeData plain;
        // Plain text with no files or pictures is refused at drag enter.
        plain.setText(u"文字"_s);
        QDragEnterEvent enter(QPoint(300, 300), Qt::CopyAction, &plain, Qt::LeftButton, {});
        QCoreApplication::sendEvent(&view, &enter);
        QVERIFY(!enter.isAccepted());
    }

    void pictureClickOpensThePreviewWithOnePicture()
    {
        ChatRoomView view(store);
        view.resize(1000, 900);
        view.show();
        view.open(u"acc1"_s, conversation());
        ChatRoomController *c = view.controller();
        QTRY_VERIFY(!c->isLoading());
        int row = -1;
        for (int i = 0; i < c->timeline().size(); ++i) {
            if (c->timeline().at(i).messageId == u"3"_s)
                row = i;
        }
        QVERIFY(row >= 0);
        ScreenTest::settle(&view);
        view.list()->layoutVisible();
        // The row's rect is taken, the list scrolled so the row's top sits 20 px below the
        // viewport's top, then laid out again and measured anew.
        QRect rect = view.list()->rowRect(row);
        view.list()->verticalScrollBar()->setValue(view.list()->verticalScrollBar()->value() + rect.top() - 20);
        view.list()->layoutVisible();
        rect = view.list()->rowRect(row);
        // The click lands past the avatar column, inside the picture.
        QTest::mouseClick(view.list()->viewport(), Qt::LeftButton, {},
                          QPoint(rect.left() + MessageRowLayout::kAvatar + 8 + 30, rect.top() + 30));
        ImagePreview *preview = nullptr;
        // The preview opens as a child of the view with only that message's picture, at index 0.
        QTRY_VERIFY((preview = view.findChild<ImagePreview *>()) != nullptr);
        QCOMPARE(preview->urls(), QStringList{url(u"/img/photo-wide.png"_s)});
        QCOMPARE(preview->index(), 0);
        preview->close();
    }

    void quickImageManagerOpensOverTheRoom()
    {
        ChatRoomView view(store);
        view.resize(1000, 900);
        view.show();
        view.open(u"acc1"_s, conversation());
        QTRY_VERIFY(!view.controller()->isLoading());
        // Emitting the composer's request directly opens the sheet over the room; closing its
        // window removes it from the view's children.
        Q_EMIT view.composer()->quickImageManagerRequested();
        ImagesManagerSheet *sheet = nullptr;
        QTRY_VERIFY((sheet = view.findChild<ImagesManagerSheet *>()) != nullptr);
        QTRY_VERIFY(!sheet->model()->loading());
        sheet->window()->close();
        QTRY_VERIFY(view.findChild<ImagesManagerSheet *>() == nullptr);
    }

    void phraseManagerOpensOverTheRoom()
    {
        ChatRoomView view(store);
        view.resize(1000, 900);
        view.show();
        view.open(u"acc1"_s, conversation());
        QTRY_VERIFY(!view.controller()->isLoading());
        // Same path as the image manager: emit, wait for the model to finish loading, close, and
        // check the sheet is gone.
        Q_EMIT view.composer()->phraseManagerRequested();
        PhrasesManagerSheet *sheet = nullptr;
        QTRY_VERIFY((sheet = view.findChild<PhrasesManagerSheet *>()) != nullptr);
        QTRY_VERIFY(!sheet->model()->loading());
        sheet->close();
        QTRY_VERIFY(view.findChild<PhrasesManagerSheet *>() == nullptr);
    }

    void anotherConversationGetsAFreshRoom()
    {
        ChatRoomView view(store);
        view.resize(1000, 700);
        view.show();
        view.open(u"acc1"_s, conversation());
        // The QPointer shows whether the view replaced the controller.
        QPointer<ChatRoomController> first = view.controller();
        first->addPendingImages({TestImages::png(QSize(8, 8), 1)});
        first->setText(u"草稿一"_s);
        view.open(u"acc1"_s, conversation()); // the same: kept
        QCOMPARE(view.controller(), first.data());
        Conversation other = conversation();
        other.cid = u"c2"_s;
        // Another conversation gets a new controller with no pending pictures, and the store's
        // open room becomes c2.
        view.open(u"acc1"_s, other);
        QVERIFY(view.controller() != first.data());
        QVERIFY(view.controller()->pendingImages().isEmpty());
        QCOMPARE(store->openRoom(u"acc1"_s), std::optional<QString>(u"c2"_s));
        // Back again: the draft returns, the pictures and the quote do not.
        view.open(u"acc1"_s, conversation());
        QCOMPARE(view.controller()->text(), u"草稿一"_s);
        QVERIFY(view.controller()->pendingImages().isEmpty());
        QCOMPARE(view.composer()->textView()->toPlainText(), u"草稿一"_s);
        // Clears the shared draft so later tests start with an empty composer.
        ChatDrafts::shared().setDraft(ChatDrafts::key(u"acc1"_s, u"c1"_s), {});
        // Hiding the view closes the room, so the store no longer records an open room for acc1.
        view.hide();
        QCOMPARE(store->openRoom(u"acc1"_s), std::nullopt);
    }
};

VELMORA_TEST(TestRoomFrame)
#include "tst_roomframe.moc"
