/*
 * Edits whether one account rates its buyers by itself, kept as one API::AutoRateConfig working
 * copy. load() replaces the copy through finishLoad() and the base load generation. save()
 * validates the copy and sends it whole through finishSave().
 */
#include "Features/Accounts/AutoRateModel.h"

#include "Core/APIError.h"
#include "Models/Blanks.h"


#include <utility>

using namespace Qt::StringLiterals;

AutoRateModel::AutoRateModel(QString accountId, QObject *parent)
    : AccountSettingsPageModel(std::move(accountId), true, parent)
{
}

void AutoRateModel::setConfig(const API::AutoRateConfig &cfg)
{
    // An identical config emits no changed().
    if (m_cfg == cfg)
        return;
    m_cfg = cfg;
    Q_EMIT changed();
}

std::optional<AccountSettingsPageModel::Alert> AutoRateModel::validate(const API::AutoRateConfig &cfg)
{
    // A rating that is switched off is never refused, whatever its source fields hold. Types other
    // than "text" and "api" pass unchecked.
    if (!cfg.enabled)
        return std::nullopt;
    if (cfg.type == "text"_L1 && Blanks::trimmedWithBreaks(cfg.text).isEmpty())
        return Alert{u"请填写评价内容"_s, u"固定文字来源需要填写评价内容"_s};
    if (cfg.type == "api"_L1 && Blanks::trimmed(cfg.apiUrl).isEmpty())
        return Alert{u"请填写 API 地址"_s, u"API 来源需要填写接口地址"_s};
    return std::nullopt;
}

QCoro::Task<void> AutoRateModel::load()
{
    const int generation = beginLoad();
    QCoro::Task<API::AutoRateConfig> request = API::autoRate(accountId());
    // finishLoad applies the answer through this lambda, and only then does the working copy
    // change.
    const auto apply = [this](API::AutoRateConfig cfg) {
        m_cfg = std::move(cfg);
    };
    co_await finishLoad(generation, std::move(request), apply);
}

QCoro::Task<void> AutoRateModel::save()
{
    if (!beginSave(validate(m_cfg)))
        co_return;
    const QString id = accountId();
    const API::AutoRateConfig cfg = m_cfg;
    QCoro::Task<void> request = API::saveAutoRate(id, cfg);
    co_await finishSave(std::move(request), u"自动评价配置已保存"_s);
}
