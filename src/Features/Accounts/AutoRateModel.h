#pragma once

#include "Core/Services/AutomationServices.h"
#include "Core/AccountSettingsPageModel.h"

#include <QString>

#include <QCoroTask>

#include <optional>

// Whether one account rates its buyers by itself, and with what text: fixed,
// or the whole answer of the operator's own address. Loaded once into a
// working copy and saved whole; both the text and the address are sent
// whatever the source.
class AutoRateModel : public AccountSettingsPageModel
{
    Q_OBJECT

public:
    static constexpr int kTextLimit = 200;

    explicit AutoRateModel(QString accountId, QObject *parent = nullptr);

    API::AutoRateConfig config() const { return m_cfg; }
    void setConfig(const API::AutoRateConfig &cfg);
    bool isApi() const { return m_cfg.type == QLatin1String("api"); }
    // The text or the address is required exactly while rating is on.
    bool sourceRequired() const { return m_cfg.enabled; }

    // The (title, message) that refuses a save, or nothing. A configuration
    // that is switched off is never refused.
    static std::optional<Alert> validate(const API::AutoRateConfig &cfg);

    // Neither throws; outcomes end in alert().
    QCoro::Task<void> load() override;
    QCoro::Task<void> save() override;

private:
    API::AutoRateConfig m_cfg;
};
