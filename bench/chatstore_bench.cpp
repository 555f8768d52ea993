// The chat store's handling of pushed messages at scale: 50 accounts,
// 10,000 conversations, 100,000 messages. Prints the mean time per message
// from the socket's frame bytes (the frame decoded as the socket decodes it)
// to the store updated, the store's own part for messages decoded up front,
// and the peak memory of the process.
#include "Core/ChatSocket.h"
#include "Core/ChatStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>

#include <sys/resource.h>

#include <cstdio>

int main(int argc, char **argv)
{
    // The framed store built below gets the same fill as this one, so both timed loops start from
    // identical conversations and differ only in whether the message is decoded from a frame
    // first.
    QCoreApplication app(argc, argv);
    constexpr int kAccounts = 50;
    constexpr int kConversations = 10'000;
    constexpr int kMessages = 100'000;
    // 10,000 conversations over 50 accounts gives 200 per account, so conversation indices run 0
    // to 199 within each account.
    constexpr int kPerAccount = kConversations / kAccounts;

    QStringList accounts;
    QList<QStringList> cids;
    // Clears accounts and cids before refilling, so calling it once per store leaves one entry per
    // account rather than appending duplicates; cids[a][c] is conversation c of account a.
    auto fill = [&](ChatStore &store) {
        accounts.clear();
        cids.clear();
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
                // Seeded times sit near 1,700,000,000,000, while pushed messages start at
                // 1,800,000,000,000, so every pushed message is later than every seeded one.
                conv.lastMessageTime = 1'700'000'000'000 + c;
                ids << conv.cid;
                list.append(std::move(conv));
            }
            cids << ids;
            store.setConversations(accountId, std::move(list));
        }
        // The open room is always conversation 0 of account "acc0"; all other conversations
        // receive their messages with no room open.
        store.setOpenRoom(accounts.first(), cids.first().first());
    };
    ChatStore store;
    fill(store);

    // The messages are made up front so only the store's handling is timed.
    QRandomGenerator rng(42);
    // Holds indices into accounts and cids rather than the ids themselves, so the frame loop and
    // both timed loops resolve the same conversation for message i.
    struct Push
    {
        int account;
        int conv;
        ChatMessage message;
    };
    std::vector<Push> pushes;
    pushes.reserve(kMessages);
    // "text" fills three of the seven slots, so about 3 in 7 messages are text; the rest are
    // image, video, card or system, one slot each.
    static const char *const kinds[] = {"text", "text", "text", "image", "video", "card", "system"};
    for (int i = 0; i < kMessages; ++i) {
        ChatMessage m;
        m.messageId = QString::number(i);
        m.type = QString::fromLatin1(kinds[rng.bounded(7)]);
        m.cardKind = (i % 2) ? QStringLiteral("item") : QStringLiteral("sticker");
        // Every fifth message (i = 0, 5, 10, ...) is the seller's own.
        m.isSelf = (i % 5) == 0;
        m.text = QStringLiteral("message %1").arg(i);
        m.time = 1'800'000'000'000 + i;
        // Account and conversation are drawn independently and uniformly, so a conversation can
        // receive many messages or none.
        pushes.push_back({int(rng.bounded(kAccounts)), int(rng.bounded(kPerAccount)), std::move(m)});
    }

    // The same messages as the socket receives them: one frame each, as the
    // server writes it.
    std::vector<QByteArray> frames;
    frames.reserve(kMessages);
    for (const Push &p : pushes) {
        const ChatMessage &m = p.message;
        QJsonObject message;
        message.insert(QLatin1StringView("messageId"), m.messageId);
        // The sender follows the message's conversation index: conversation 17 gives "u17", the
        // same id fill() gave that conversation's other user.
        message.insert(QLatin1StringView("senderId"), m.isSelf ? QStringLiteral("seller") : QStringLiteral("u%1").arg(p.conv));
        message.insert(QLatin1StringView("senderName"), m.isSelf ? QStringLiteral("店铺") : QStringLiteral("买家 %1").arg(p.conv));
        message.insert(QLatin1StringView("isSelf"), m.isSelf);
        message.insert(QLatin1StringView("type"), m.type);
        message.insert(QLatin1StringView("text"), m.text);
        message.insert(QLatin1StringView("time"), m.time);
        // Only card messages carry a card object, with the kind chosen by i's parity above.
        if (m.type == QLatin1StringView("card")) {
            QJsonObject card;
            card.insert(QLatin1StringView("kind"), m.cardKind);
            card.insert(QLatin1StringView("desc"), QStringLiteral("九成新 机械键盘"));
            message.insert(QLatin1StringView("card"), card);
        }
        message.insert(QLatin1StringView("clientPlatform"), QStringLiteral("android"));
        message.insert(QLatin1StringView("readStatus"), 0);
        QJsonObject frame;
        frame.insert(QLatin1StringView("event"), QStringLiteral("new_message"));
        // The cid comes from the same pushes[i], so frame i names exactly the conversation the
        // direct loop later hands to the store.
        frame.insert(QLatin1StringView("cid"), cids.at(p.account).at(p.conv));
        frame.insert(QLatin1StringView("message"), message);
        frames.push_back(QJsonDocument(frame).toJson(QJsonDocument::Compact));
    }

    qint64 received = 0;
    // Counts every incoming signal on the directly fed store; the exit code requires one per
    // message.
    QObject::connect(&store, &ChatStore::incoming, &store, [&](const IncomingMessage &) { ++received; });

    // Frame bytes to the store updated, on a store of its own.
    qint64 frameNs = 0;
    qint64 fromFrames = 0;
    qint64 frameUnread = 0;
    {
        // Its own store keeps the direct loop from starting on a store that already holds these
        // 100,000 messages; the block ends before the second timer starts, freeing it.
        ChatStore framed;
        fill(framed);
        QObject::connect(&framed, &ChatStore::incoming, &framed, [&](const IncomingMessage &) { ++fromFrames; });
        QElapsedTimer timer;
        timer.start();
        for (std::size_t i = 0; i < frames.size(); ++i) {
            // A frame that does not decode is skipped, so fromFrames falls short of kMessages and
            // the exit code turns to 1.
            const std::optional<ChatSocket::Push> push = ChatSocket::decode(frames[i]);
            if (push)
                framed.handle(accounts.at(pushes[i].account), push->cid, push->message);
        }
        frameNs = timer.nsecsElapsed();
        // Read inside the block, while the framed store still exists, for the comparison at the
        // end.
        frameUnread = framed.totalUnread();
    }

    QElapsedTimer timer;
    timer.start();
    for (const Push &p : pushes)
        store.handle(accounts.at(p.account), cids.at(p.account).at(p.conv), p.message);
    const qint64 ns = timer.nsecsElapsed();

    // ru_maxrss is the process's peak, so it also covers the framed store and all frames even
    // though they are freed or idle by now.
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("chatstore: %d accounts, %d conversations, %d messages\n", kAccounts, kConversations, kMessages);
    // Nanoseconds over 1000 give microseconds, then divided per message: 400,000,000 ns over
    // 100,000 messages is 4.000 us, which meets the 5 us goal.
    const double perFrame = double(frameNs) / 1000.0 / kMessages;
    std::printf("frame bytes to store updated: %.3f us per message (goal <= 5): %s\n", perFrame,
                perFrame <= 5.0 ? "met" : "NOT met");
    std::printf("store alone (decoded up front): %.3f us per message\n", double(ns) / 1000.0 / kMessages);
    std::printf("mean per message: %.3f us\n", double(ns) / 1000.0 / kMessages);
    std::printf("peak memory (ru_maxrss): %ld KiB\n", usage.ru_maxrss);
    std::printf("total unread: %lld, incoming seen: %lld\n", static_cast<long long>(store.totalUnread()),
                static_cast<long long>(received));
    std::printf("from frames: incoming seen %lld, total unread %lld\n", static_cast<long long>(fromFrames),
                static_cast<long long>(frameUnread));
    // Exits 0 only if both paths raised incoming for every message and both stores end with the
    // same total unread.
    return received == kMessages && fromFrames == kMessages && frameUnread == store.totalUnread() ? 0 : 1;
}
