// Decoding cost of the record builders against JSON parsing alone.
//
// Builds a 1,000-order page and a 1,000-message page as the server sends
// them, then times QJsonDocument::fromJson of the bytes alone against the
// decoding the client does with a reply's bytes (APIClient::decode of the
// order page and of the chat message page: one pass straight from the bytes,
// the parsed form only for what that pass leaves). The ratio of the two is
// the figure; the goal is at most 1.5. The record builders over a parsed
// document (parse, then fromJson) are timed beside, for reference.
// Run it from a Release build: sanitizers change the picture.

#include "Core/APIClient.h"
#include "Core/Services/OrderServices.h"
#include "Models/Chat.h"
#include "Models/Order.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Each order mixes value forms so the decoders meet both: item_id is a number for a text field,
// quantity is the number 1 unless i is a multiple of 3 (then the string "2"), amount is 1299.5 for
// odd i and the string "1299.00" for even i.
QByteArray orderPage(int count)
{
    QJsonArray data;
    for (int i = 0; i < count; ++i) {
        QJsonObject o;
        // The id is "3" followed by the number: i = 0 gives "3880000000000000".
        o.insert(QLatin1StringView("order_id"), QStringLiteral("3%1").arg(880000000000000LL + i));
        o.insert(QLatin1StringView("cookie_id"), QStringLiteral("seller_%1").arg(i % 7));
        o.insert(QLatin1StringView("item_id"), 700000000000LL + i); // a number for a text field
        o.insert(QLatin1StringView("item_title"), QStringLiteral("二手 iPhone 13 128G 国行 在保 %1").arg(i));
        o.insert(QLatin1StringView("item_image"), QStringLiteral("https://img.example.com/i/%1.jpg").arg(i));
        o.insert(QLatin1StringView("buyer_id"), QStringLiteral("22%1").arg(i));
        o.insert(QLatin1StringView("buyer_fish_nick"), QStringLiteral("买家%1").arg(i));
        o.insert(QLatin1StringView("buyer_avatar"), QStringLiteral("https://img.example.com/a/%1.png").arg(i));
        o.insert(QLatin1StringView("chat_id"), QStringLiteral("5566%1").arg(i));
        o.insert(QLatin1StringView("sku_info"), i % 2 ? QStringLiteral("颜色:黑色") : QString());
        o.insert(QLatin1StringView("quantity"), i % 3 ? QJsonValue(1) : QJsonValue(QStringLiteral("2")));
        o.insert(QLatin1StringView("amount"), i % 2 ? QJsonValue(1299.5) : QJsonValue(QStringLiteral("1299.00")));
        o.insert(QLatin1StringView("status"), QStringLiteral("pending_ship"));
        o.insert(QLatin1StringView("is_bargain"), i % 2 == 0);
        o.insert(QLatin1StringView("is_rated"), 0);
        o.insert(QLatin1StringView("receiver_name"), QStringLiteral("张三"));
        o.insert(QLatin1StringView("receiver_phone"), QStringLiteral("138****0000"));
        o.insert(QLatin1StringView("receiver_address"), QStringLiteral("浙江省杭州市西湖区某某路 %1 号").arg(i));
        o.insert(QLatin1StringView("delivery_method"), QStringLiteral("auto"));
        o.insert(QLatin1StringView("delivery_content"), QStringLiteral("卡密：ABCD-%1").arg(i));
        // An explicit null, so the decoders also meet a present key with no value.
        o.insert(QLatin1StringView("delivery_fail_reason"), QJsonValue::Null);
        // The minute is i modulo 60, padded to two digits: i = 65 gives "10:05:30".
        o.insert(QLatin1StringView("placed_at"), QStringLiteral("2024-05-01 10:%1:30").arg(i % 60, 2, 10, QLatin1Char('0')));
        o.insert(QLatin1StringView("created_at"), QStringLiteral("2024-05-01T10:20:30"));
        data.append(o);
    }
    QJsonObject page;
    page.insert(QLatin1StringView("data"), data);
    page.insert(QLatin1StringView("total"), count);
    page.insert(QLatin1StringView("total_pages"), 1);
    return QJsonDocument(page).toJson(QJsonDocument::Compact);
}

// Every tenth message is an image with a one-entry images array, every 25th carries a card, and
// readStatus cycles 0, 1, 2; i = 0 has both an image and a card.
QByteArray messagePage(int count)
{
    QJsonArray messages;
    for (int i = 0; i < count; ++i) {
        QJsonObject m;
        m.insert(QLatin1StringView("messageId"), QStringLiteral("m-%1").arg(i));
        m.insert(QLatin1StringView("senderId"), QStringLiteral("22%1").arg(i % 2));
        m.insert(QLatin1StringView("senderName"), QStringLiteral("买家"));
        m.insert(QLatin1StringView("isSelf"), i % 2 == 0);
        m.insert(QLatin1StringView("type"), i % 10 == 0 ? QStringLiteral("image") : QStringLiteral("text"));
        m.insert(QLatin1StringView("text"), QStringLiteral("你好，请问这个还在吗？什么时候可以发货 %1").arg(i));
        if (i % 10 == 0)
            m.insert(QLatin1StringView("images"), QJsonArray{QStringLiteral("https://img.example.com/c/%1.jpg").arg(i)});
        m.insert(QLatin1StringView("time"), 1715000000000LL + i * 1000LL);
        if (i % 25 == 0) {
            QJsonObject card;
            card.insert(QLatin1StringView("desc"), QStringLiteral("iPhone 13"));
            card.insert(QLatin1StringView("kind"), QStringLiteral("item"));
            card.insert(QLatin1StringView("image"), QStringLiteral("https://img.example.com/i/1.jpg"));
            card.insert(QLatin1StringView("compact"), true);
            m.insert(QLatin1StringView("card"), card);
        }
        m.insert(QLatin1StringView("clientPlatform"), QStringLiteral("android"));
        m.insert(QLatin1StringView("readStatus"), i % 3);
        messages.append(m);
    }
    QJsonObject data;
    data.insert(QLatin1StringView("messages"), messages);
    data.insert(QLatin1StringView("hasMore"), true);
    data.insert(QLatin1StringView("nextCursor"), 1715000000000LL);
    QJsonObject reply;
    reply.insert(QLatin1StringView("success"), true);
    reply.insert(QLatin1StringView("data"), data);
    // The messages sit under data inside a success envelope, as a chat reply arrives, so the
    // decoders handle that wrapping too.
    return QJsonDocument(reply).toJson(QJsonDocument::Compact);
}

// steady_clock is monotonic, so a clock change during a run cannot make a duration negative.
double micros(const std::function<void()> &work)
{
    const auto t0 = std::chrono::steady_clock::now();
    work();
    const auto t1 = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::micro>(t1 - t0).count();
}

// Each measured result is added into this volatile, so the compiler must keep the parse and decode
// work rather than drop results nobody reads.
volatile qsizetype sink = 0;

// The measurements alternate round by round, so load from other processes
// hits them alike; the fastest round of each is reported (the least
// disturbed one), with the median beside it.
double report(const char *name, const QByteArray &bytes,
              const std::function<qsizetype(const QByteArray &)> &decode,
              const std::function<qsizetype(const QJsonObject &)> &build)
{
    // An odd round count makes rounds / 2 (30 of 0 to 60) the exact middle of each sorted list,
    // the median printed below.
    const int rounds = 61;
    // Three untimed runs of both paths first, so the first timed round does not carry one-time
    // startup costs.
    for (int i = 0; i < 3; ++i) {
        sink = sink + decode(bytes);
        sink = sink + build(QJsonDocument::fromJson(bytes).object());
    }
    std::vector<double> parseOnly, decoded, parseAndBuild;
    // Within a round the three measurements run back to back, so a burst of outside load tends to
    // hit all three in the same round.
    for (int r = 0; r < rounds; ++r) {
        parseOnly.push_back(micros([&] { sink = sink + QJsonDocument::fromJson(bytes).object().size(); }));
        decoded.push_back(micros([&] { sink = sink + decode(bytes); }));
        parseAndBuild.push_back(micros([&] { sink = sink + build(QJsonDocument::fromJson(bytes).object()); }));
    }
    std::sort(parseOnly.begin(), parseOnly.end());
    std::sort(decoded.begin(), decoded.end());
    std::sort(parseAndBuild.begin(), parseAndBuild.end());
    // Both sides use the fastest round: a best decode of 1,200 us against a best parse of 1,000 us
    // gives 1.20.
    const double ratio = decoded.front() / parseOnly.front();
    std::printf("%-20s %5.0f KiB  parse %7.1f us (median %7.1f)  decode %7.1f us (median %7.1f)  ratio %.2f\n",
                name, bytes.size() / 1024.0, parseOnly.front(), parseOnly[rounds / 2], decoded.front(),
                decoded[rounds / 2], ratio);
    // This reference ratio uses the same fastest parse as its denominator, so it compares directly
    // with the decode ratio above.
    std::printf("%-20s %5s      parse+fromJson %7.1f us (median %7.1f)  ratio %.2f (parsed form, reference)\n",
                "", "", parseAndBuild.front(), parseAndBuild[rounds / 2],
                parseAndBuild.front() / parseOnly.front());
    return ratio;
}

} // namespace

int main()
{
    const QByteArray orders = orderPage(1000);
    const QByteArray messages = messagePage(1000);

    // Both paths must give the same records, or the figures mean nothing.
    const API::OrderPage orderRead = APIClient::decode<API::OrderPage>(orders);
    const API::OrderPage orderParsed = API::OrderPage::fromJson(QJsonDocument::fromJson(orders).object());
    const auto messageRead = APIClient::decode<ChatCursorPage<ChatMessage>>(messages);
    const auto messageParsed = ChatCursorPage<ChatMessage>::fromJson(QJsonDocument::fromJson(messages).object());
    // Fails if the two forms disagree, either page does not hold 1,000 records, or either
    // fromJsonBytes result tests false.
    if (orderRead.data != orderParsed.data || orderRead.data.size() != 1000
        || messageRead.items != messageParsed.items || messageRead.items.size() != 1000
        || !API::OrderPage::fromJsonBytes(orders) || !ChatCursorPage<ChatMessage>::fromJsonBytes(messages)) {
        std::printf("the decoded records differ from the parsed form's\n");
        return 1;
    }

    // Each lambda returns a record count, which report adds into sink so the decoding cannot be
    // optimised away.
    const double r1 = report(
        "1,000 orders", orders,
        [](const QByteArray &bytes) { return APIClient::decode<API::OrderPage>(bytes).data.size(); },
        [](const QJsonObject &o) { return API::OrderPage::fromJson(o).data.size(); });
    const double r2 = report(
        "1,000 chat messages", messages,
        [](const QByteArray &bytes) { return APIClient::decode<ChatCursorPage<ChatMessage>>(bytes).items.size(); },
        [](const QJsonObject &o) { return ChatCursorPage<ChatMessage>::fromJson(o).items.size(); });
    // Only the worse of the two pages is judged against 1.5; one page over the goal is enough for
    // NOT met.
    const double worst = std::max(r1, r2);
    std::printf("worst ratio %.2f (goal <= 1.50): %s\n", worst, worst <= 1.5 ? "met" : "NOT met");
    // The goal line is printed only; the exit code is 0 whether it is met or not, unlike the
    // record check above.
    return 0;
}
