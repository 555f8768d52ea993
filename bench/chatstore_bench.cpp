// The chat store's handling of pushed messages at scale: 50 accounts,
// 10,000 conversations, 100,000 messages. Prints the mean time per message
// and the peak memory of the process.
#include "Core/ChatStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>

#include <sys/resource.h>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    constexpr int kAccounts = 50;
    constexpr int kConversations = 10'000;
    constexpr int kMessages = 100'000;
    constexpr int kPerAccount = kConversations / kAccounts;

    ChatStore store;
    QStringList accounts;
    QList<QStringList> cids;
    for (int a = 0; a < kAccounts; ++a) {
        const QString accountId = QStringLiteral("acc%1").arg(a);
        accounts << accountId;
        QList<Conversation> list;
        QStringList ids;
        for (int c = 0; c < kPerAccount; ++c) {
            Conversation conv;
            conv.cid = QStringLiteral("%1-c%2").arg(accountId).arg(c);
            conv.otherUserId = QStringLiteral("u%1").arg(c);
            conv.otherUserName = QStringLiteral("buyer %1").arg(c);
            conv.lastMessageSummary = QStringLiteral("hello");
            conv.lastMessageTime = 1'700'000'000'000 + c;
            ids << conv.cid;
            list.append(std::move(conv));
        }
        cids << ids;
        store.setConversations(accountId, std::move(list));
    }
    store.setOpenRoom(accounts.first(), cids.first().first());

    // The messages are made up front so only the store's handling is timed.
    QRandomGenerator rng(42);
    struct Push
    {
        int account;
        int conv;
        ChatMessage message;
    };
    std::vector<Push> pushes;
    pushes.reserve(kMessages);
    static const char *const kinds[] = {"text", "text", "text", "image", "video", "card", "system"};
    for (int i = 0; i < kMessages; ++i) {
        ChatMessage m;
        m.messageId = QString::number(i);
        m.type = QString::fromLatin1(kinds[rng.bounded(7)]);
        m.cardKind = (i % 2) ? QStringLiteral("item") : QStringLiteral("sticker");
        m.isSelf = (i % 5) == 0;
        m.text = QStringLiteral("message %1").arg(i);
        m.time = 1'800'000'000'000 + i;
        pushes.push_back({int(rng.bounded(kAccounts)), int(rng.bounded(kPerAccount)), std::move(m)});
    }

    qint64 received = 0;
    QObject::connect(&store, &ChatStore::incoming, &store, [&](const IncomingMessage &) { ++received; });

    QElapsedTimer timer;
    timer.start();
    for (const Push &p : pushes)
        store.handle(accounts.at(p.account), cids.at(p.account).at(p.conv), p.message);
    const qint64 ns = timer.nsecsElapsed();

    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("chatstore: %d accounts, %d conversations, %d messages\n", kAccounts, kConversations, kMessages);
    std::printf("mean per message: %.3f us\n", double(ns) / 1000.0 / kMessages);
    std::printf("peak memory (ru_maxrss): %ld KiB\n", usage.ru_maxrss);
    std::printf("total unread: %lld, incoming seen: %lld\n", static_cast<long long>(store.totalUnread()),
                static_cast<long long>(received));
    return received == kMessages ? 0 : 1;
}
