#include "Core/APIClient.h"
#include "Models/Chat.h"
#include "Features/Chat/ChatRoomController.h"
#include "UI/Chat/MessageList.h"
#include "UI/Look/StickerImage.h"

#include "FakeMedia.h"
#include "PageTestUtil.h"
#include "RoomServer.h"
#include "ScreenTest.h"
#include "TestImages.h"
#include "TestRegistry.h"

#include <QImage>
#include <QMovie>
#include <QPointer>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

ChatAccount stickerRoomAccount()
{
    ChatAccount a;
    a.accountId = u"acc1"_s;
    a.remark = u"小店"_s;
    return a;
}

Conversation stickerRoomConversation()
{
    Conversation c;
    c.cid = u"c1"_s;
    c.otherUserId = u"buyer1"_s;
    c.otherUserName = u"小明"_s;
    return c;
}

// A buyer's sticker, then `after` texts under it.
QList<ChatMessage> stickerRoomMessages(const QString &stickerUrl, int after)
{
    const qint64 t0 = chatNowMs() - 600'000;
    QList<ChatMessage> list;
    ChatMessage sticker;
    sticker.messageId = u"s1"_s;
    sticker.time = t0;
    sticker.type = u"card"_s;
    sticker.cardKind = u"sticker"_s;
    sticker.cardImage = stickerUrl;
    list << sticker;
    for (int i = 0; i < after; ++i) {
        ChatMessage m;
        m.messageId = u"t%1"_s.arg(i);
        m.time = t0 + (i + 1) * 1000;
        m.isSelf = i % 2 == 0;
        m.text = u"第 %1 条消息"_s.arg(i + 1);
        list << m;
    }
    return list;
}

bool stickerRoomGrey(const QColor &c)
{
    return std::abs(c.red() - c.green()) < 12 && std::abs(c.green() - c.blue()) < 12;
}

} // namespace

// The room's sticker rows: an animated sticker from the server plays in its
// row while the row is in view, gray until it is there, and stops when the
// row scrolls out or the room is hidden.
class TestRoomStickers : public QObject
{
    Q_OBJECT

    RoomServer server;
    int m_served = 0;

    // A three-frame GIF at a fresh address, answered only after `delayMs`.
    QString serveSticker(int delayMs)
    {
        const QString path = u"/stickers/%1.gif"_s.arg(++m_served);
        const QByteArray gif = TestImages::gif(QSize(80, 80), {Qt::red, Qt::green, Qt::blue}, 4);
        server.server->route(u"GET"_s, path, FakeServer::Response::text(gif, 200, "image/gif").after(delayMs));
        return server.server->baseUrl() + path;
    }

private Q_SLOTS:
    void initTestCase()
    {
        APIClient::shared();
        QVERIFY(server.start());
    }

    void init()
    {
        server.routes();
        server.server->clearRequests();
    }

    void animatedStickerPlaysOnlyWhileInView()
    {
        // The answer waits a little, so the row is seen before the picture.
        const QString url = serveSticker(1500);
        ChatRoomController controller{nullptr, stickerRoomAccount(), stickerRoomConversation()};
        FakeMedia media;
        QWidget room;
        auto *column = new QVBoxLayout(&room);
        column->setContentsMargins(0, 0, 0, 0);
        auto *list = new MessageList(&controller, &room);
        list->setMedia(&media);
        column->addWidget(list);
        controller.merge(stickerRoomMessages(url, 40));
        room.resize(480, 420);
        ScreenTest::settle(&room);
        // The room opens at its newest message; once it is done with that,
        // up to the sticker.
        QTRY_COMPARE(list->pendingScrolls(), 0);
        QCOMPARE(list->stickerOf(0), nullptr);
        list->verticalScrollBar()->setValue(0);
        ScreenTest::settle(&room);

        // In view and not there yet: gray.
        QTRY_VERIFY(list->stickerOf(0));
        StickerImage *sticker = list->stickerOf(0);
        QCOMPARE(list->stickerCount(), 1);
        QVERIFY(sticker->isVisible());
        QVERIFY(std::abs(sticker->width() - 110) <= 1 && std::abs(sticker->height() - 110) <= 1);
        QVERIFY(list->rowRect(0).adjusted(-1, -1, 1, 1).contains(sticker->geometry()));
        QVERIFY(sticker->showsPlaceholder());
        QVERIFY(!sticker->movie());
        const QImage before = room.grab().toImage();
        const QPoint centre = sticker->mapTo(&room, sticker->rect().center());
        QVERIFY2(stickerRoomGrey(before.pixelColor(centre)), qPrintable(before.pixelColor(centre).name()));
        QVERIFY(captureLooks(&room, u"chatroom-sticker-loading"_s));

        // There: its frames play, each repainting the row's square.
        QTRY_VERIFY_WITH_TIMEOUT(sticker->movie(), 10000);
        QMovie *movie = sticker->movie();
        QCOMPARE(movie->frameCount(), 3);
        QSignalSpy frames(movie, &QMovie::frameChanged);
        QTRY_VERIFY(frames.count() >= 2);
        QCOMPARE(movie->state(), QMovie::Running);
        const QImage playing = room.grab().toImage();
        QVERIFY(!stickerRoomGrey(playing.pixelColor(centre)));
        QVERIFY(captureLooks(&room, u"chatroom-sticker-playing"_s));

        // The room hidden: it pauses; shown again: it plays on.
        room.hide();
        QVERIFY(movie->state() != QMovie::Running);
        room.show();
        ScreenTest::settle(&room);
        QTRY_COMPARE(movie->state(), QMovie::Running);

        // Scrolled out of view: no sticker plays any more.
        const QPointer<StickerImage> gone(sticker);
        list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
        QTRY_VERIFY(!gone);
        QCOMPARE(list->stickerOf(0), nullptr);
        QCOMPARE(list->stickerCount(), 0);

        // Back in view: it plays again (the picture is in memory now).
        list->verticalScrollBar()->setValue(0);
        QTRY_VERIFY(list->stickerOf(0));
        QTRY_VERIFY(list->stickerOf(0)->movie());
        QSignalSpy again(list->stickerOf(0)->movie(), &QMovie::frameChanged);
        QTRY_VERIFY(again.count() >= 2);
    }

    // The row itself leaves the square empty: nothing still is painted under
    // the playing sticker (its clear pixels would show an old frame).
    void stickerRowPaintsNoStillPicture()
    {
        const QString url = serveSticker(0);
        ChatRoomController controller{nullptr, stickerRoomAccount(), stickerRoomConversation()};
        FakeMedia media;
        MessageList list(&controller);
        list.setMedia(&media);
        controller.merge(stickerRoomMessages(url, 0));
        list.resize(480, 300);
        ScreenTest::settle(&list);
        QTRY_VERIFY(list.stickerOf(0));
        const QRect square = list.stickerOf(0)->geometry();
        list.stickerOf(0)->hide();
        const QImage shot = list.viewport()->grab().toImage();
        const QColor background = shot.pixelColor(list.viewport()->width() - 3, square.center().y());
        QCOMPARE(shot.pixelColor(square.center()), background);
    }
};

VELMORA_TEST(TestRoomStickers)
#include "tst_roomstickers.moc"
