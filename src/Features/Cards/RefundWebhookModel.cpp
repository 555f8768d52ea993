/*
 * Edits one card's refund webhook configuration on top of AccountSettingsPageModel. load and save
 * go through that base's beginLoad/finishLoad and beginSave/finishSave, while test and remove run
 * their own request and report through raise. m_cfg is the single configuration shown and edited;
 * its id, present only once stored, gates test and remove.
 */
#include "Features/Cards/RefundWebhookModel.h"

#include "Core/APIError.h"
#include "Features/Cards/CardFormRules.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QPointer>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

// The save's answer carries the server's message, which the page does not show.
QCoro::Task<void> withoutMessage(QCoro::Task<QString> request)
{
    // The message is awaited and dropped; an exception from the request passes on to the caller.
    co_await std::move(request);
}

} // namespace

RefundWebhookModel::RefundWebhookModel(qint64 cardId, QString cardName, QObject *parent)
    : AccountSettingsPageModel(QString::number(cardId), true, parent)
    , m_cardId(cardId)
    , m_cardName(std::move(cardName))
{
}

void RefundWebhookModel::setConfig(const API::RefundWebhook &cfg)
{
    // An equal configuration emits nothing.
    if (m_cfg == cfg)
        return;
    m_cfg = cfg;
    Q_EMIT changed();
}

std::optional<QJsonObject> RefundWebhookModel::parseHeaders(const QString &text)
{
    const QString trimmed = CardFormRules::trimWhite(text);
    // Blank headers mean an empty object, not an error.
    if (trimmed.isEmpty())
        return QJsonObject();
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(trimmed.toUtf8(), &error);
    // Valid JSON that is not an object, such as an array, is refused like a syntax error.
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return doc.object();
}

QCoro::Task<void> RefundWebhookModel::load()
{
    // The generation from beginLoad is handed to finishLoad together with the request and the
    // apply step.
    const int generation = beginLoad();
    QCoro::Task<std::optional<API::RefundWebhook>> request = API::cardWebhook(m_cardId);
    const auto apply = [this](std::optional<API::RefundWebhook> stored) {
        // A card without a configuration keeps the defaults.
        m_cfg = stored.value_or(API::RefundWebhook());
    };
    co_await finishLoad(generation, std::move(request), apply);
}

QCoro::Task<void> RefundWebhookModel::save()
{
    if (!canSave())
        co_return;
    // Headers are checked first, so a text that is malformed and also lacks an address gets the
    // headers alert.
    const std::optional<QJsonObject> headers = parseHeaders(m_cfg.headers);
    std::optional<Alert> refused;
    if (!headers)
        refused = Alert{u"请求头格式错误"_s, u"请求头必须是 JSON 对象，例如 {\"X-Token\":\"xxx\"}"_s};
    else if (CardFormRules::trimSpaces(m_cfg.url).isEmpty())
        refused = Alert{u"请填写地址"_s, u"请填写 Webhook 地址"_s};
    // beginSave is handed the refusal, if any, and decides whether the save proceeds.
    if (!beginSave(refused))
        co_return;
    QCoro::Task<QString> request = API::saveCardWebhook(m_cardId, m_cfg, *headers, m_cardName);
    QCoro::Task<void> saved = withoutMessage(std::move(request));
    co_await finishSave(std::move(saved), u"退款通知配置已保存"_s);
}

QCoro::Task<void> RefundWebhookModel::test()
{
    // Nothing is tested before the configuration is stored, and a test started while one runs is
    // ignored.
    if (!m_cfg.id || m_testing)
        co_return;
    QPointer<RefundWebhookModel> self(this);
    m_testing = true;
    Q_EMIT changed();
    std::optional<QString> message;
    QString failure;
    try {
        QCoro::Task<QString> request = API::testWebhook(*m_cfg.id);
        message = co_await std::move(request);
    } catch (const APIError &e) {
        failure = e.message;
    }
    // If the model was destroyed while waiting, no member is touched, m_testing included.
    if (!self)
        co_return;
    m_testing = false;
    // A successful test shows the text the server returned.
    if (message)
        raise(u"测试已发送"_s, *message);
    else
        raise(u"测试失败"_s, failure, ResultAlert::Outcome::Failed);
}

QCoro::Task<void> RefundWebhookModel::remove()
{
    if (!m_cfg.id)
        co_return;
    QPointer<RefundWebhookModel> self(this);
    std::optional<QString> failure;
    try {
        QCoro::Task<void> request = API::deleteWebhook(*m_cfg.id);
        co_await std::move(request);
    } catch (const APIError &e) {
        failure = e.message;
    }
    if (!self)
        co_return;
    // On failure the alert carries the server's message; the configuration held here is left as it
    // is either way.
    if (failure)
        raise(u"删除失败"_s, *failure, ResultAlert::Outcome::Failed);
    else
        raise(u"已删除"_s, u"退款通知配置已删除"_s, ResultAlert::Outcome::Saved);
}
