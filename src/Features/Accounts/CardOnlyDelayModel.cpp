/*
 * Edits how many hours after the card codes a card-only order is delivered without logistics. The
 * page starts from the hours its caller passes in and loads nothing. choose() and setCustom() set
 * m_hours, and save() sends it and emits saved() on success.
 */
#include "Features/Accounts/CardOnlyDelayModel.h"

#include "Core/APIEnvelopes.h"
#include "Core/APIError.h"
#include "Core/RequestPath.h"
#include "Core/Services/AccountServices.h"
#include "Models/Lenient.h"

#include <QJsonObject>
#include <QPointer>

#include <algorithm>

using namespace Qt::StringLiterals;

QList<std::pair<QString, int>> CardOnlyDelayModel::presets()
{
    return {{u"关闭"_s, 0}, {u"1小时"_s, 1}, {u"6小时"_s, 6}, {u"12小时"_s, 12}, {u"24小时"_s, 24}, {u"72小时"_s, 72}};
}

CardOnlyDelayModel::CardOnlyDelayModel(QString accountId, int hours, QObject *parent)
    : AccountSettingsPageModel(std::move(accountId), false, parent)
    , m_hours(hours)
{
}

QString CardOnlyDelayModel::summary() const
{
    // 0 means the order is never delivered on its own.
    if (m_hours == 0)
        return u"不自动发货（需手动确认发货）"_s;
    return u"发券 "_s + QString::number(m_hours) + u" 小时后自动无物流发货"_s;
}

void CardOnlyDelayModel::choose(int hours)
{
    m_hours = hours;
    // A quick choice clears the custom text, so the field no longer shows a number other than the
    // hours chosen.
    m_custom.clear();
    Q_EMIT changed();
}

void CardOnlyDelayModel::setCustom(const QString &text)
{
    if (m_custom == text)
        return;
    m_custom = text;
    // Examples: "1000" sets 720, "-5" sets 0, "abc" leaves the hours as they were. The clamp also
    // keeps the int cast in range.
    if (const std::optional<qint64> value = Lenient::parseStrictInt(text))
        m_hours = int(std::clamp<qint64>(*value, 0, kMaxHours));
    Q_EMIT changed();
}

QCoro::Task<void> CardOnlyDelayModel::save()
{
    // canSave() from the base class gates the save, so a disabled or running save sends nothing.
    if (!canSave())
        co_return;
    QPointer<CardOnlyDelayModel> self(this);
    setSaving(true);
    const int hours = m_hours;
    const QString id = accountId();
    std::optional<QString> failure;
    try {
        co_await API::saveCardOnlyDelay(id, hours);
    } catch (const APIError &e) {
        failure = e.message;
    }
    if (!self)
        co_return;
    // A failure raises an alert and re-enables saving; the hours stay as edited.
    if (failure) {
        self->raise(u"保存失败"_s, *failure);
        self->setSaving(false);
        co_return;
    }
    Q_EMIT self->saved(hours);
    // The check is repeated because a receiver of saved() may destroy the model.
    if (self)
        self->setSaving(false);
}
