/*
 * Edits one account's default reply, held as one API::DefaultReplyConfig working copy, and uploads
 * pictures through the function passed to the image page base. load() replaces the copy through
 * finishLoad(). save() validates the copy and sends it whole.
 */
#include "Features/Accounts/DefaultReplyModel.h"

#include "Core/APIError.h"
#include "Models/Blanks.h"


#include <utility>

using namespace Qt::StringLiterals;

DefaultReplyModel::DefaultReplyModel(QString accountId, QObject *parent)
    : ImageSettingsPageModel(std::move(accountId), &API::uploadDefaultReplyImage, parent)
{
}

void DefaultReplyModel::setConfig(const API::DefaultReplyConfig &cfg)
{
    if (m_cfg == cfg)
        return;
    m_cfg = cfg;
    Q_EMIT changed();
}

void DefaultReplyModel::setImage(const QString &path)
{
    // The new path is applied through setConfig, so changed() fires only when it differs.
    API::DefaultReplyConfig cfg = m_cfg;
    cfg.image = path;
    setConfig(cfg);
}

std::optional<AccountSettingsPageModel::Alert> DefaultReplyModel::validate(const API::DefaultReplyConfig &cfg)
{
    // Whether or not the reply is switched on: an "api" reply needs its address.
    if (cfg.type == "api"_L1 && Blanks::trimmed(cfg.apiUrl).isEmpty())
        return Alert{u"请输入 API 地址"_s, u"API 类型需要填写接口地址"_s};
    return std::nullopt;
}

QCoro::Task<void> DefaultReplyModel::load()
{
    const int generation = beginLoad();
    QCoro::Task<API::DefaultReplyConfig> request = API::defaultReply(accountId());
    const auto apply = [this](API::DefaultReplyConfig cfg) {
        m_cfg = std::move(cfg);
    };
    co_await finishLoad(generation, std::move(request), apply);
}

QCoro::Task<void> DefaultReplyModel::save()
{
    // A refusal from validate stops the save in beginSave before any request is made.
    if (!beginSave(validate(m_cfg)))
        co_return;
    const QString id = accountId();
    const API::DefaultReplyConfig cfg = m_cfg;
    QCoro::Task<void> request = API::saveDefaultReply(id, cfg);
    co_await finishSave(std::move(request), u"默认回复已保存"_s);
}
