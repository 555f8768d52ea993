/*
 * Edits the message one account sends when a buyer confirms receipt, held as one
 * API::ConfirmReceiptConfig working copy. The image page base uploads pictures through the
 * function given in the constructor. load() and save() go through the base load and save helpers.
 */
#include "Features/Accounts/ConfirmReceiptModel.h"

#include "Core/APIError.h"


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
    // The picture path goes through setConfig, so an unchanged path emits nothing.
    API::ConfirmReceiptConfig cfg = m_cfg;
    cfg.image = path;
    setConfig(cfg);
}

QCoro::Task<void> ConfirmReceiptModel::load()
{
    const int generation = beginLoad();
    QCoro::Task<API::ConfirmReceiptConfig> request = API::confirmReceipt(accountId());
    const auto apply = [this](API::ConfirmReceiptConfig cfg) {
        m_cfg = std::move(cfg);
    };
    co_await finishLoad(generation, std::move(request), apply);
}

QCoro::Task<void> ConfirmReceiptModel::save()
{
    // beginSave is given no refusal, so nothing the user entered can block this save.
    if (!beginSave())
        co_return;
    const QString id = accountId();
    const API::ConfirmReceiptConfig cfg = m_cfg;
    QCoro::Task<void> request = API::saveConfirmReceipt(id, cfg);
    co_await finishSave(std::move(request), u"确认收货消息已保存"_s);
}
