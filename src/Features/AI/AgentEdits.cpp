/*
 * Pure helpers behind the agent form and list. They turn typed keyword text into a list and back,
 * flip whether a link or tool id is present, filter the item picker and build display texts. Each
 * one takes its inputs by value or by const reference and returns a new value, so the caller
 * stores the result.
 */
#include "Features/AI/AgentEdits.h"

using namespace Qt::StringLiterals;

namespace AgentEdits {

QStringList splitKeywords(const QString &text)
{
    QStringList out;
    QString piece;
    // Emits the gathered piece if anything but tabs and spaces remains, and always starts a fresh
    // one. Calling it at each separator and once after the loop turns "a, b，\n,c" into ["a", "b",
    // "c"].
    const auto flush = [&] {
        const QString trimmed = trimHorizontal(piece);
        if (!trimmed.isEmpty())
            out.append(trimmed);
        piece.clear();
    };
    for (const QChar c : text) {
        // QChar(0xFF0C) is the full-width comma. A carriage return does not split, so it stays in
        // the gathered text.
        if (c == u',' || c == QChar(0xFF0C) || c == u'\n')
            flush();
        else
            piece.append(c);
    }
    flush();
    return out;
}

QString keywordsText(const QStringList &keywords)
{
    return keywords.join(u'\n');
}

bool isBlankName(const QString &name)
{
    return trimHorizontal(name).isEmpty();
}

bool isLinked(const QList<LinkedItem> &links, const QString &accountId, const QString &itemId)
{
    for (const LinkedItem &l : links) {
        if (l.cookieId == accountId && l.itemId == itemId)
            return true;
    }
    return false;
}

QList<LinkedItem> toggleLink(QList<LinkedItem> links, const Account &account, const SimpleItem &item)
{
    if (isLinked(links, account.id, item.id)) {
        // Both the account and the item must match, so a link from another account to the same
        // item stays.
        links.removeIf([&](const LinkedItem &l) { return l.cookieId == account.id && l.itemId == item.id; });
        return links;
    }
    LinkedItem link;
    link.cookieId = account.id;
    link.itemId = item.id;
    // The title and remark are copied when the item is pressed, so the link keeps them as they
    // were at that moment.
    link.title = item.title;
    link.accountRemark = account.remark;
    links.append(link);
    return links;
}

QList<qint64> toggleTool(QList<qint64> ids, qint64 id)
{
    if (ids.contains(id))
        ids.removeAll(id);
    else
        ids.append(id);
    return ids;
}

QList<SimpleItem> filterItems(const QList<SimpleItem> &items, const QString &keyword)
{
    // Lower-casing both sides makes the match ignore case: "AB" finds an item titled "xab".
    const QString q = trimHorizontal(keyword).toLower();
    if (q.isEmpty())
        return items;
    QList<SimpleItem> out;
    for (const SimpleItem &item : items) {
        if (item.id.toLower().contains(q) || item.title.toLower().contains(q))
            out.append(item);
    }
    return out;
}

QString linkedTitle(qsizetype count)
{
    return count == 0 ? u"未关联，点击选择"_s : u"已关联 "_s + QString::number(count) + u" 个商品"_s;
}

QString toolsTitle(qsizetype count)
{
    return count == 0 ? u"未绑定，点击选择"_s : u"已绑定 "_s + QString::number(count) + u" 个工具"_s;
}

QString riskActionHint(const QString &action)
{
    if (action == u"skip_all"_s)
        return u"关键词回复、AI 回复、默认回复都不发，交给人工处理"_s;
    return u"关键词回复和默认回复照常，只是不调用 AI"_s;
}

QStringList rowInfo(const Agent &agent)
{
    QStringList out{u"优先级 "_s + QString::number(agent.priority), u"关联商品 "_s + QString::number(agent.itemCount)};
    if (!agent.activeStart.isEmpty() && !agent.activeEnd.isEmpty())
        out.append(agent.activeStart + QChar(0x2013) + agent.activeEnd);
    return out;
}

} // namespace AgentEdits
