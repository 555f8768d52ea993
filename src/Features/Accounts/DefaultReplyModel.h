#pragma once

#include "Core/Services/AutomationServices.h"
#include "Features/Accounts/ImageSettingsPageModel.h"

#include <QString>

#include <QCoroTask>

#include <optional>

// One account's default reply (sent when no keyword matches and AI reply is
// off): fixed text with an optional picture, or text fetched from the
// operator's own address. Loaded once into a working copy and saved whole;
// every field is sent whatever the type, so switching the type back and
// forth loses nothing.
class DefaultReplyModel : public ImageSettingsPageModel
{
    Q_OBJECT

public:
    explicit DefaultReplyModel(QString accountId, QObject *parent = nullptr);

    API::DefaultReplyConfig config() const { return m_cfg; }
    void setConfig(const API::DefaultReplyConfig &cfg);
    QString image() const override { return m_cfg.image; }
    void setImage(const QString &path) override;
    bool isApi() const { return m_cfg.type == QLatin1String("api"); }

    // The (title, message) that refuses a save, or nothing.
    static std::optional<Alert> validate(const API::DefaultReplyConfig &cfg);

    // Neither throws; outcomes end in alert().
    QCoro::Task<void> load() override;
    QCoro::Task<void> save() override;

private:
    API::DefaultReplyConfig m_cfg;
};
