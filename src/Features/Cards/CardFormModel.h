#pragma once

#include "Models/Card.h"

#include <QObject>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <optional>

// The state of the delivery-card form: a new card, a copy, or an edit of a
// saved card. `cardId` alone decides between creating (POST, "enabled" sent)
// and editing (PUT to that id).
//
// An edit form shows nothing editable until the card has been read again from
// the server: a failed read leaves the form failed, with a retry, and Save
// waits for the card, so the list row's possibly stale values are never
// saved over the server's.
class CardFormModel : public QObject
{
    Q_OBJECT

public:
    enum class LoadState { Loading, Failed, Loaded };
    // Awaited after every successful save, before the form closes.
    using OnSaved = std::function<QCoro::Task<void>()>;

    // Without a card: a new card (Card::blank()). With one: an edit of it.
    explicit CardFormModel(std::optional<Card> card, QObject *parent = nullptr);
    // A new card with the settings of `card`, an empty name and no deliveries.
    static CardFormModel *copying(const Card &card, QObject *parent = nullptr);

    std::optional<qint64> cardId() const { return m_cardId; }
    bool isEditing() const { return m_cardId.has_value(); }
    const Card &card() const { return m_card; }
    void setCard(const Card &card);
    // The stock figure of the batch-data text being edited, counted per change.
    qint64 remaining() const { return m_remaining; }

    LoadState loadState() const { return m_loadState; }
    bool isLoading() const { return m_loadState == LoadState::Loading; }
    QString loadError() const { return m_loadError; }
    bool isSaving() const { return m_saving; }
    // The page's error line (validation or a failed save).
    std::optional<QString> error() const { return m_error; }
    bool canSave() const { return m_loadState == LoadState::Loaded && !m_saving; }
    // Whether the form differs from the card as it was read or last saved.
    bool hasEdits() const { return m_loadState == LoadState::Loaded && m_card != m_pristine; }

    void setOnSaved(OnSaved onSaved) { m_onSaved = std::move(onSaved); }

    // Reads the edited card again; nothing for a new card.
    QCoro::Task<void> reload();
    // Validates, sends, then awaits onSaved; true when the card was saved.
    QCoro::Task<bool> save();

Q_SIGNALS:
    void changed();
    // A save succeeded and onSaved has run; the page closes unless embedded.
    void saved();

private:
    std::optional<qint64> m_cardId;
    Card m_card;
    // The card as read or saved last: what an edit is measured against.
    Card m_pristine;
    // The batch data as the server holds it; an edit sends the lines only
    // when they differ from it.
    QString m_storedData;
    qint64 m_remaining = 0;
    LoadState m_loadState;
    QString m_loadError;
    bool m_saving = false;
    std::optional<QString> m_error;
    OnSaved m_onSaved;
    int m_loadGeneration = 0;
};
