// libFuzzer target: arbitrary bytes through JSON parsing and every record
// builder, the cache decoders and the derived texts. Nothing may crash, leak,
// hit undefined behaviour, or break a cache round trip.

#include "Models/Account.h"
#include "Models/Agent.h"
#include "Models/BlockRule.h"
#include "Models/Card.h"
#include "Models/CardStatus.h"
#include "Models/Chat.h"
#include "Models/ChatSide.h"
#include "Models/DeviceSession.h"
#include "Models/ImagePack.h"
#include "Models/JsonReader.h"
#include "Models/MaterialCategory.h"
#include "Models/Order.h"
#include "Models/OrderSummary.h"
#include "Models/Publish.h"
#include "Models/ShopItem.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

namespace {

// Results of every builder are added into this volatile so the calls cannot be optimised away even
// though nothing else reads them.
volatile size_t sink = 0;

// Aborting turns a broken invariant into a crash that libFuzzer records together with the input
// that caused it.
void check(bool ok)
{
    if (!ok)
        std::abort();
}

// Feeds one JSON object to every record builder and derived-text method, folding their results
// into sink and checking round trips and invariants with check.
void buildAll(const QJsonObject &o)
{
    // A fixed instant keeps time-dependent results such as shownReadStatus and remaining the same
    // for the same input on every run.
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(1'715'000'000'000);

    const Account account = Account::fromJson(o);
    sink = sink + qHash(account);
    const auto accounts = Page<Account>::fromJson(o);
    const auto orders = Page<Order>::fromJson(o);
    sink = sink + accounts.data.size() + orders.data.size();

    const DeviceSession session = DeviceSession::fromJson(o);
    sink = sink + session.sid.size();

    const ChatAccount chatAccount = ChatAccount::fromJson(o);
    sink = sink + chatAccount.title().size() + qHash(chatAccount);
    const Conversation conversation = Conversation::fromJson(o);
    // The record written back to JSON must read back equal to itself.
    check(Conversation::fromJson(conversation.toJson()) == conversation);
    const ChatMessage message = ChatMessage::fromJson(o);
    sink = sink + message.shownReadStatus(now.toMSecsSinceEpoch()) + qHash(message);
    const auto conversations = ChatCursorPage<Conversation>::fromJson(o);
    const auto messages = ChatCursorPage<ChatMessage>::fromJson(o);
    for (const ChatMessage &m : messages.items)
        sink = sink + m.shownReadStatus(now.toMSecsSinceEpoch());
    sink = sink + conversations.items.size();

    sink = sink + CustomerOrder::fromJson(o).placedAt.size() + QuickPhrase::fromJson(o).sortOrder
        + QuickPhraseCategory::fromJson(o).id + QuickImage::fromJson(o).id;

    const BlockRule rule = BlockRule::fromJson(o);
    sink = sink + rule.payload().size() + rule.threshold() + rule.minCount() + rule.sameItemOnly();
    sink = sink + qHash(SimpleItem::fromJson(o));

    const Order order = Order::fromJson(o);
    sink = sink + OrderStatus::meta(order.status).label.size() + qHash(order);
    sink = sink + OrderDetailResponse::fromJson(o).data.has_value();

    const Card card = Card::fromJson(o);
    sink = sink + card.remaining() + qHash(card);

    const CardStatusItem status = CardStatusItem::fromJson(o);
    if (const auto left = status.remaining(now))
        sink = sink + left->text.size();
    sink = sink + status.displayLabel().size();

    const BuyerSummary buyer = BuyerSummary::fromJson(o);
    // The decode result is only counted, not compared, so this exercises encoding and decoding
    // without requiring equality.
    sink = sink + BuyerSummary::decodeCache(buyer.encodeCache()).has_value();

    const ShopItem item = ShopItem::fromJson(o);
    // Cache JSON round trip: writing and re-reading must give an equal item.
    check(ShopItem::fromCacheJson(item.toCacheJson()) == item);

    const Agent agent = Agent::fromJson(o);
    sink = sink + agent.payload(true).size() + qHash(agent);
    sink = sink + MCPServer::fromJson(o).id + LinkedItem::fromJson(o).id().size();

    const OrderSummary summary = OrderSummary::fromJson(o);
    // Combines three copies of the same summary, then queries the combined status over the
    // original status keys.
    const OrderSummary combined = OrderSummary::combine({summary, summary, summary});
    sink = sink + combined.status(summary.statuses.keys()).count;

    const Material material = Material::fromJson(o);
    sink = sink + material.hasSpecs() + material.videoCount();
    const ScheduledRule scheduled = ScheduledRule::fromJson(o);
    // Same cache round trip rule as for ShopItem.
    check(ScheduledRule::fromCacheJson(scheduled.toCacheJson()) == scheduled);
    sink = sink + scheduled.runStatusLabel().size()
        + ScheduledRule::formatInterval(scheduled.intervalSeconds).size();
    sink = sink + PublishLogItem::fromJson(o).id + BatchProgress::fromJson(o).accounts.size()
        + CategoryCandidate::fromJson(o).fields.size() + GenerationLogItem::fromJson(o).id;

    // The checks below are invariants the builders must keep on any input: no empty previews, a
    // present promptId is positive, an image URL implies a thumbnail URL, and every category id
    // list holds only positive ids.
    const ImagePack pack = ImagePack::fromJson(o);
    for (const QString &preview : pack.previews)
        check(!preview.isEmpty());
    sink = sink + qHash(pack);
    const ImagePackItem image = ImagePackItem::fromJson(o);
    check(!image.promptId || *image.promptId > 0);
    check(!image.thumbURL.isEmpty() || image.imageURL.isEmpty());
    sink = sink + qHash(image);
    const MaterialCategory category = MaterialCategory::fromJson(o);
    for (qint64 id : category.imagePackIds + category.agentIds + category.cardIds)
        check(id > 0);
    sink = sink + category.materialCount;
}

// The one-pass reader takes only documents QJsonDocument takes, and the
// records it reads are the ones the parsed form gives.
void checkOnePass(const QByteArray &bytes, const QJsonDocument &doc)
{
    {
        // If the reader accepts one whole object or array with nothing left over, QJsonDocument
        // must have parsed the same top-level kind.
        JsonReader reader(bytes);
        const QJsonValue::Type top = reader.peek();
        if (top == QJsonValue::Object || top == QJsonValue::Array) {
            reader.skip();
            if (reader.finish())
                check(top == QJsonValue::Object ? doc.isObject() : doc.isArray());
        }
    }
    {
        // The streaming Order reader, when it consumes the whole input, must produce exactly what
        // fromJson gives from the parsed object. The ChatMessage block below checks the same for
        // messages.
        JsonReader reader(bytes);
        if (reader.peek() == QJsonValue::Object) {
            const Order order = Order::read(reader);
            if (reader.finish())
                check(doc.isObject() && order == Order::fromJson(doc.object()));
        }
    }
    {
        JsonReader reader(bytes);
        if (reader.peek() == QJsonValue::Object) {
            const ChatMessage message = ChatMessage::read(reader);
            if (reader.finish())
                check(doc.isObject() && message == ChatMessage::fromJson(doc.object()));
        }
    }
    // A page read straight from bytes implies the document parsed as an object, and each page
    // field must match the parsed path.
    if (const auto page = ChatCursorPage<ChatMessage>::fromJsonBytes(bytes)) {
        check(doc.isObject());
        const auto parsed = ChatCursorPage<ChatMessage>::fromJson(doc.object());
        check(page->items == parsed.items && page->hasMore == parsed.hasMore
              && page->nextCursor == parsed.nextCursor && page->success == parsed.success
              && page->message == parsed.message);
    }
}

// Numbers replaced by extreme values that parsed JSON cannot carry.
QJsonValue extreme(const QJsonValue &v, int mode)
{
    // Mode 0 multiplies by 1e308 and then 10, so 3 becomes 3e309 and overflows to infinity; zero
    // becomes NaN. Mode 1 sends negatives to minus infinity and everything else to the largest
    // double. Arrays and objects are rebuilt recursively, and other values pass through unchanged.
    if (v.isDouble()) {
        const double d = v.toDouble();
        if (mode == 0)
            return d == 0 ? std::numeric_limits<double>::quiet_NaN() : d * 1e308 * 10;
        return d < 0 ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::max();
    }
    if (v.isArray()) {
        QJsonArray out;
        for (const QJsonValue &e : v.toArray())
            out.append(extreme(e, mode));
        return out;
    }
    if (v.isObject()) {
        QJsonObject out;
        const QJsonObject o = v.toObject();
        for (auto it = o.begin(); it != o.end(); ++it)
            out.insert(it.key(), extreme(it.value(), mode));
        return out;
    }
    return v;
}

// Runs buildAll on every object nested up to depth 3 and passes every string at those depths to
// DeviceSession::parse. Anything deeper is ignored.
void walk(const QJsonValue &v, int depth)
{
    if (depth > 3)
        return;
    if (v.isObject()) {
        const QJsonObject o = v.toObject();
        buildAll(o);
        for (auto it = o.begin(); it != o.end(); ++it)
            walk(it.value(), depth + 1);
    } else if (v.isArray()) {
        for (const QJsonValue &e : v.toArray())
            walk(e, depth + 1);
    } else if (v.isString()) {
        sink = sink + DeviceSession::parse(v.toString()).has_value();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    // The raw bytes go to the cache decoders before any JSON parsing, so malformed input reaches
    // them too.
    sink = sink + ShopItem::decodeCache(bytes).has_value() + ScheduledRule::decodeCache(bytes).has_value()
        + BuyerSummary::decodeCache(bytes).has_value();

    const QJsonDocument doc = QJsonDocument::fromJson(bytes);
    // Runs even when parsing failed, so that any acceptance by the one-pass reader of bytes
    // QJsonDocument rejects aborts.
    checkOnePass(bytes, doc);
    const QJsonValue root = doc.isObject() ? QJsonValue(doc.object())
                          : doc.isArray() ? QJsonValue(doc.array()) : QJsonValue();
    if (root.isUndefined())
        return 0;
    sink = sink + OrderDetailResponse::fromJson(root).data.has_value();
    walk(root, 0);
    // The same tree is walked twice more with the extreme-number variants, giving the builders
    // infinities, NaN and huge values that parsed JSON cannot carry.
    walk(extreme(root, 0), 0);
    walk(extreme(root, 1), 0);
    return 0;
}
