#pragma once

#include "Features/QuickReply/PhraseListModel.h"

#include <QString>

#include <QCoroTask>

#include <optional>

// The quick-phrase picker's state on top of the shared phrase list: the last
// reorder failure for the footer, the footer's texts and the "phrase:" drag
// payload. Reorders are saved one after another, each with the full id list;
// a refused one shows its error and reloads the phrases from the server.
class PhrasesPopoverModel : public PhraseListModel
{
    Q_OBJECT

public:
    explicit PhrasesPopoverModel(QObject *parent = nullptr);
    ~PhrasesPopoverModel() override;

    // Fetches phrases and categories side by side; a failed list stays empty
    // without a message. Never throws.
    QCoro::Task<void> load();

    // The last reorder failure, cleared by the next successful reorder.
    std::optional<QString> error() const { return m_error; }

    // The footer's texts.
    QString hintText() const;
    QString countText() const;
    // The text over an empty list ("" while loading or with visible phrases).
    QString emptyText() const;
    // The empty list offers to add phrases (not while searching).
    bool offersAdd() const { return !loading() && visible().isEmpty() && !searching(); }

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

protected:
    void reorderSaved() override;
    void reorderFailed(const QString &message) override;

private:
    std::optional<QString> m_error;
};
