#pragma once

#include "Core/Services/AutomationServices.h"
#include "Features/Accounts/ImageSettingsPageModel.h"

#include <QString>

#include <QCoroTask>

// The message one account sends when a buyer confirms receipt: a text, a
// picture or both. Nothing is checked on save: an empty message, or a text
// over the counter's 500 characters, is saved as it stands.
class ConfirmReceiptModel : public ImageSettingsPageModel
{
    Q_OBJECT

public:
    static constexpr int kTextLimit = 500;

    explicit ConfirmReceiptModel(QString accountId, QObject *parent = nullptr);

    API::ConfirmReceiptConfig config() const { return m_cfg; }
    void setConfig(const API::ConfirmReceiptConfig &cfg);
    QString image() const override { return m_cfg.image; }
    void setImage(const QString &path) override;

    // Neither throws; outcomes end in alert().
    QCoro::Task<void> load() override;
    QCoro::Task<void> save() override;

private:
    API::ConfirmReceiptConfig m_cfg;
};
