#pragma once

#include "Core/AccountSettingsPageModel.h"

#include <QString>

#include <QCoroTask>

#include <optional>

// One account's refund-cancel endpoint: a switch, the request address and a
// time-out in seconds, loaded once and saved whole.
class RefundCancelModel : public AccountSettingsPageModel
{
    Q_OBJECT

public:
    explicit RefundCancelModel(QString accountId, QObject *parent = nullptr);

    bool isEnabled() const { return m_enabled; }
    QString url() const { return m_url; }
    QString timeout() const { return m_timeout; }

    // Turning the switch on needs an address first: without one the alert
    // "请先填写请求 URL，再开启" is raised, the switch stays off and false is
    // returned.
    bool setEnabled(bool on);
    // An address that becomes blank turns the switch off.
    void setUrl(const QString &url);
    void setTimeout(const QString &timeout);

    // Neither throws; outcomes end in alert().
    QCoro::Task<void> load() override;
    QCoro::Task<void> save() override;

    // The time-out as typed: an optional sign and digits, 1 or more.
    static std::optional<qint64> parseTimeout(const QString &text);

private:
    bool m_enabled = false;
    QString m_url;
    QString m_timeout = QStringLiteral("60");
};
