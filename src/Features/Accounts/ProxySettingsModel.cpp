/*
 * Keeps one account's proxy settings as an API::ProxyConfig working copy. Each setter writes one
 * text field through update, and validate and port check the fields before a save. load and save
 * hand their requests to the base page's beginLoad/finishLoad and beginSave/finishSave steps.
 */
#include "Features/Accounts/ProxySettingsModel.h"

#include "Core/APIError.h"
#include "Models/Lenient.h"
#include "Models/Blanks.h"

using namespace Qt::StringLiterals;

QList<std::pair<QString, QString>> ProxySettingsModel::types()
{
    return {{u"none"_s, u"不使用代理"_s}, {u"http"_s, u"HTTP"_s}, {u"https"_s, u"HTTPS"_s}, {u"socks5"_s, u"SOCKS5"_s}};
}

ProxySettingsModel::ProxySettingsModel(QString accountId, QObject *parent)
    : AccountSettingsPageModel(std::move(accountId), true, parent)
{
}

// A pointer to member lets all five setters share one path; an unchanged value emits nothing.
void ProxySettingsModel::update(QString API::ProxyConfig::*field, const QString &value)
{
    if (m_cfg.*field == value)
        return;
    m_cfg.*field = value;
    Q_EMIT changed();
}

void ProxySettingsModel::setType(const QString &type) { update(&API::ProxyConfig::type, type); }
void ProxySettingsModel::setHost(const QString &host) { update(&API::ProxyConfig::host, host); }
void ProxySettingsModel::setPort(const QString &port) { update(&API::ProxyConfig::port, port); }
void ProxySettingsModel::setUser(const QString &user) { update(&API::ProxyConfig::user, user); }
void ProxySettingsModel::setPass(const QString &pass) { update(&API::ProxyConfig::pass, pass); }

std::optional<int> ProxySettingsModel::port(const QString &text)
{
    const std::optional<qint64> number = Lenient::parseStrictInt(text);
    // Example: "8080" gives 8080, while "0", "65536" or any text Lenient::parseStrictInt refuses
    // gives nothing.
    if (!number || *number < 1 || *number > 65535)
        return std::nullopt;
    return int(*number);
}

std::optional<QString> ProxySettingsModel::validate(const API::ProxyConfig &cfg)
{
    // The type "none" skips every check, so a leftover host or port never blocks the save.
    if (cfg.type == "none"_L1)
        return std::nullopt;
    // The host is checked first, so an empty host together with a bad port shows only the address
    // hint.
    if (Blanks::trimmed(cfg.host).isEmpty())
        return u"请输入代理地址"_s;
    if (!port(cfg.port))
        return u"请输入有效的代理端口"_s;
    return std::nullopt;
}

QCoro::Task<void> ProxySettingsModel::load()
{
    const int generation = beginLoad();
    QCoro::Task<API::ProxyConfig> request = API::proxyConfig(accountId());
    const auto apply = [this](API::ProxyConfig cfg) {
        m_cfg = std::move(cfg);
    };
    co_await finishLoad(generation, std::move(request), apply);
}

QCoro::Task<void> ProxySettingsModel::save()
{
    std::optional<Alert> refusal;
    // The refusal is not shown here; it goes to beginSave, which decides whether the save goes
    // ahead.
    if (const std::optional<QString> hint = validate(m_cfg))
        refusal = Alert(u"提示"_s, *hint);
    if (!beginSave(refusal))
        co_return;
    // The trimmed host replaces the working copy, and changed lets the field show it before the
    // request is sent.
    m_cfg.host = Blanks::trimmed(m_cfg.host);
    Q_EMIT changed();
    const QString id = accountId();
    const API::ProxyConfig sent = m_cfg;
    QCoro::Task<void> request = API::saveProxyConfig(id, sent);
    co_await finishSave(std::move(request), u"代理配置已保存"_s);
}
