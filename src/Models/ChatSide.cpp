/*
 * Reads the chat side panel's customer orders, quick phrases, phrase categories and quick images
 * from server objects with the Lenient readers. Each type's qHash covers every field its fromJson
 * sets, and builtIn supplies the fixed phrase categories.
 */
#include "Models/ChatSide.h"

#include "Models/Lenient.h"
#include "Models/RecordJson.h"

CustomerOrder CustomerOrder::fromJson(const QJsonObject &o)
{
    CustomerOrder c;
    c.orderNo = Lenient::str(o.value(Key("order_no")));
    c.itemTitle = Lenient::str(o.value(Key("item_title")));
    c.amount = Lenient::str(o.value(Key("amount")));
    c.status = Lenient::str(o.value(Key("status")));
    // The placement time is stored already converted by RecordJson::displayDateTime, not as the
    // server sent it.
    c.placedAt = RecordJson::displayDateTime(Lenient::str(o.value(Key("placed_at"))));
    return c;
}

size_t qHash(const CustomerOrder &o, size_t seed)
{
    return qHashMulti(seed, o.orderNo, o.itemTitle, o.amount, o.status, o.placedAt);
}

QuickPhrase QuickPhrase::fromJson(const QJsonObject &o)
{
    QuickPhrase p;
    p.id = Lenient::integer(o.value(Key("id")), 0);
    p.title = Lenient::str(o.value(Key("title")));
    p.content = Lenient::str(o.value(Key("content")));
    p.category = Lenient::str(o.value(Key("category")));
    // An empty category becomes "general", the key of the first built-in category.
    if (p.category.isEmpty())
        p.category = QStringLiteral("general");
    p.sortOrder = Lenient::integer(o.value(Key("sort_order")), 0);
    return p;
}

size_t qHash(const QuickPhrase &p, size_t seed)
{
    return qHashMulti(seed, p.id, p.title, p.content, p.category, p.sortOrder);
}

QuickPhraseCategory QuickPhraseCategory::fromJson(const QJsonObject &o)
{
    QuickPhraseCategory c;
    c.id = Lenient::integer(o.value(Key("id")), 0);
    c.key = Lenient::str(o.value(Key("key")));
    c.name = Lenient::str(o.value(Key("name")));
    return c;
}

const QList<QuickPhraseCategory> &QuickPhraseCategory::builtIn()
{
    // The list is built once, on the first call, and every caller gets the same list by reference.
    // The built-in categories carry the ids -1 to -4.
    static const QList<QuickPhraseCategory> list{
        {-1, QStringLiteral("general"), QStringLiteral("通用")},
        {-2, QStringLiteral("payment"), QStringLiteral("付款")},
        {-3, QStringLiteral("shipping"), QStringLiteral("发货")},
        {-4, QStringLiteral("after_sales"), QStringLiteral("售后")},
    };
    return list;
}

size_t qHash(const QuickPhraseCategory &c, size_t seed)
{
    return qHashMulti(seed, c.id, c.key, c.name);
}

QuickImage QuickImage::fromJson(const QJsonObject &o)
{
    QuickImage i;
    i.id = Lenient::integer(o.value(Key("id")), 0);
    i.title = Lenient::str(o.value(Key("title")));
    i.imageUrl = Lenient::str(o.value(Key("image_url")));
    return i;
}

size_t qHash(const QuickImage &i, size_t seed)
{
    return qHashMulti(seed, i.id, i.title, i.imageUrl);
}
