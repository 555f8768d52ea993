#pragma once

#include "Core/AccountSettingsPageModel.h"

#include <QList>
#include <QString>

#include <QCoroTask>

#include <utility>

// How many hours after sending the card codes the server confirms a
// card-only order as delivered without logistics (0 = never). The page
// loads nothing: it starts from the hours its caller passes in.
class CardOnlyDelayModel : public AccountSettingsPageModel
{
    Q_OBJECT

public:
    static constexpr int kMaxHours = 720;

    // (label, hours) of the quick choices, in order.
    static QList<std::pair<QString, int>> presets();

    CardOnlyDelayModel(QString accountId, int hours, QObject *parent = nullptr);

    int hours() const { return m_hours; }
    QString custom() const { return m_custom; }
    // "发券 N 小时后自动无物流发货", or "不自动发货（需手动确认发货）" for 0.
    QString summary() const;

    // A quick choice: sets the hours and empties the custom field.
    void choose(int hours);
    // The custom field as typed: a whole number (optional sign) sets the
    // hours clamped to 0…720, anything else leaves them; the text itself is
    // kept as typed.
    void setCustom(const QString &text);

    // Sends the hours; on success emits saved(). Never throws.
    QCoro::Task<void> save() override;

Q_SIGNALS:
    void saved(int hours);

private:
    int m_hours;
    QString m_custom;
};
