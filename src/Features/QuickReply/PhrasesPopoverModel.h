#pragma once

#include "Core/CancelToken.h"
#include "Models/ChatSide.h"

#include <QList>
#include <QObject>
#include <QString>

#include <QCoroTask>

#include <memory>
#include <optional>

// The quick-phrase picker's state: all phrases and the server's categories as
// loaded, the selected category chip and the search text, and the phrase
// order changed by dragging. Reorders are saved one after another, each with
// the full id list; a refused one shows its error and reloads the phrases
// from the server, so the list never shows an order the server does not hold
// and never undoes a reorder the server accepted.
class PhrasesPopoverModel : public QObject
{
    Q_OBJECT

public:
    // The key of the chip that selects every phrase.
    static inline const QString kAllKey = QStringLiteral("all");

    explicit PhrasesPopoverModel(QObject *parent = nullptr);
    ~PhrasesPopoverModel() override;

    // Fetches phrases and categories side by side; a failed list stays empty
    // without a message. Never throws.
    QCoro::Task<void> load();

    const QList<QuickPhrase> &phrases() const { return m_phrases; }
    // The server's categories, without those with a negative id.
    const QList<QuickPhraseCategory> &customCategories() const { return m_customCategories; }
    // The built-in categories, then the server's, in the operator's order.
    QList<QuickPhraseCategory> categories() const;

    QString selected() const { return m_selected; }
    void setSelected(const QString &key);
    QString search() const { return m_search; }
    void setSearch(const QString &text);

    bool loading() const { return m_loading; }
    // The last reorder failure, cleared by the next successful reorder.
    std::optional<QString> error() const { return m_error; }
    // A reorder is waiting for the server.
    bool saving() const;

    // The search text without surrounding spaces and tabs is not empty.
    bool searching() const;
    // The phrases of the selected category that match the search, in order.
    QList<QuickPhrase> visible() const;
    // Phrases of a category key ("all": every phrase); search and selection
    // do not change it.
    int count(const QString &key) const;

    // The footer's texts.
    QString hintText() const;
    QString countText() const;
    // The text over an empty list ("" while loading or with visible phrases).
    QString emptyText() const;
    // The empty list offers to add phrases (not while searching).
    bool offersAdd() const { return !m_loading && visible().isEmpty() && !searching(); }

    // The drag payload of a phrase row, and its reading: "phrase:" and a
    // decimal id, else nothing.
    static QString payload(qint64 id);
    static std::optional<qint64> phraseIdFromPayload(const QString &text);

    // A text dropped on the row of `targetId`: a phrase payload starts a move
    // before that row and is accepted (also while searching, when the move
    // changes nothing); anything else is refused.
    bool drop(const QString &text, qint64 targetId);

    // Places the dragged phrase directly before `before` among the visible
    // phrases (first when there is no target or it is not visible); phrases
    // hidden by the category keep their places. Does nothing while searching
    // or for a drop on itself. The call that starts saving finishes once every
    // queued reorder is answered; one made while saving returns at once.
    QCoro::Task<void> move(qint64 draggedId, std::optional<qint64> before);

Q_SIGNALS:
    void changed();

private:
    struct SaveQueue;

    QCoro::Task<void> saveQueued(std::shared_ptr<SaveQueue> queue);
    QCoro::Task<void> reloadAfterFailure(QList<QuickPhrase> fallback);

    QList<QuickPhrase> m_phrases;
    QList<QuickPhraseCategory> m_customCategories;
    QString m_selected = kAllKey;
    QString m_search;
    bool m_loading = true;
    std::optional<QString> m_error;
    CancelToken m_cancel;
    std::shared_ptr<SaveQueue> m_queue;
};
