/*
 * Edits one account's deliver-after-agreement settings: a switch, a buyer message and a pickup
 * URL. load() reads the settings into the three fields through the base class's load generation,
 * then fetches a pickup suggestion once per model. useSuggestion() copies that suggestion's URL
 * into the field. save() checks the URL, trims the text, and hands the request to the base class's
 * finishSave().
 */
#include "Features/Accounts/AgreeDeliverModel.h"

#include "Core/APIError.h"
#include "Features/Accounts/SettingsText.h"
#include "Models/Blanks.h"

#include <QPointer>

using namespace Qt::StringLiterals;

AgreeDeliverModel::AgreeDeliverModel(QString accountId, QObject *parent)
    : AccountSettingsPageModel(std::move(accountId), true, parent)
{
}

void AgreeDeliverModel::setEnabled(bool on)
{
    // Each setter emits changed() only when the value really differs.
    if (m_enabled == on)
        return;
    m_enabled = on;
    Q_EMIT changed();
}

void AgreeDeliverModel::setMessage(const QString &message)
{
    if (m_message == message)
        return;
    m_message = message;
    Q_EMIT changed();
}

void AgreeDeliverModel::setUrl(const QString &url)
{
    if (m_url == url)
        return;
    m_url = url;
    Q_EMIT changed();
}

void AgreeDeliverModel::useSuggestion()
{
    if (offersSuggestion())
        setUrl(m_suggestion->url);
}

QCoro::Task<void> AgreeDeliverModel::load()
{
    QPointer<AgreeDeliverModel> self(this);
    const int generation = beginLoad();
    const QString id = accountId();
    try {
        const API::AgreeDeliverConfig cfg = co_await API::agreeDeliver(id);
        // An answer for a load that a newer load has replaced, or for a model already destroyed,
        // is dropped.
        if (!self || !self->isCurrentLoad(generation))
            co_return;
        self->m_enabled = cfg.enabled;
        self->m_message = cfg.message;
        self->m_url = cfg.url;
        self->loadSucceeded();
    } catch (const APIError &e) {
        if (!self || !self->isCurrentLoad(generation))
            co_return;
        self->loadFailed(e.message);
    }
    // The suggestion is asked for once per page; a retry after a failed
    // settings load does not ask again when one is already there.
    if (self->m_suggestion)
        co_return;
    try {
        API::PickupSuggestion suggestion = co_await API::pickupSuggestion();
        if (!self)
            co_return;
        // The suggestion is applied even if another load started meanwhile, because it does not
        // depend on the settings.
        self->m_suggestion = std::move(suggestion);
        Q_EMIT self->changed();
    } catch (const APIError &) {
        // No suggestion is offered; nothing to tell the operator.
    }
}

QCoro::Task<void> AgreeDeliverModel::save()
{
    // The URL is checked in its trimmed form and sent that way.
    const QString url = Blanks::trimmed(m_url);
    std::optional<Alert> refusal;
    if (m_enabled && url.isEmpty())
        refusal = Alert(u"提示"_s, u"开启时提货 URL 不能为空"_s);
    else if (!url.isEmpty() && !SettingsText::isWebAddress(url))
        refusal = Alert(u"提示"_s, u"提货 URL 必须以 http:// 或 https:// 开头"_s);
    // beginSave receives the refusal, if any, and returns false to stop the save.
    if (!beginSave(refusal))
        co_return;
    const QString id = accountId();
    const bool enabled = m_enabled;
    // Values are copied before the await, so later edits do not change the request.
    const QString message = Blanks::trimmedWithBreaks(m_message);
    QCoro::Task<void> request = API::saveAgreeDeliver(id, enabled, message, url);
    co_await finishSave(std::move(request), u"同意后发货配置已保存"_s);
}
