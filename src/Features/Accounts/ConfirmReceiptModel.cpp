#include "Features/Accounts/ConfirmReceiptModel.h"

#include "Core/APIError.h"

#include <QPointer>

#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

ConfirmReceiptModel::ConfirmReceiptModel(QString accountId, QObject *parent)
    : ImageSettingsPageModel(std::move(accountId), &API::uploadConfirmReceiptImage, parent)
{
}

void ConfirmReceiptModel::setConfig(const API::ConfirmReceiptConfig &cfg)
{
    if (m_cfg == cfg)
        return;
    m_cfg = cfg;
    Q_EMIT changed();
}

void ConfirmReceiptModel::setImage(const QString &path)
{
    API::ConfirmReceiptConfig cfg = m_cfg;
    cfg.image = path;
    setConfig(cfg);
}

QCoro::Task<void> ConfirmReceiptModel::load()
{
    QPointer<ConfirmReceiptModel> self(this);
    const int generation = beginLoad();
    const QString id = accountId();
    try {
        const API::ConfirmReceiptConfig cfg = co_await API::confirmReceipt(id);
        if (!self || !self->isCurrentLoad(generation))
            co_return;
        self->m_cfg = cfg;
        self->loadSucceeded();
    } catch (const APIError &e) {
        if (self && self->isCurrentLoad(generation))
            self->loadFailed(e.message);
    }
}

QCoro::Task<void> ConfirmReceiptModel::save()
{
    if (!canSave())
        co_return;
    QPointer<ConfirmReceiptModel> self(this);
    setSaving(true);
    const QString id = accountId();
    const API::ConfirmReceiptConfig cfg = m_cfg;
    std::optional<QString> failure;
    try {
        co_await API::saveConfirmReceipt(id, cfg);
    } catch (const APIError &e) {
        failure = e.message;
    }
    if (!self)
        co_return;
    if (failure)
        self->raise(u"保存失败"_s, *failure);
    else
        self->raise(u"已保存"_s, u"确认收货消息已保存"_s);
    self->setSaving(false);
}
