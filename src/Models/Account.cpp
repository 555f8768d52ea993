/*
 * Decodes a seller account from the server's JSON and hashes it. It also gives the templated page
 * reader its three keys: `Page<T>::fromJson` uses them for the counts and the raw record list.
 */
#include "Models/Account.h"

#include "Models/Lenient.h"

// Each field goes through a Lenient reader with a default that matches the struct's own. Only
// push_enabled defaults to true.
Account Account::fromJson(const QJsonObject &o)
{
    using namespace Lenient;
    Account a;
    a.pk = integer(o.value(Key("pk")), 0);
    a.id = str(o.value(Key("id")));
    a.enabled = boolean(o.value(Key("enabled")), false);
    a.online = boolean(o.value(Key("online")), false);
    a.remark = str(o.value(Key("remark")));
    a.autoConfirm = boolean(o.value(Key("auto_confirm")), false);
    a.aiEnabled = boolean(o.value(Key("ai_enabled")), false);
    a.autoPolish = boolean(o.value(Key("auto_polish")), false);
    a.scheduledRedelivery = boolean(o.value(Key("scheduled_redelivery")), false);
    a.scheduledRate = boolean(o.value(Key("scheduled_rate")), false);
    a.deliveryDisabled = boolean(o.value(Key("delivery_disabled")), false);
    a.disableReason = str(o.value(Key("disable_reason")));
    a.todayReplyCount = integer(o.value(Key("today_reply_count")), 0);
    a.keywordCount = integer(o.value(Key("keyword_count")), 0);
    a.ownerUsername = str(o.value(Key("owner_username")));
    a.confirmBeforeSend = boolean(o.value(Key("confirm_before_send")), false);
    a.sendBeforeConfirm = boolean(o.value(Key("send_before_confirm")), false);
    a.onlySendCard = boolean(o.value(Key("only_send_card")), false);
    a.onlySendCardDelayHours = integer(o.value(Key("only_send_card_delivery_delay_hours")), 0);
    a.autoRedFlower = boolean(o.value(Key("auto_red_flower")), false);
    a.pushEnabled = boolean(o.value(Key("push_enabled")), true);
    a.aiReplyBlockOrderedUsers = boolean(o.value(Key("ai_reply_block_ordered_users")), false);
    a.pauseDuration = integer(o.value(Key("pause_duration")), 0);
    a.messageExpireTime = integer(o.value(Key("message_expire_time")), 0);
    a.replyDelaySeconds = integer(o.value(Key("reply_delay_seconds")), 0);
    return a;
}

// The hash is split into two chained qHashMulti calls, with the first result seeding the second.
// All 25 fields that operator== compares are hashed, so equal accounts hash equal.
size_t qHash(const Account &a, size_t seed)
{
    seed = qHashMulti(seed, a.pk, a.id, a.enabled, a.online, a.remark, a.autoConfirm, a.aiEnabled,
                      a.autoPolish, a.scheduledRedelivery, a.scheduledRate, a.deliveryDisabled,
                      a.disableReason, a.todayReplyCount);
    return qHashMulti(seed, a.keywordCount, a.ownerUsername, a.confirmBeforeSend,
                      a.sendBeforeConfirm, a.onlySendCard, a.onlySendCardDelayHours,
                      a.autoRedFlower, a.pushEnabled, a.aiReplyBlockOrderedUsers, a.pauseDuration,
                      a.messageExpireTime, a.replyDelaySeconds);
}

namespace PageDetail {

qint64 readTotal(const QJsonObject &obj)
{
    return Lenient::integer(obj.value(Key("total")), 0);
}

qint64 readTotalPages(const QJsonObject &obj)
{
    // A reply without total_pages reads as one page, matching the struct default.
    return Lenient::integer(obj.value(Key("total_pages")), 1);
}

// Returned undecoded, so Page<T>::fromJson can hand it to RecordJson::decodeList.
QJsonValue dataValue(const QJsonObject &obj)
{
    return obj.value(Key("data"));
}

} // namespace PageDetail
