/*
 * Backs the delivery-card form. An edit starts in Loading and needs reload() to fetch the card,
 * which sets m_pristine and m_storedData. A new card or a copy starts Loaded. setCard() records
 * edits, and save() validates, sends a snapshot, then awaits the onSaved hook before emitting
 * saved(). Generation counters and QPointer guards drop answers that arrive after a newer reload
 * or after the model is gone.
 */
#include "Features/Cards/CardFormModel.h"

#include "Core/APIError.h"
#include "Core/Services/CardServices.h"
#include "Features/Cards/CardFormRules.h"

#include <QPointer>

#include <utility>

CardFormModel::CardFormModel(std::optional<Card> card, QObject *parent)
    : QObject(parent)
    , m_card(card ? *card : Card::blank())
    , m_loadState(card ? LoadState::Loading : LoadState::Loaded)
{
    if (card)
        m_cardId = card->id;
    m_storedData = m_card.dataContent;
    m_remaining = m_card.remaining();
    m_pristine = m_card;
}

CardFormModel *CardFormModel::copying(const Card &card, QObject *parent)
{
    // The model is built without a card, so it has no id and a save creates a new card.
    auto *model = new CardFormModel(std::nullopt, parent);
    Card copy = card;
    copy.name.clear();
    copy.deliveryCount = 0;
    model->m_card = copy;
    model->m_pristine = copy;
    model->m_storedData = copy.dataContent;
    model->m_remaining = copy.remaining();
    return model;
}

void CardFormModel::setCard(const Card &card)
{
    if (m_card == card)
        return;
    // The stock figure is recounted only when the batch text itself changes.
    const bool dataChanged = m_card.dataContent != card.dataContent;
    m_card = card;
    if (dataChanged)
        m_remaining = m_card.remaining();
    Q_EMIT changed();
}

QCoro::Task<void> CardFormModel::reload()
{
    if (!m_cardId)
        co_return;
    // A newer reload advances the generation, so an older answer landing later is ignored.
    const int generation = ++m_loadGeneration;
    m_loadState = LoadState::Loading;
    m_loadError.clear();
    Q_EMIT changed();
    QPointer<CardFormModel> self(this);
    std::optional<Card> answer;
    QString failure;
    try {
        QCoro::Task<Card> request = API::card(*m_cardId);
        answer = co_await std::move(request);
    } catch (const APIError &e) {
        failure = e.message;
    }
    if (!self || generation != m_loadGeneration)
        co_return;
    if (answer) {
        m_card = std::move(*answer);
        m_storedData = m_card.dataContent;
        m_remaining = m_card.remaining();
        m_pristine = m_card;
        m_loadState = LoadState::Loaded;
    } else {
        m_loadState = LoadState::Failed;
        m_loadError = failure;
    }
    Q_EMIT changed();
}

QCoro::Task<bool> CardFormModel::save()
{
    if (!canSave())
        co_return false;
    if (const std::optional<QString> problem = CardFormRules::validate(m_card)) {
        m_error = problem;
        Q_EMIT changed();
        co_return false;
    }
    m_error.reset();
    m_saving = true;
    Q_EMIT changed();

    const bool creating = !m_cardId;
    // A new card always sends its data, while an edit sends the lines only when they differ from
    // what the server holds.
    const bool sendData = creating || m_card.dataContent != m_storedData;
    // The form stays editable while the request is out: what it carried is
    // what the server holds once it answers, not what is typed by then.
    const Card sent = m_card;
    QJsonObject body = CardFormRules::payload(sent, creating, sendData);
    QPointer<CardFormModel> self(this);
    std::optional<QString> failure;
    try {
        QCoro::Task<void> request = API::saveCard(m_cardId, std::move(body));
        co_await std::move(request);
    } catch (const APIError &e) {
        failure = e.message;
    }
    // With the model gone, the result is still reported to the awaiting caller.
    if (!self)
        co_return !failure;
    if (failure) {
        m_error = *failure;
        m_saving = false;
        Q_EMIT changed();
        co_return false;
    }
    if (!creating)
        m_storedData = sent.dataContent;
    m_pristine = sent;
    // The hook's APIError is swallowed, so a failure after the save still counts as a saved card.
    if (m_onSaved) {
        try {
            QCoro::Task<void> after = m_onSaved();
            co_await std::move(after);
        } catch (const APIError &) {
            // what the opener does after a save is its own business
        }
        if (!self)
            co_return true;
    }
    Q_EMIT saved();
    // A slot on saved() may destroy the model, so members are touched only if it still exists.
    if (!self)
        co_return true;
    m_saving = false;
    Q_EMIT changed();
    co_return true;
}
