#pragma once

#include "Core/Services/WebhookServices.h"
#include "Core/AccountSettingsPageModel.h"

#include <QCoroTask>

// The refund notification of one delivery card: loaded when its page is first
// shown (a card without one starts from the defaults), saved whole, tested
// and deleted. Save waits for a successful load, so a failed load never lets
// the defaults overwrite the stored configuration.
class RefundWebhookModel : public AccountSettingsPageModel
{
    Q_OBJECT

public:
    RefundWebhookModel(qint64 cardId, QString cardName, QObject *parent = nullptr);

    qint64 cardId() const { return m_cardId; }
    QString cardName() const { return m_cardName; }
    const API::RefundWebhook &config() const { return m_cfg; }
    void setConfig(const API::RefundWebhook &cfg);
    // A stored configuration (it has an id): test and delete apply.
    bool isStored() const { return m_cfg.id.has_value(); }
    bool isTesting() const { return m_testing; }

    // None of these throws; outcomes end in alert().
    QCoro::Task<void> load();
    // Refuses headers that are not a JSON object ("请求头格式错误") before an
    // empty address ("请填写地址"); sends nothing then.
    QCoro::Task<void> save();
    QCoro::Task<void> test();
    QCoro::Task<void> remove();

    // The headers text as the object to send; none when it is not one.
    static std::optional<QJsonObject> parseHeaders(const QString &text);

private:
    qint64 m_cardId;
    QString m_cardName;
    API::RefundWebhook m_cfg;
    bool m_testing = false;
};
