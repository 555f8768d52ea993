// The merged conversation list at scale: 50 accounts, 10,000 conversations
// shown in one list. Prints the mean time per pushed message for the list's
// update (store alone, store + list model, and store + list + the shown
// list's repaint, one event-loop turn per message), the worst and mean frame
// while scrolling the list from top to bottom, and the resident memory.
//
// Then a burst as the operator meets it: 1,000 messages over 5 accounts and
// 50 conversations within one second (message i due at millisecond i, each
// in its own event-loop turn unless the thread fell behind) with the merged list shown. Prints the time from the
// first message until the last one is shown, the number of repaints of the
// list, the largest gap between two turns of the GUI thread, and whether
// every message was counted.
//
// Run headless: QT_QPA_PLATFORM=offscreen bench_chatlist_bench
#include "BenchUtil.h"
#include "Core/ChatStore.h"
#include "Features/Chat/ConversationListModel.h"
#include "UI/Chat/ConversationList.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QScrollBar>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kAccounts = 50;
constexpr int kConversations = 10'000;
constexpr int kMessages = 10'000;
constexpr int kPerAccount = kConversations / kAccounts;

struct Push
{
    int account;
    int conv;
    ChatMessage message;
};

void fill(ChatStore &store, QStringList &accounts, QList<QStringList> &cids)
{
    QList<ChatAccount> list;
    for (int a = 0; a < kAccounts; ++a) {
        ChatAccount account;
        account.accountId = QStringLiteral("acc%1").arg(a);
        account.remark = QStringLiteral("店铺 %1").arg(a);
        account.connected = true;
        list << account;
    }
    store.setAccounts(list);
    for (int a = 0; a < kAccounts; ++a) {
        const QString accountId = list.at(a).accountId;
        accounts << accountId;
        QList<Conversation> convs;
        QStringList ids;
        for (int c = 0; c < kPerAccount; ++c) {
            Conversation conv;
            conv.cid = QStringLiteral("%1-c%2").arg(accountId).arg(c);
            conv.otherUserId = QStringLiteral("u%1").arg(c);
            conv.otherUserName = QStringLiteral("买家 %1").arg(c);
            conv.lastMessageSummary = QStringLiteral("你好，这个还在吗？");
            conv.itemTitle = QStringLiteral("九成新 机械键盘 青轴");
            conv.orderStatus = QStringLiteral("pending_ship");
            conv.orderStatusLabel = QStringLiteral("待发货");
            conv.lastMessageTime = 1'700'000'000'000 - qint64(c) * 60'000 - a;
            conv.unreadCount = c % 7 == 0 ? 2 : 0;
            ids << conv.cid;
            convs.append(std::move(conv));
        }
        cids << ids;
        store.setConversations(accountId, std::move(convs));
    }
}

std::vector<Push> pushes()
{
    QRandomGenerator rng(42);
    std::vector<Push> out;
    out.reserve(kMessages);
    for (int i = 0; i < kMessages; ++i) {
        ChatMessage m;
        m.messageId = QString::number(i);
        m.text = QStringLiteral("message %1").arg(i);
        m.time = 1'800'000'000'000 + i;
        out.push_back({int(rng.bounded(kAccounts)), int(rng.bounded(kPerAccount)), std::move(m)});
    }
    return out;
}

double meanMicros(qint64 ns) { return double(ns) / 1000.0 / kMessages; }

constexpr int kBurst = 1'000;
constexpr int kBurstAccounts = 5;
constexpr int kBurstConversations = 50; // 10 per account

struct BurstResult
{
    double lastShownMs = 0;
    qint64 repaints = 0;
    double largestGapMs = 0;
    qint64 counted = 0;
};

// Delivers the burst over one second, message i at millisecond i (each in a
// turn of its own unless the thread fell behind), and waits until the list
// has drawn the last one.
BurstResult burst(ChatStore &store, ConversationList &list, const QStringList &accounts,
                  const QList<QStringList> &cids)
{
    BurstResult out;
    const qint64 unreadBefore = store.totalUnread();
    QElapsedTimer clock;
    QElapsedTimer gapClock;

    // The GUI thread's heartbeat: a zero timer runs once per turn, so the
    // time between two of its runs is the longest the thread was busy.
    QTimer heartbeat;
    heartbeat.setInterval(0);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        if (gapClock.isValid())
            out.largestGapMs = std::max(out.largestGapMs, double(gapClock.nsecsElapsed()) / 1e6);
        gapClock.start();
    });

    int sent = 0;
    qint64 paintsAtStart = 0;
    qint64 paintsAtLast = -1;
    QEventLoop loop;
    QTimer feed;
    feed.setTimerType(Qt::PreciseTimer);
    feed.setInterval(1);
    QObject::connect(&feed, &QTimer::timeout, [&] {
        if (sent == 0) {
            clock.start();
            paintsAtStart = list.paintCount();
        }
        const qint64 due = std::min<qint64>(kBurst, clock.elapsed() + 1);
        while (sent < due) {
            const int account = sent % kBurstAccounts * (kAccounts / kBurstAccounts);
            const int conv = sent / kBurstAccounts % (kBurstConversations / kBurstAccounts);
            ChatMessage m;
            m.messageId = QStringLiteral("burst-%1").arg(sent);
            m.text = QStringLiteral("在吗？第 %1 条").arg(sent);
            m.time = 1'900'000'000'000 + sent;
            store.handle(accounts.at(account), cids.at(account).at(conv), m);
            if (++sent == kBurst) {
                feed.stop();
                paintsAtLast = list.paintCount();
            }
            }
        });
        // Done once a paint came after the last message and none is due.
        QTimer watch;
        watch.setInterval(0);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (paintsAtLast >= 0 && list.paintCount() > paintsAtLast && !list.repaintPending()) {
                out.lastShownMs = double(clock.nsecsElapsed()) / 1e6;
                out.repaints = list.paintCount() - paintsAtStart;
                loop.quit();
            }
        });
        heartbeat.start();
        feed.start();
        watch.start();
        QTimer::singleShot(10'000, &loop, &QEventLoop::quit);
        loop.exec();
        out.counted = store.totalUnread() - unreadBefore;
        return out;
    }

    } // namespace

    int main(int argc, char **argv)
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication app(argc, argv);
        const std::vector<Push> messages = pushes();
        QElapsedTimer timer;

        // 1. The store alone.
        qint64 storeNs = 0;
        {
            ChatStore store;
            QStringList accounts;
            QList<QStringList> cids;
            fill(store, accounts, cids);
            timer.start();
            for (const Push &p : messages)
                store.handle(accounts.at(p.account), cids.at(p.account).at(p.conv), p.message);
            storeNs = timer.nsecsElapsed();
        }

        // 2. Store and the merged list model.
        qint64 modelNs = 0;
        {
            ChatStore store;
            QStringList accounts;
            QList<QStringList> cids;
            fill(store, accounts, cids);
            ConversationListModel model(&store);
            model.setMerged(true);
            timer.start();
            for (const Push &p : messages)
                store.handle(accounts.at(p.account), cids.at(p.account).at(p.conv), p.message);
            modelNs = timer.nsecsElapsed();
            if (model.rowCount() != kConversations)
                return 1;
        }

        // 3. Store, model and the shown list, one turn (and repaint) per message.
        ChatStore store;
        QStringList accounts;
        QList<QStringList> cids;
        fill(store, accounts, cids);
        ConversationListModel model(&store);
        model.setMerged(true);
        ConversationList list(&model);
        list.setShowsSeller(true);
        list.resize(368, 900);
        list.show();
        QApplication::processEvents();
        timer.start();
        for (const Push &p : messages) {
            store.handle(accounts.at(p.account), cids.at(p.account).at(p.conv), p.message);
            QApplication::processEvents();
        }
        const qint64 viewNs = timer.nsecsElapsed();
        const qint64 viewPaints = list.paintCount();

        // Scrolling top to bottom, a third of the viewport per frame.
        QScrollBar *bar = list.verticalScrollBar();
        const int step = std::max(1, list.viewport()->height() / 3);
        qint64 worst = 0;
        qint64 total = 0;
        int frames = 0;
        for (int y = 0; y <= bar->maximum(); y += step) {
            timer.start();
            bar->setValue(y);
            list.viewport()->repaint();
            const qint64 ns = timer.nsecsElapsed();
            worst = std::max(worst, ns);
            total += ns;
            ++frames;
        }

        std::printf("chatlist: %d accounts, %d conversations in the merged list, %d pushed messages\n", kAccounts,
                    kConversations, kMessages);
        std::printf("store alone:                 %8.3f us per message\n", meanMicros(storeNs));
        std::printf("store + list model:          %8.3f us per message (list model %.3f us)\n", meanMicros(modelNs),
                    meanMicros(modelNs - storeNs));
        std::printf("store + model + shown list:  %8.3f us per message (list %.3f us, one turn each, %lld repaints)\n",
                    meanMicros(viewNs), meanMicros(viewNs - storeNs), static_cast<long long>(viewPaints));
        std::printf("scrolling: %d frames, worst %.3f ms, mean %.3f ms\n", frames, double(worst) / 1e6,
                    double(total) / 1e6 / std::max(1, frames));
        std::printf("resident memory: %.1f MiB\n", double(BenchUtil::residentKiB()) / 1024.0);

        // The burst, on the list as it stands, scrolled back to the top.
        bar->setValue(0);
        QApplication::processEvents();
        const BurstResult b = burst(store, list, accounts, cids);
        const bool met = b.lastShownMs > 0 && b.lastShownMs <= 1200 && b.repaints <= 75 && b.largestGapMs <= 16
                         && b.counted == kBurst;
        std::printf("burst: %d messages, %d accounts, %d conversations, within one second\n", kBurst, kBurstAccounts,
                    kBurstConversations);
        std::printf("  last shown %.1f ms after the first (goal <= 1200), %lld repaints of the list (goal <= 75), "
                    "largest GUI-thread gap %.2f ms (goal <= 16)\n",
                    b.lastShownMs, static_cast<long long>(b.repaints), b.largestGapMs);
        std::printf("  unread counted %lld of %d: %s\n", static_cast<long long>(b.counted), kBurst,
                    met ? "all goals met" : "NOT all goals met");
        return 0;
    }
