#include "Models/Account.h"

#include "Core/Lenient.h"

Account Account::fromJson(const QJsonObject &o)
{
    using namespace Lenient;
    Account a;
    a.pk = integer(o, u"pk", 0);
    a.id = str(o, u"id");
    a.enabled = boolean(o, u"enabled", false);
    a.online = boolean(o, u"online", false);
    a.remark = str(o, u"remark");
    a.autoConfirm = boolean(o, u"auto_confirm", false);
    a.aiEnabled = boolean(o, u"ai_enabled", false);
    a.autoPolish = boolean(o, u"auto_polish", false);
    a.scheduledRedelivery = boolean(o, u"scheduled_redelivery", false);
    a.scheduledRate = boolean(o, u"scheduled_rate", false);
    a.deliveryDisabled = boolean(o, u"delivery_disabled", false);
    a.disableReason = str(o, u"disable_reason");
    a.todayReplyCount = integer(o, u"today_reply_count", 0);
    a.keywordCount = integer(o, u"keyword_count", 0);
    a.ownerUsername = str(o, u"owner_username");
    a.confirmBeforeSend = boolean(o, u"confirm_before_send", false);
    a.sendBeforeConfirm = boolean(o, u"send_before_confirm", false);
    a.onlySendCard = boolean(o, u"only_send_card", false);
    a.onlySendCardDelayHours = integer(o, u"only_send_card_delivery_delay_hours", 0);
    a.autoRedFlower = boolean(o, u"auto_red_flower", false);
    a.pushEnabled = boolean(o, u"push_enabled", true);
    a.aiReplyBlockOrderedUsers = boolean(o, u"ai_reply_block_ordered_users", false);
    a.pauseDuration = integer(o, u"pause_duration", 0);
    a.messageExpireTime = integer(o, u"message_expire_time", 0);
    a.replyDelaySeconds = integer(o, u"reply_delay_seconds", 0);
    return a;
}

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
    return Lenient::integer(obj, u"total", 0);
}

qint64 readTotalPages(const QJsonObject &obj)
{
    return Lenient::integer(obj, u"total_pages", 1);
}

QJsonValue dataValue(const QJsonObject &obj)
{
    return obj.value(u"data");
}

} // namespace PageDetail
