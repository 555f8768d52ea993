// The merged conversation list at scale: 50 accounts, 10,000 conversations
// shown in one list. Prints the mean time per pushed message for the list's
// update (store alone, store + list model, and store + list + the shown
// list's repaint, one event-loop turn per message), the worst and mean frame
// while scrolling the list from top to bottom, and the resident memory.
//
// Run headless: QT_QPA_PLATFORM=offscreen bench_chatlist_bench
#include "BenchUtil.h"
#include "Core/ChatStore.h"
#include "Features/Chat/ConversationListModel.h"
#include "UI/Chat/MacConversationList.h"

#include <QApplication>
#include <QElapsedTimer>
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
    MacConversationList list(&model);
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
    std::printf("store + model + shown list:  %8.3f us per message (list %.3f us, one turn and repaint each)\n",
                meanMicros(viewNs), meanMicros(viewNs - storeNs));
    std::printf("scrolling: %d frames, worst %.3f ms, mean %.3f ms\n", frames, double(worst) / 1e6,
                double(total) / 1e6 / std::max(1, frames));
    std::printf("resident memory: %.1f MiB\n", double(BenchUtil::residentKiB()) / 1024.0);
    return 0;
}
