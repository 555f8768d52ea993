/*
 * Stateless formatting functions that turn a ShopItem or an account into the strings and tag
 * colours the item screens display. Prices are trimmed of currency signs and spaces at both ends
 * and given one "¥". Tags come out in a fixed order, and account names come from AccountNames.
 */
#include "Features/Items/ItemRowText.h"

#include "Core/AccountNames.h"
#include "Core/MediaURL.h"
#include "Models/NamedColor.h"

using namespace Qt::StringLiterals;

namespace ItemRowText {

namespace {

bool isItemPriceEdge(QChar c)
{
    // The halfwidth and fullwidth yen signs and the ASCII space only; tabs and other spaces are
    // kept.
    return c == u'¥' || c == QChar(0xFFE5) || c == u' ';
}

} // namespace

QString title(const ShopItem &item)
{
    return item.title.isEmpty() ? item.itemId : item.title;
}

QString price(const ShopItem &item)
{
    // No price gives an empty text rather than a lone "¥".
    if (item.price.isEmpty())
        return {};
    qsizetype begin = 0;
    qsizetype end = item.price.size();
    // Trims only the ends, so signs in the middle stay. "￥ 12.5 " becomes "¥12.5", and a price of
    // just "¥" becomes "¥".
    while (begin < end && isItemPriceEdge(item.price.at(begin)))
        ++begin;
    while (end > begin && isItemPriceEdge(item.price.at(end - 1)))
        --end;
    return u"¥"_s + item.price.mid(begin, end - begin);
}

QString stock(const ShopItem &item)
{
    // A stock of "0" still shows as "库存 0"; only an empty text hides it.
    return item.quantity.isEmpty() ? QString() : u"库存 "_s + item.quantity;
}

QString idLine(const ShopItem &item)
{
    // No fallback: an empty id gives "ID ".
    return u"ID "_s + item.itemId;
}

QList<std::pair<QString, QColor>> tags(const ShopItem &item)
{
    // The order of the appends is the order the tags are shown.
    QList<std::pair<QString, QColor>> out;
    if (item.isPolished)
        out.append({u"已擦亮"_s, NamedColor::orange()});
    if (item.isMultiSpec)
        out.append({u"多规格"_s, NamedColor::blue()});
    if (item.multiQuantityDelivery)
        out.append({u"多数量发货"_s, NamedColor::purple()});
    if (item.hasCard)
        out.append({u"卡券"_s, NamedColor::green()});
    // Shown whenever a reply is configured, enabled or not.
    if (item.hasDefaultReply)
        out.append({u"默认回复"_s, NamedColor::teal()});
    if (item.hasAIPrompt)
        out.append({u"AI"_s, NamedColor::pink()});
    return out;
}

QString imageURL(const QString &image)
{
    if (image.isEmpty())
        return {};
    // A text starting with "/" goes through serverAbsoluteURL; anything else, relative paths
    // included, is returned unchanged.
    return image.startsWith(u'/') ? serverAbsoluteURL(image) : image;
}

QString detailTitle(const ShopItem &item)
{
    // Unlike title, this falls back to "商品" when both title and id are empty.
    if (!item.title.isEmpty())
        return item.title;
    if (!item.itemId.isEmpty())
        return item.itemId;
    return u"商品"_s;
}

QString replyStatus(const ShopItem &item)
{
    // Enabled without configured counts as "未配置".
    if (item.hasDefaultReply && item.defaultReplyEnabled)
        return u"已启用"_s;
    if (item.hasDefaultReply)
        return u"已配置，未启用"_s;
    return u"未配置"_s;
}

QString promptStatus(const ShopItem &item)
{
    return item.hasAIPrompt ? u"已配置"_s : u"未配置"_s;
}

QString linkTitle(bool configured)
{
    return configured ? u"修改配置"_s : u"去配置"_s;
}

QString accountTitle(const Account &account)
{
    return AccountNames::of(account);
}

QString accountLabel(const QString &accountId, const QList<Account> &accounts)
{
    // An empty id stands for the unfiltered list.
    if (accountId.isEmpty())
        return u"全部账号"_s;
    return AccountNames::forId(accountId, accounts);
}

} // namespace ItemRowText
