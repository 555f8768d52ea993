#pragma once

#include "Core/Services/AccountSettingsServices.h"
#include "Core/AccountSettingsPageModel.h"

#include <QList>
#include <QString>

#include <QCoroTask>

#include <optional>
#include <utility>

// One account's outbound proxy: loaded once, edited as text, saved whole.
// The password is held only here and in the page's password field; it is
// sent to the server and never written anywhere else.
class ProxySettingsModel : public AccountSettingsPageModel
{
    Q_OBJECT

public:
    // (value, label) in the order offered.
    static QList<std::pair<QString, QString>> types();

    explicit ProxySettingsModel(QString accountId, QObject *parent = nullptr);

    API::ProxyConfig config() const { return m_cfg; }
    void setType(const QString &type);
    void setHost(const QString &host);
    void setPort(const QString &port);
    void setUser(const QString &user);
    void setPass(const QString &pass);
    // The address, port, user and password rows show for every type but "none".
    bool showsServerRows() const { return m_cfg.type != QLatin1String("none"); }

    // Neither throws; outcomes end in alert().
    QCoro::Task<void> load() override;
    QCoro::Task<void> save() override;

    // The hint that refuses a save, or nothing when the values may be sent.
    static std::optional<QString> validate(const API::ProxyConfig &cfg);
    // The port as the server takes it: an optional sign and digits, nothing
    // around them, from 1 to 65535.
    static std::optional<int> port(const QString &text);

private:
    void update(QString API::ProxyConfig::*field, const QString &value);

    API::ProxyConfig m_cfg;
};
