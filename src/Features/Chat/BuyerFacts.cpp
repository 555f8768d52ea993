/*
 * Turns a room's messages, its conversation and an optional buyer summary into the short texts of
 * the header row and the panel grid. device and networkMessage both scan the messages from the
 * newest back and skip the operator's own ones. row and entries build on those two scans: row adds
 * a fact only while its level allows and its data exists, while entries always gives seven lines,
 * with "--" where data is missing. No state is kept between calls.
 */
#include "Features/Chat/BuyerFacts.h"

#include "Core/ChatDateText.h"

#include <QLocale>

using namespace Qt::StringLiterals;

QString BuyerFacts::deviceName(const QString &platform)
{
    // Lower-cased once so "IOS" or "Ios" also match; the fallback returns the original spelling,
    // not this copy.
    const QString p = platform.toLower();
    if (p == u"ios"_s)
        return u"iOS"_s;
    if (p == u"android"_s)
        return u"Android"_s;
    if (p == u"web"_s)
        return u"网页"_s;
    if (p == u"h5"_s)
        return u"H5"_s;
    if (p == u"pc"_s)
        return u"电脑"_s;
    return platform;
}

std::optional<BuyerFacts::Device> BuyerFacts::device(const QList<MessageRef> &messages)
{
    // Walking backwards makes the first hit the newest, e.g. an older iOS message and a newer
    // Android one give Android.
    for (auto it = messages.crbegin(); it != messages.crend(); ++it) {
        const ChatMessage &m = **it;
        // Own messages and buyer messages without a platform are passed over, so an empty list or
        // one of only own messages gives nullopt.
        if (m.isSelf || m.clientPlatform.isEmpty())
            continue;
        Device d;
        d.text = deviceName(m.clientPlatform);
        // The version is appended after a space only when present: "ios" with "17.2" gives "iOS
        // 17.2", without a version just "iOS".
        if (!m.clientVersion.isEmpty())
            d.text += u' ' + m.clientVersion;
        const QString p = m.clientPlatform.toLower();
        // Only iOS and Android get their own colour; web, h5, pc and unknown platforms stay
        // Secondary.
        d.tint = p == u"ios"_s ? Tint::Green : p == u"android"_s ? Tint::Orange : Tint::Secondary;
        return d;
    }
    return std::nullopt;
}

MessageRef BuyerFacts::networkMessage(const QList<MessageRef> &messages)
{
    // Same newest-first scan as device but keyed on the IP; the region of the message found may
    // still be empty.
    for (auto it = messages.crbegin(); it != messages.crend(); ++it) {
        if (!(*it)->isSelf && !(*it)->clientIp.isEmpty())
            return *it;
    }
    // A default MessageRef, which callers test as false before reading region or IP.
    return {};
}

QString BuyerFacts::headerOrders(const BuyerSummary &summary)
{
    // A zero total wins, whatever the refund count says.
    if (summary.total == 0)
        return u"暂无订单"_s;
    QString text = u"订单 "_s + QString::number(summary.total);
    // e.g. total 5 and refund 2 give "订单 5（退款 2）"; refund 0 adds nothing.
    if (summary.refund >= 1)
        text += u"（退款 "_s + QString::number(summary.refund) + u"）"_s;
    return text;
}

QString BuyerFacts::panelOrders(const BuyerSummary &summary)
{
    if (summary.total == 0)
        return u"暂无订单"_s;
    // e.g. total 5 and refund 2 give "5 单（退款 2）".
    QString text = QString::number(summary.total) + u" 单"_s;
    if (summary.refund >= 1)
        text += u"（退款 "_s + QString::number(summary.refund) + u"）"_s;
    return text;
}

QList<BuyerFacts::Fact> BuyerFacts::row(int level, const QList<MessageRef> &messages,
                                        const std::optional<BuyerSummary> &summary)
{
    QList<Fact> facts;
    // Levels are cumulative: level 3 can give device, region and IP in that order; a level of 0 or
    // less gives an empty list.
    if (level >= 1) {
        if (const std::optional<Device> d = device(messages))
            facts.append({u"iphone"_s, d->text, d->tint});
    }
    // Looked up once so the region and IP facts come from the same message.
    const MessageRef network = networkMessage(messages);
    if (level >= 2 && network && !network->clientRegion.isEmpty()) {
        QString region = network->clientRegion;
        // The header tightens "A · B" to "A·B"; the panel's entries keep the spaced form.
        region.replace(u" · "_s, u"·"_s);
        facts.append({u"location"_s, region, Tint::Secondary});
    }
    // The IP needs no region: a message with an IP but no region gives an IP fact at level 3 yet
    // no location.
    if (level >= 3 && network)
        facts.append({u"network"_s, network->clientIp, Tint::Secondary});
    // A summary without rateCount skips the rating but still gives the orders at level 5.
    if (level >= 4 && summary && summary->rateCount)
        facts.append({u"star"_s, u"评价 "_s + QString::number(*summary->rateCount), Tint::Secondary});
    if (level >= 5 && summary)
        facts.append({u"doc.text"_s, headerOrders(*summary), Tint::Secondary});
    return facts;
}

std::optional<QString> BuyerFacts::firstContact(qint64 joinTime, const QDateTime &now)
{
    // A time fromChatTime can't turn into a valid date gives none, which entries shows as "--".
    const QDateTime at = ChatDateText::fromChatTime(joinTime);
    if (!at.isValid())
        return std::nullopt;
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    const QDateTime local = at.toLocalTime();
    // The year is compared in local time on both sides, so a contact late last year shows its
    // year.
    if (local.date().year() == now.toLocalTime().date().year())
        return chinese.toString(local, u"M月d日 HH:mm"_s);
    return chinese.toString(local, u"yyyy年M月d日 HH:mm"_s);
}

std::optional<QString> BuyerFacts::lastActive(const QList<MessageRef> &messages, qint64 conversationTime,
                                              const QDateTime &now)
{
    // The conversation's time is used only when the room has no messages.
    const qint64 time = messages.isEmpty() ? conversationTime : messages.last()->time;
    const QDateTime at = ChatDateText::fromChatTime(time);
    if (!at.isValid())
        return std::nullopt;
    return ChatDateText::relativeChatString(at, now);
}

QList<BuyerFacts::Entry> BuyerFacts::entries(const Conversation &conv, const QList<MessageRef> &messages,
                                             const std::optional<BuyerSummary> &summary, const QDateTime &now)
{
    // All seven lines are always present; missing data shows "--" with Primary tint, and only the
    // device line takes another tint.
    const QString none = u"--"_s;
    QList<Entry> list;
    list.append({u"首次咨询"_s, firstContact(conv.joinTime, now).value_or(none), Tint::Primary});
    list.append({u"最近活跃"_s, lastActive(messages, conv.lastMessageTime, now).value_or(none), Tint::Primary});
    const std::optional<Device> d = device(messages);
    list.append({u"设备"_s, d ? d->text : none, d ? d->tint : Tint::Primary});
    const MessageRef network = networkMessage(messages);
    list.append({u"归属地"_s, network && !network->clientRegion.isEmpty() ? network->clientRegion : none,
                 Tint::Primary});
    // The IP shows whenever a network message exists, while the region line also needs a non-empty
    // region.
    list.append({u"IP"_s, network ? network->clientIp : none, Tint::Primary});
    list.append({u"评价数"_s, summary && summary->rateCount ? QString::number(*summary->rateCount) : none,
                 Tint::Primary});
    list.append({u"订单"_s, summary ? panelOrders(*summary) : none, Tint::Primary});
    return list;
}
