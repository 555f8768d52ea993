#pragma once

#include "Models/RecordJson.h"

#include <QJsonObject>
#include <QList>
#include <QString>

// A seller account as the server's account list returns it: identity, state,
// the operator's note, today's counters and every per-account automation
// switch and number.
struct Account
{
    qint64 pk = 0;
    QString id;
    bool enabled = false;
    bool online = false;
    QString remark;
    bool autoConfirm = false;
    bool aiEnabled = false;
    bool autoPolish = false;
    bool scheduledRedelivery = false;
    bool scheduledRate = false;
    bool deliveryDisabled = false;
    QString disableReason;
    qint64 todayReplyCount = 0;
    qint64 keywordCount = 0;
    QString ownerUsername;
    bool confirmBeforeSend = false;
    bool sendBeforeConfirm = false;
    bool onlySendCard = false;
    qint64 onlySendCardDelayHours = 0;
    bool autoRedFlower = false;
    bool pushEnabled = true;
    bool aiReplyBlockOrderedUsers = false;
    qint64 pauseDuration = 0;
    qint64 messageExpireTime = 0;
    qint64 replyDelaySeconds = 0;

    // Every key is optional; a missing, null or mistyped value gives the
    // field's default.
    static Account fromJson(const QJsonObject &obj);

    friend bool operator==(const Account &, const Account &) = default;
};

size_t qHash(const Account &a, size_t seed = 0);

// One page of a paged list reply: the records, the total count and the page
// count. A list that cannot be read as a whole (missing, not an array, or one
// element that does not decode) reads as empty; the counts are still read.
template<class T>
struct Page
{
    QList<T> data;
    qint64 total = 0;
    qint64 totalPages = 1;

    static Page fromJson(const QJsonObject &obj);
};

namespace PageDetail {
qint64 readTotal(const QJsonObject &obj);
qint64 readTotalPages(const QJsonObject &obj);
QJsonValue dataValue(const QJsonObject &obj);
} // namespace PageDetail

template<class T>
Page<T> Page<T>::fromJson(const QJsonObject &obj)
{
    Page<T> page;
    if (std::optional<QList<T>> list = RecordJson::decodeList<T>(PageDetail::dataValue(obj)))
        page.data = std::move(*list);
    page.total = PageDetail::readTotal(obj);
    page.totalPages = PageDetail::readTotalPages(obj);
    return page;
}
