#include "Models/ChatSide.h"

#include "Core/Lenient.h"

CustomerOrder CustomerOrder::fromJson(const QJsonObject &o)
{
    CustomerOrder c;
    c.orderNo = Lenient::str(o, u"order_no");
    c.itemTitle = Lenient::str(o, u"item_title");
    c.amount = Lenient::str(o, u"amount");
    c.status = Lenient::str(o, u"status");
    c.placedAt = PJ::dateTimeText(Lenient::str(o, u"placed_at"));
    return c;
}

size_t qHash(const CustomerOrder &o, size_t seed)
{
    return qHashMulti(seed, o.orderNo, o.itemTitle, o.amount, o.status, o.placedAt);
}

QuickPhrase QuickPhrase::fromJson(const QJsonObject &o)
{
    QuickPhrase p;
    p.id = Lenient::integer(o, u"id", 0);
    p.title = Lenient::str(o, u"title");
    p.content = Lenient::str(o, u"content");
    p.category = Lenient::str(o, u"category");
    if (p.category.isEmpty())
        p.category = QStringLiteral("general");
    p.sortOrder = Lenient::integer(o, u"sort_order", 0);
    return p;
}

size_t qHash(const QuickPhrase &p, size_t seed)
{
    return qHashMulti(seed, p.id, p.title, p.content, p.category, p.sortOrder);
}

QuickPhraseCategory QuickPhraseCategory::fromJson(const QJsonObject &o)
{
    QuickPhraseCategory c;
    c.id = Lenient::integer(o, u"id", 0);
    c.key = Lenient::str(o, u"key");
    c.name = Lenient::str(o, u"name");
    return c;
}

const QList<QuickPhraseCategory> &QuickPhraseCategory::builtIn()
{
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
    i.id = Lenient::integer(o, u"id", 0);
    i.title = Lenient::str(o, u"title");
    i.imageUrl = Lenient::str(o, u"image_url");
    return i;
}

size_t qHash(const QuickImage &i, size_t seed)
{
    return qHashMulti(seed, i.id, i.title, i.imageUrl);
}
