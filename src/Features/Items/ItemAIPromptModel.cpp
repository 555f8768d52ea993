/*
 * Loads and saves one item's AI prompt through the base page model's load and save steps, and
 * keeps the edited text in m_prompt.
 */
#include "Features/Items/ItemAIPromptModel.h"

#include "Core/APIError.h"
#include "Core/Services/ShopItemServices.h"

#include <QPointer>

#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

ItemAIPromptModel::ItemAIPromptModel(ShopItem item, SavedAction onSaved, QObject *parent)
    : AccountSettingsPageModel(item.id(), true, parent)
    , m_item(std::move(item))
    , m_onSaved(std::move(onSaved))
{
}

void ItemAIPromptModel::setPrompt(const QString &prompt)
{
    if (m_prompt == prompt)
        return;
    m_prompt = prompt;
    Q_EMIT changed();
}

QCoro::Task<void> ItemAIPromptModel::load()
{
    const int generation = beginLoad();
    QCoro::Task<QString> request = API::itemAIPrompt(m_item.cookieId, m_item.itemId);
    // The generation from beginLoad goes to finishLoad together with the request; apply only
    // stores the text and emits nothing itself.
    const auto apply = [this](QString prompt) { m_prompt = std::move(prompt); };
    co_await finishLoad(generation, std::move(request), apply);
}

QCoro::Task<void> ItemAIPromptModel::save()
{
    if (!beginSave())
        co_return;
    // The text, the callback and the guard are copied before the await, because the model may be
    // deleted while the request runs.
    const QString sent = m_prompt;
    const SavedAction onSaved = m_onSaved;
    const QPointer<ItemAIPromptModel> self(this);
    std::optional<QString> failure;
    try {
        QCoro::Task<void> request = API::saveItemAIPrompt(m_item.cookieId, m_item.itemId, sent);
        co_await std::move(request);
    } catch (const APIError &e) {
        failure = e.message;
    }
    // This runs before the self check, so the caller learns of a successful save even after the
    // page closed; a prompt made only of spaces counts as no prompt.
    if (!failure && onSaved)
        onSaved(!sent.trimmed().isEmpty());
    if (!self)
        co_return;
    // An empty server message falls back to the title text.
    if (failure)
        raise(u"保存失败"_s, failure->isEmpty() ? u"保存失败"_s : *failure, ResultAlert::Outcome::Failed);
    else
        raise(u"已保存"_s, u"AI 提示词已保存"_s, ResultAlert::Outcome::Saved);
    setSaving(false);
}

#include "moc_ItemAIPromptModel.cpp"
