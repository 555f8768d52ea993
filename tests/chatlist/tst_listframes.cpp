#include "Core/ChatStore.h"
#include "Features/Chat/ConversationListModel.h"
#include "UI/Chat/ConversationList.h"
#include "UI/Chat/ConversationRow.h"
#include "UI/Look/PlainText.h"

#include "TestRegistry.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHelpEvent>
#include <QTest>
#include <QToolTip>

using namespace Qt::StringLiterals;

namespace {

Conversation framesConv(const QString &cid, qint64 time, qint64 unread = 0)
{
    Conversation c;
    c.cid = cid;
    c.otherUserId = u"u-"_s + cid;
    c.otherUserName = u"买家 "_s + cid;
    c.lastMessageTime = time;
    c.unreadCount = unread;
    return c;
}

ChatMessage framesMessage(qint64 time, const QString &text)
{
    ChatMessage m;
    m.messageId = text;
    m.text = text;
    m.time = time;
    return m;
}

// A merged list of three accounts with 20 conversations each, shown.
struct FramesHarness
{
    ChatStore store;
    ConversationListModel model{&store};
    ConversationList list{&model};

    FramesHarness()
    {
        QList<ChatAccount> accounts;
        for (int a = 0; a < 3; ++a) {
            ChatAccount account;
            account.accountId = u"a"_s + QString::number(a);
            account.connected = true;
            accounts << account;
        }
        store.setAccounts(accounts);
        for (int a = 0; a < 3; ++a) {
            QList<Conversation> convs;
            for (int c = 0; c < 20; ++c)
                convs << framesConv(u"a%1-c%2"_s.arg(a).arg(c), 1'700'000'000'000 - c * 60'000 - a, c % 4 == 0);
            store.setConversations(u"a"_s + QString::number(a), convs);
        }
        model.setMerged(true);
        list.setShowsSeller(true);
        list.resize(368, 600);
        list.show();
    }
};

} // namespace

// The merged list under a burst of pushed messages: repaints are paced to
// the screen's frames, the last state is always drawn, and every message is
// counted.
class TestListFrames : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void frameIntervalIsOneFrame()
    {
        FramesHarness h;
        QVERIFY(QTest::qWaitForWindowExposed(&h.list));
        QVERIFY(h.list.frameIntervalMs() >= 4);
        QVERIFY(h.list.frameIntervalMs() <= 16);
    }

    void oneChangeIsDrawnAtOnce()
    {
        FramesHarness h;
        QVERIFY(QTest::qWaitForWindowExposed(&h.list));
        QTRY_VERIFY(h.list.paintCount() > 0 && !h.list.repaintPending());
        QTest::qWait(h.list.frameIntervalMs() + 5); // a quiet frame
        const qint64 before = h.list.paintCount();
        h.store.handle(u"a1"_s, u"a1-c7"_s, framesMessage(1'800'000'000'000, u"第一条"_s));
        QVERIFY(h.list.repaintPending());
        QTRY_VERIFY(!h.list.repaintPending());
        QVERIFY(h.list.paintCount() > before);
        QCOMPARE(h.model.cid(0), u"a1-c7"_s);
    }

    void burstRepaintsAtMostOncePerFrame_data()
    {
        QTest::addColumn<int>("messages");
        QTest::addColumn<bool>("turnEach"); // an event-loop turn after each message
        QTest::newRow("200 in one turn") << 200 << false;
        QTest::newRow("200, a turn each") << 200 << true;
    }
    void burstRepaintsAtMostOncePerFrame()
    {
        QFETCH(int, messages);
        QFETCH(bool, turnEach);
        FramesHarness h;
        QVERIFY(QTest::qWaitForWindowExposed(&h.list));
        QTRY_VERIFY(h.list.paintCount() > 0 && !h.list.repaintPending());
        const qint64 unreadBefore = h.store.totalUnread();
        const qint64 before = h.list.paintCount();
        QElapsedTimer clock;
        clock.start();
        QString last;
        for (int i = 0; i < messages; ++i) {
            const int account = i % 3;
            last = u"消息 %1"_s.arg(i);
            h.store.handle(u"a"_s + QString::number(account), u"a%1-c%2"_s.arg(account).arg(i % 20),
                           framesMessage(1'800'000'000'000 + i, last));
            if (turnEach)
                QCoreApplication::processEvents();
        }
        QTRY_VERIFY(!h.list.repaintPending());
        const qint64 paints = h.list.paintCount() - before;
        // Never more than one repaint per frame that passed, plus the one
        // that follows the last change.
        QVERIFY2(paints >= 1, "the burst was never drawn");
        QVERIFY2(paints <= clock.elapsed() / h.list.frameIntervalMs() + 2,
                 qPrintable(u"%1 repaints in %2 ms"_s.arg(paints).arg(clock.elapsed())));
        // All in one turn: one repaint for the burst (and at most one more
        // that showing the list may still have had on its way).
        if (!turnEach)
            QVERIFY2(paints <= 2, qPrintable(u"%1 repaints for one turn"_s.arg(paints)));
        // The newest message is on top, and every message was counted.
        QCOMPARE(h.model.conversation(0).lastMessageSummary, last);
        QCOMPARE(h.store.totalUnread(), unreadBefore + messages);
    }

    void hiddenListDrawsWhenShownAgain()
    {
        FramesHarness h;
        QVERIFY(QTest::qWaitForWindowExposed(&h.list));
        h.list.hide();
        h.store.handle(u"a2"_s, u"a2-c5"_s, framesMessage(1'800'000'000'000, u"藏起来的时候"_s));
        QCoreApplication::processEvents();
        const qint64 before = h.list.paintCount();
        h.list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&h.list));
        QTRY_VERIFY(h.list.paintCount() > before);
        QTRY_VERIFY(!h.list.repaintPending());
        QCOMPARE(h.model.cid(0), u"a2-c5"_s);
    }

    // The seller badge of a merged row names its account by the one rule,
    // as plain text even when the remark looks like markup.
    void sellerBadgeTooltipIsPlainText()
    {
        FramesHarness h;
        QList<ChatAccount> accounts = h.store.accounts();
        for (ChatAccount &account : accounts) {
            account.displayName = u"小鹿二手店"_s;
            account.remark = u"<b>主店</b>"_s;
        }
        h.store.setAccounts(accounts);
        QVERIFY(QTest::qWaitForWindowExposed(&h.list));
        const QRect row = h.list.rowRect(0);
        const QRectF content = QRectF(row).adjusted(ConversationList::kInset + ConversationList::kButtonPadX,
                                                    ConversationList::kButtonPadY,
                                                    -ConversationList::kInset - ConversationList::kButtonPadX,
                                                    -ConversationList::kButtonPadY);
        const QPoint at = ConversationRow::badgeRect(content).center().toPoint();
        QHelpEvent over(QEvent::ToolTip, at, h.list.viewport()->mapToGlobal(at));
        QApplication::sendEvent(h.list.viewport(), &over);
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), PlainText::toolTip(u"<b>主店</b>"_s));
        QVERIFY(QToolTip::text() != u"<b>主店</b>"_s);
        QToolTip::hideText();
    }
};

VELMORA_TEST(TestListFrames)
#include "tst_listframes.moc"
