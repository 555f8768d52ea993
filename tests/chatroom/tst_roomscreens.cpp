#include "Core/APIClient.h"
#include "Core/Color.h"
#include "Core/ThemeStore.h"
#include "Features/Chat/ChatRoomController.h"
#include "UI/Chat/EmojiPanel.h"
#include "Features/Chat/MessageListModel.h"
#include "UI/Chat/MessageList.h"
#include "UI/Chat/MessageMenu.h"
#include "UI/Chat/MessageMenuOverlay.h"
#include "UI/Chat/MessageRowLayout.h"
#include "Platform/Appearance.h"

#include "FakeMedia.h"
#include "RoomServer.h"
#include "ScreenTest.h"
#include "TestRegistry.h"
#include "TestUtil.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

using namespace Qt::StringLiterals;

namespace {

ChatAccount screensAccount()
{
    ChatAccount a;
    a.accountId = u"acc1"_s;
    a.remark = u"小店"_s;
    return a;
}

Conversation screensConversation()
{
    Conversation c;
    c.cid = u"c1"_s;
    c.otherUserId = u"buyer1"_s;
    c.otherUserName = u"小明"_s;
    return c;
}

ChatMessage make(const QString &id, qint64 time, bool self, const QString &text)
{
    ChatMessage m;
    m.messageId = id;
    m.time = time;
    m.isSelf = self;
    m.text = text;
    return m;
}

// The ten-message fixture: a time mark after a six-minute gap, the 🙂 tile,
// a centred notice, a picture, a video, a sticker, item, status and compact
// cards, and an own text that failed.
QList<ChatMessage> fixture()
{
    const qint64 t0 = QDateTime::currentDateTime().addSecs(-3600).toMSecsSinceEpoch();
    QList<ChatMessage> list;
    list << make(u"1"_s, t0, false, u"你好，这个还在吗？<img src=\"http://127.0.0.1:9/x.png\">"_s);
    ChatMessage own = make(u"2"_s, t0 + 30'000, true, u"在的，今天下单今天发货。"_s);
    own.readStatus = 2;
    list << own;
    list << make(u"3"_s, t0 + 6 * 60'000 + 30'000, false, u"[微笑]"_s);
    list << make(u"4"_s, t0 + 6 * 60'000 + 40'000, false, u"[买家已付款]"_s);
    ChatMessage picture = make(u"5"_s, t0 + 6 * 60'000 + 50'000, false, {});
    picture.type = u"image"_s;
    picture.images = {u"http://img/photo-wide"_s};
    list << picture;
    ChatMessage video = make(u"6"_s, t0 + 6 * 60'000 + 55'000, false, {});
    video.type = u"video"_s;
    video.videos = {u"http://img/clip"_s};
    list << video;
    ChatMessage sticker = make(u"7"_s, t0 + 7 * 60'000, true, {});
    sticker.type = u"card"_s;
    sticker.cardKind = u"sticker"_s;
    sticker.cardImage = u"http://img/sticker"_s;
    list << sticker;
    ChatMessage item = make(u"8"_s, t0 + 7 * 60'000 + 10'000, false, u"九成新 机械键盘 青轴 带原装键帽"_s);
    item.type = u"card"_s;
    item.cardKind = u"item"_s;
    item.cardDesc = u"¥199.00"_s;
    item.cardButton = u"我想要"_s;
    item.cardImage = u"http://img/item"_s;
    list << item;
    ChatMessage status = make(u"9"_s, t0 + 7 * 60'000 + 20'000, false, u"买家已拍下，待付款"_s);
    status.type = u"card"_s;
    status.cardTag = u"订单状态"_s;
    status.cardDesc = u"请等待买家付款后再发货"_s;
    status.cardButton = u"查看订单"_s;
    list << status;
    ChatMessage compact = make(u"10"_s, t0 + 7 * 60'000 + 30'000, false, u"我已付款，等待你发货"_s);
    compact.type = u"card"_s;
    compact.cardCompact = true;
    compact.cardDesc = u"请包装好宝贝，并按我在闲鱼上提供的地址发货"_s;
    compact.cardButton = u"去发货"_s;
    list << compact;
    ChatMessage failed = make(u"local-x"_s, t0 + 7 * 60'000 + 40'000, true, u"好的，马上给您发货"_s);
    failed.failed = true;
    list << failed;
    return list;
}

// A room as the frame will hold it: the list filling the room, the menu
// overlay over all of it.
struct RoomHarness
{
    ChatRoomController controller{nullptr, screensAccount(), screensConversation()};
    QWidget room;
    MessageList *list = nullptr;
    MessageMenuOverlay *overlay = nullptr;
    FakeMedia media;

    RoomHarness()
    {
        auto *column = new QVBoxLayout(&room);
        column->setContentsMargins(0, 0, 0, 0);
        list = new MessageList(&controller, &room);
        list->setMedia(&media);
        column->addWidget(list);
        overlay = new MessageMenuOverlay(&room, &controller);
    }
};

void setScreensDark(bool dark)
{
    ThemeStore::shared().setAppearance(dark ? AppearanceMode::Dark : AppearanceMode::Light);
    QCoreApplication::processEvents();
}

} // namespace

class TestRoomScreens : public QObject
{
    Q_OBJECT

    RoomServer server;

private Q_SLOTS:
    void initTestCase()
    {
        APIClient::shared();
        QVERIFY(server.start());
    }

    void cleanupTestCase() { setScreensDark(false); }

    void init()
    {
        server.routes();
        server.server->clearRequests();
        server.fill(75, chatNowMs() - 3'600'000);
    }

    void fixtureScreenshots()
    {
        for (const bool dark : {false, true}) {
            setScreensDark(dark);
            RoomHarness h;
            h.controller.merge(fixture());
            h.room.resize(820, 1400);
            for (const qreal scale : {1.0, 2.0}) {
                const QString name = u"chatroom-fixture-%1-%2x"_s.arg(dark ? u"dark"_s : u"light"_s).arg(int(scale));
                QVERIFY(!ScreenTest::captureAt(&h.room, name, scale).isEmpty());
            }
            // Every row was laid out; the failed own text carries its mark.
            QCOMPARE(h.list->rowCount(), 11);
            const MessageRowLayout *failed = h.list->layoutOf(10);
            QVERIFY(failed);
            const auto &pieces = failed->pieces();
            QVERIFY(std::any_of(pieces.cbegin(), pieces.cend(), [](const MessageRowLayout::Piece &p) {
                return p.symbol == u"exclamationmark.circle.fill"_s;
            }));
            QVERIFY(h.controller.model()->showTime(2));
            QVERIFY(!h.controller.model()->showTime(3));

            // The menu of the own text, opened by a right-click on its row.
            const QRect row = h.list->rowRect(1);
            QTest::mouseClick(h.list->viewport(), Qt::RightButton, {}, QPoint(60, row.center().y()));
            QVERIFY(h.controller.menuMessage());
            QCOMPARE(h.controller.menuMessage()->messageId, u"2"_s);
            QVERIFY(h.overlay->isVisible());
            for (const qreal scale : {1.0, 2.0}) {
                const QString name = u"chatroom-menu-%1-%2x"_s.arg(dark ? u"dark"_s : u"light"_s).arg(int(scale));
                QVERIFY(!ScreenTest::captureAt(&h.room, name, scale).isEmpty());
            }
            h.controller.dismissMenu();
        }
        setScreensDark(false);
    }

    void emojiPanelScreenshots()
    {
        for (const bool dark : {false, true}) {
            setScreensDark(dark);
            QWidget frame;
            auto *column = new QVBoxLayout(&frame);
            column->setContentsMargins(0, 0, 0, 0);
            auto *panel = new EmojiPanel([](const QString &) {}, [] {});
            column->addWidget(panel);
            frame.setAutoFillBackground(true);
            frame.resize(EmojiPanel::kWidth, panel->sizeHint().height());
            for (const qreal scale : {1.0, 2.0}) {
                QVERIFY(!ScreenTest::captureAt(&frame, u"chatroom-emoji-%1-%2x"_s.arg(dark ? u"dark"_s : u"light"_s).arg(int(scale)),
                               scale).isEmpty());
            }
        }
        setScreensDark(false);
    }

    void rightClickAnywhereOnTheRow()
    {
        RoomHarness h;
        h.controller.merge(fixture());
        h.room.resize(820, 1400);
        ScreenTest::settle(&h.room);
        const QRect row = h.list->rowRect(0); // a buyer's text on the left
        // Far right of the row, away from the bubble: still the row's menu.
        QTest::mouseClick(h.list->viewport(), Qt::RightButton, {}, QPoint(row.right() - 4, row.center().y()));
        QVERIFY(h.controller.menuMessage());
        QCOMPARE(h.controller.menuMessage()->messageId, u"1"_s);
        h.controller.dismissMenu();
        // Control-click opens it too; a plain click never does.
        QTest::mouseClick(h.list->viewport(), Qt::LeftButton, Qt::ControlModifier, row.center());
        QVERIFY(h.controller.menuMessage());
        h.controller.dismissMenu();
        QTest::mouseClick(h.list->viewport(), Qt::LeftButton, {}, row.center());
        QVERIFY(!h.controller.menuMessage());
        // A buyer's picture without text: a right-click stores it, nothing opens.
        QTest::mouseClick(h.list->viewport(), Qt::RightButton, {}, h.list->rowRect(4).center());
        QVERIFY(h.controller.menuMessage());
        QVERIFY(!h.overlay->isVisible());
    }

    void pictureAndVideoTaps()
    {
        RoomHarness h;
        h.controller.merge(fixture());
        h.room.resize(820, 1400);
        ScreenTest::settle(&h.room);
        QSignalSpy images(h.list, &MessageList::imageTapped);
        QSignalSpy videos(h.list, &MessageList::videoTapped);
        const QRect picture = h.list->rowRect(4);
        QTest::mouseClick(h.list->viewport(), Qt::LeftButton, {}, QPoint(picture.left() + 38 + 8 + 40, picture.top() + 40));
        QCOMPARE(images.size(), 1);
        QCOMPARE(images.first().first().toString(), u"http://img/photo-wide"_s);
        const QRect video = h.list->rowRect(5);
        QTest::mouseClick(h.list->viewport(), Qt::LeftButton, {}, QPoint(video.left() + 38 + 8 + 40, video.top() + 40));
        QCOMPARE(videos.size(), 1);
    }

    void textSelectionIsCopied()
    {
        RoomHarness h;
        h.controller.merge(fixture());
        h.room.resize(820, 1400);
        ScreenTest::settle(&h.room);
        const QRect row = h.list->rowRect(0);
        QRectF text;
        for (const MessageRowLayout::Piece &p : h.list->layoutOf(0)->pieces()) {
            if (p.selectable)
                text = p.rect;
        }
        QVERIFY(!text.isEmpty());
        const QPoint from = row.topLeft() + text.topLeft().toPoint() + QPoint(1, 8);
        QTest::mousePress(h.list->viewport(), Qt::LeftButton, {}, from);
        QTest::mouseMove(h.list->viewport(), from + QPoint(60, 0));
        QTest::mouseRelease(h.list->viewport(), Qt::LeftButton, {}, from + QPoint(60, 0));
        const QString selected = h.list->selectedText();
        QVERIFY(!selected.isEmpty());
        QVERIFY(u"你好，这个还在吗？"_s.startsWith(selected));
        h.controller.copyMessage(h.controller.timeline().at(0));
        QCOMPARE(QGuiApplication::clipboard()->text(), selected);
    }

    // Against the fake server: the first page, then "加载更早消息" adds the
    // next thirty above without moving what is on screen.
    void loadEarlierKeepsTheView()
    {
        RoomHarness h;
        h.room.resize(700, 600);
        h.room.show();
        h.controller.open();
        QTRY_VERIFY(!h.controller.isLoading());
        QCOMPARE(h.list->rowCount(), 30);
        QTRY_VERIFY(h.list->isAtBottom());
        // The opening's later scrolls to the bottom are done before reading up.
        QTRY_COMPARE(h.list->pendingScrolls(), 0);
        QVERIFY(h.list->loadEarlierButton()->isVisible() || !h.list->loadEarlierButton()->isHidden());

        // Read somewhere in the middle.
        h.list->verticalScrollBar()->setValue(h.list->verticalScrollBar()->maximum() / 2);
        h.list->layoutVisible();
        const int row = h.list->firstVisibleRow();
        const QString id = h.controller.timeline().at(row).messageId;
        const int y = h.list->rowRect(row).top();

        QTest::mouseClick(h.list->loadEarlierButton(), Qt::LeftButton);
        QTRY_COMPARE(h.list->rowCount(), 60);
        h.list->layoutVisible();
        const int moved = int(h.controller.timeline().rowOf(id));
        QCOMPARE(moved, row + 30);
        QCOMPARE(h.list->rowRect(moved).top(), y);
        QVERIFY(!h.list->isAtBottom());
        QCOMPARE(server.server->requestsTo(RoomServer::kMessages).last().queryValue(u"cursor"_s), u"30"_s);

        // A new message arriving while reading older ones moves to the bottom.
        h.controller.merge({make(u"new"_s, chatNowMs(), false, u"还在吗"_s)});
        QTRY_VERIFY(h.list->isAtBottom());
    }

    // A reader who scrolls up while the room opens stays where they went:
    // the opening's later scrolls to the bottom (0.25 s and 0.7 s) are
    // dropped, whichever way they scrolled.
    void readerScrollStopsTheOpeningScrolls_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("page up") << u"key"_s;
        QTest::newRow("wheel") << u"wheel"_s;
        QTest::newRow("scroll bar") << u"bar"_s;
    }
    void readerScrollStopsTheOpeningScrolls()
    {
        QFETCH(QString, how);
        RoomHarness h;
        h.room.resize(700, 600);
        h.room.show();
        h.controller.open();
        QTRY_VERIFY(!h.controller.isLoading());
        QTRY_VERIFY(h.list->isAtBottom());
        // The opening's scrolls to the bottom, again from now on (the load's
        // own may have run already on a busy machine).
        h.list->scrollToBottom();
        QCOMPARE(h.list->pendingScrolls() > 0, true);
        QScrollBar *bar = h.list->verticalScrollBar();
        if (how == u"key"_s) {
            h.list->setFocus();
            QTest::keyClick(h.list, Qt::Key_PageUp);
        } else if (how == u"wheel"_s) {
            const QPointF at = h.list->viewport()->rect().center();
            QWheelEvent wheel(at, h.list->viewport()->mapToGlobal(at), QPoint(), QPoint(0, 360), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(h.list->viewport(), &wheel);
        } else {
            bar->triggerAction(QAbstractSlider::SliderPageStepSub); // a click on the bar's track
        }
        QVERIFY(bar->value() < bar->maximum());
        const int row = h.list->firstVisibleRow();
        QTRY_COMPARE(h.list->pendingScrolls(), 0);
        // Still where the reader went (rows measured meanwhile keep the top
        // row in place), not at the bottom.
        QVERIFY(!h.list->isAtBottom());
        QCOMPARE(h.list->firstVisibleRow(), row);

        // Without the reader, the scrolls still come.
        h.list->scrollToBottom();
        bar->setValue(0);
        QTRY_COMPARE(h.list->pendingScrolls(), 0);
        QVERIFY(h.list->isAtBottom());
    }

    // The list's background: the chat theme's when it has one, else the page
    // background (white, #1E1E1E in dark); it follows a change of appearance
    // while the room is open.
    void backgroundFollowsThemeAndAppearance_data()
    {
        QTest::addColumn<QString>("preset");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("before"); // opened in the other appearance
        QTest::addColumn<QString>("expected");
        QTest::newRow("default, to light") << u"default"_s << false << u"000000"_s << u"FFFFFF"_s;
        QTest::newRow("default, to dark") << u"default"_s << true << u"FFFFFF"_s << u"000000"_s;
        QTest::newRow("no theme background, to light") << u"amber"_s << false << u"1E1E1E"_s << u"FFFFFF"_s;
        QTest::newRow("no theme background, to dark") << u"amber"_s << true << u"FFFFFF"_s << u"1E1E1E"_s;
        QTest::newRow("telegram, to light") << u"telegram"_s << false << u"0E1621"_s << u"DAE5EA"_s;
        QTest::newRow("telegram, to dark") << u"telegram"_s << true << u"DAE5EA"_s << u"0E1621"_s;
    }

    void backgroundFollowsThemeAndAppearance()
    {
        QFETCH(QString, preset);
        QFETCH(bool, dark);
        QFETCH(QString, before);
        QFETCH(QString, expected);
        ThemeStore::shared().select(preset);
        setScreensDark(!dark);
        RoomHarness h;
        h.controller.merge(fixture().mid(0, 2));
        h.room.resize(700, 600);
        ScreenTest::settle(&h.room);
        const auto pixel = [&h] {
            // Below the two rows, where only the background is.
            const QImage shot = h.list->viewport()->grab().toImage();
            return Color::hexString(shot.pixelColor(6, shot.height() - 6));
        };
        QCOMPARE(pixel(), before);
        // The appearance changes while the room is open.
        setScreensDark(dark);
        QTRY_COMPARE(pixel(), expected);
        ThemeStore::shared().select(u"default"_s);
        setScreensDark(false);
    }

    // Older messages put in front while the view is at the top, then one step
    // back to the very top: the new rows are measured only now, and the view
    // must end at the top, not where the estimates put it.
    void scrollToTopInOneStep()
    {
        RoomHarness h;
        h.room.resize(700, 600);
        h.room.show();
        h.controller.open();
        QTRY_VERIFY(!h.controller.isLoading());
        QTRY_VERIFY(h.list->isAtBottom());
        QTRY_COMPARE(h.list->pendingScrolls(), 0);
        QScrollBar *bar = h.list->verticalScrollBar();
        bar->setValue(0);
        h.list->viewport()->repaint();
        // A few older messages put in front: the top of the list now holds
        // rows never laid out above rows that were.
        QList<ChatMessage> older;
        for (int i = 0; i < 3; ++i) {
            ChatMessage m = make(u"old%1"_s.arg(i), chatNowMs() - 90'000'000 + i * 1000, i == 1,
                                 u"在的，今天下单今天发货，顺丰包邮。有任何问题随时联系我"_s.repeated(2 + i));
            if (i == 2) {
                m.type = u"image"_s;
                m.text.clear();
                m.images = {u"http://img/old-tall"_s};
            }
            older << m;
        }
        h.controller.merge(older);
        h.list->viewport()->repaint();
        QVERIFY(bar->value() > 0);
        QVERIFY(!h.list->layoutOf(0));

        // One step to the top (Home): the rows laid out there now keep the
        // view at the top, with "加载更早消息" and the first row in full.
        QTest::keyClick(h.list, Qt::Key_Home);
        h.list->viewport()->repaint();
        QVERIFY(h.list->layoutOf(0));
        QCOMPARE(bar->value(), 0);
        const QAbstractButton *button = h.list->loadEarlierButton();
        QVERIFY(button->isVisible());
        QCOMPARE(button->y(), MessageList::kInsetY + 8);
        QCOMPARE(h.list->rowRect(0).top(), button->geometry().bottom() + 1 + MessageList::kSpacing);
        // End goes back to the newest message.
        QTest::keyClick(h.list, Qt::Key_End);
        QVERIFY(h.list->isAtBottom());
        QCOMPARE(h.list->lastVisibleRow(), h.list->rowCount() - 1);
    }

    // A scroll moves what is on screen and paints only the strip that comes
    // into view: after many steps in both directions, what the window shows
    // is what a full repaint gives.
    void scrollingMovesPixelsCorrectly()
    {
        RoomHarness h;
        QList<ChatMessage> all;
        for (int i = 0; i < 300; ++i) {
            ChatMessage m = make(u"s%1"_s.arg(i), chatNowMs() - 90'000'000 + i * 200'000, i % 3 == 0,
                                 u"第 %1 条：今天下单今天发货[微笑]"_s.arg(i).repeated(1 + i % 4));
            if (i % 10 == 4) {
                m.type = u"image"_s;
                m.text.clear();
                m.images = {u"http://img/p%1-wide"_s.arg(i % 7)};
            }
            all << m;
        }
        h.controller.merge(all);
        h.room.resize(700, 600);
        ScreenTest::settle(&h.room);
        QTRY_COMPARE(h.list->pendingScrolls(), 0);
        QTRY_COMPARE(h.media.scalingCount(), 0);
        QScreen *screen = h.room.screen();
        const auto shown = [&] {
            QCoreApplication::sendPostedEvents();
            return screen->grabWindow(h.room.winId()).toImage();
        };
        QScrollBar *bar = h.list->verticalScrollBar();
        for (const int step : {-120, -40, -333, 90, -120, 57}) {
            for (int i = 0; i < 12; ++i) {
                bar->setValue(bar->value() + step);
                QCoreApplication::processEvents();
            }
            QTRY_COMPARE(h.media.scalingCount(), 0);
            const QImage moved = shown();
            h.list->viewport()->repaint();
            const QImage painted = shown();
            QCOMPARE(moved.size(), painted.size());
            QVERIFY2(moved == painted, qPrintable(u"after steps of %1"_s.arg(step)));
        }
    }

    void onlyVisibleRowsAreLaidOut()
    {
        server.fill(2000, chatNowMs());
        RoomHarness h;
        QList<ChatMessage> all;
        for (const QJsonObject &o : std::as_const(server.history))
            all << ChatMessage::fromJson(o);
        h.controller.merge(all);
        h.room.resize(700, 600);
        ScreenTest::settle(&h.room);
        h.list->scrollToBottom();
        QVERIFY(h.list->isAtBottom());
        QVERIFY(h.list->laidOutRows() < 100);
        QCOMPARE(h.list->lastVisibleRow(), 1999);
    }
};

VELMORA_TEST(TestRoomScreens)
#include "tst_roomscreens.moc"
