#include "Features/Accounts/DefaultReplyModel.h"

#include "Core/APIError.h"
#include "Features/Accounts/SettingsText.h"

#include <QPointer>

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
    API::DefaultReplyConfig cfg = m_cfg;
    cfg.image = path;
    setConfig(cfg);
}

std::optional<AccountSettingsPageModel::Alert> DefaultReplyModel::validate(const API::DefaultReplyConfig &cfg)
{
    // Whether or not the reply is switched on: an "api" reply needs its address.
    if (cfg.type == "api"_L1 && SettingsText::trimBlanks(cfg.apiUrl).isEmpty())
        return Alert{u"请输入 API 地址"_s, u"API 类型需要填写接口地址"_s};
    return std::nullopt;
}

QCoro::Task<void> DefaultReplyModel::load()
{
    QPointer<DefaultReplyModel> self(this);
    const int generation = beginLoad();
    const QString id = accountId();
    try {
        const API::DefaultReplyConfig cfg = co_await API::defaultReply(id);
        if (!self || !self->isCurrentLoad(generation))
            co_return;
        self->m_cfg = cfg;
        self->loadSucceeded();
    } catch (const APIError &e) {
        if (self && self->isCurrentLoad(generation))
            self->loadFailed(e.message);
    }
}

QCoro::Task<void> DefaultReplyModel::save()
{
    if (!canSave())
        co_return;
    if (const std::optional<Alert> refused = validate(m_cfg)) {
        raise(refused->title, refused->message);
        co_return;
    }
    QPointer<DefaultReplyModel> self(this);
    setSaving(true);
    const QString id = accountId();
    const API::DefaultReplyConfig cfg = m_cfg;
    std::optional<QString> failure;
    try {
        co_await API::saveDefaultReply(id, cfg);
    } catch (const APIError &e) {
        failure = e.message;
    }
    if (!self)
        co_return;
    if (failure)
        self->raise(u"保存失败"_s, *failure);
    else
        self->raise(u"已保存"_s, u"默认回复已保存"_s);
    self->setSaving(false);
}
