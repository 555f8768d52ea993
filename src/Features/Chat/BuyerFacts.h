#pragma once

#include "Features/Chat/ChatTimeline.h"
#include "Models/CardStatus.h"
#include "Models/Chat.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// What the chat room's header and the buyer panel say about the buyer, worked
// out from the room's messages, the conversation and the buyer summary. Pure
// functions; the operator's own messages never supply a device, an address
// or a region, whatever they carry.
class BuyerFacts
{
public:
    enum class Tint { Primary, Secondary, Green, Orange };

    struct Device
    {
        QString text;
        Tint tint = Tint::Secondary;
        friend bool operator==(const Device &, const Device &) = default;
    };
    // One fact of the header's row: a symbol, a text, a colour.
    struct Fact
    {
        QString icon;
        QString text;
        Tint tint = Tint::Secondary;
        friend bool operator==(const Fact &, const Fact &) = default;
    };
    // One line of the panel's grid.
    struct Entry
    {
        QString label;
        QString value;
        Tint tint = Tint::Primary;
        friend bool operator==(const Entry &, const Entry &) = default;
    };

    static constexpr int kMaxLevel = 5;

    // "iOS", "Android", "网页", "H5", "电脑" for the known platforms (any
    // letter case); any other platform exactly as received.
    static QString deviceName(const QString &platform);
    // The newest buyer message with a platform: its device name and version.
    static std::optional<Device> device(const QList<MessageRef> &messages);
    // The newest buyer message with an address (none: null).
    static MessageRef networkMessage(const QList<MessageRef> &messages);

    // The header's facts up to `level` (1 device … 5 orders), each present
    // only when its data exists.
    static QList<Fact> row(int level, const QList<MessageRef> &messages, const std::optional<BuyerSummary> &summary);
    // "暂无订单", or "订单 N" and "（退款 M）" when there were refunds.
    static QString headerOrders(const BuyerSummary &summary);
    // "暂无订单", or "N 单" and "（退款 M）" when there were refunds.
    static QString panelOrders(const BuyerSummary &summary);

    // "M月d日 HH:mm" this year, else "yyyy年M月d日 HH:mm"; none for no time.
    static std::optional<QString> firstContact(qint64 joinTime, const QDateTime &now);
    // The last message's time (the conversation's when there are no
    // messages) as a relative text; none for no time.
    static std::optional<QString> lastActive(const QList<MessageRef> &messages, qint64 conversationTime,
                                             const QDateTime &now);
    // The panel's seven lines: 首次咨询, 最近活跃, 设备, 归属地, IP, 评价数, 订单.
    static QList<Entry> entries(const Conversation &conv, const QList<MessageRef> &messages,
                                const std::optional<BuyerSummary> &summary, const QDateTime &now);
};
