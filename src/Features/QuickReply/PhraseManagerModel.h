#pragma once

#include "Features/QuickReply/PhraseDraft.h"
#include "Features/QuickReply/PhraseListModel.h"

#include <QList>
#include <QString>

#include <QCoroTask>

#include <optional>

// The quick-phrase manager's state on top of the shared phrase list: the
// categories (add, rename, delete on the server; their order on this
// computer), the phrase list's live dragging and "移到最前", the phrase open
// in the editor and its save, and phrase deletion. Failures are reported
// through `alertRaised` with the failed action as the title.
//
// Reorders of the list are saved one after another; a refused one reloads
// the phrases from the server. A drag that ends anywhere but on the list puts
// the order back as it was when the drag began and sends nothing.
class PhraseManagerModel : public PhraseListModel
{
    Q_OBJECT

public:
    explicit PhraseManagerModel(QObject *parent = nullptr);
    ~PhraseManagerModel() override;

    // Loads phrases and categories; a list that fails keeps what it held,
    // without a message. Never throws.
    QCoro::Task<void> reload();

    // --- categories -------------------------------------------------------
    // The "pcat:" drag payload of a category row, and a drop on the row of
    // `targetKey`: accepted (and the order changed) only for another
    // category of the list; "全部", a drop on itself, unknown keys and other
    // payloads are refused and change nothing.
    static QString categoryPayload(const QString &key);
    bool dropCategory(const QString &text, const QString &targetKey);
    // "移到最前": allowed for every category but the first of the order.
    bool canMoveCategoryToFront(const QString &key) const;
    void moveCategoryToFront(const QString &key);

    QString newCategory() const { return m_newCategory; }
    void setNewCategory(const QString &text);
    bool canAddCategory() const { return !trimBlanks(m_newCategory).isEmpty(); }
    QCoro::Task<void> addCategory();
    // Renames `category` (a server category) to the trimmed name; an empty
    // name sends nothing.
    QCoro::Task<void> renameCategory(QuickPhraseCategory category, QString name);
    QCoro::Task<void> removeCategory(QuickPhraseCategory category);

    // --- phrase list ------------------------------------------------------
    std::optional<qint64> draggingId() const { return m_draggingId; }
    QList<qint64> dragStartOrder() const { return m_dragStartOrder; }
    // A drag of the phrase `id` begins: remembers the order to return to.
    void beginDrag(qint64 id);
    // The drag entered the row of `targetId`: the dragged phrase takes that
    // row's place among the visible phrases (after it when dragged down,
    // before it when dragged up); hidden phrases keep their slots. Nothing
    // is sent.
    void liveMove(qint64 targetId);
    // The drag was dropped on the list: saves the order when it changed.
    QCoro::Task<void> commitDrag();
    // The drag ended; when it was not dropped on the list, the order goes
    // back to the one at its start and nothing is sent.
    void endDrag();

    // "移到最前" of a row: allowed unless it is the first visible phrase.
    bool canMovePhraseToFront(qint64 id) const;
    QCoro::Task<void> movePhrase(qint64 id, std::optional<qint64> before);
    QCoro::Task<void> deletePhrase(QuickPhrase phrase);

    // --- editor -----------------------------------------------------------
    const std::optional<PhraseDraft> &draft() const { return m_draft; }
    // A new phrase in the selected category ("general" for "全部"), placed
    // after every phrase.
    void newDraft();
    void openPhrase(const QuickPhrase &phrase);
    void closeDraft();
    void setDraftTitle(const QString &text);
    void setDraftContent(const QString &text);
    void setDraftCategory(const QString &key);
    // The stored phrase the draft edits, when it is still in the list.
    std::optional<QuickPhrase> draftPhrase() const;
    bool savingDraft() const { return m_saving; }
    bool canSave() const;
    // A new phrase is created (POST) and the editor closes; an edited one is
    // updated (PUT) and stays open. The lists are read again after either.
    QCoro::Task<void> save();

Q_SIGNALS:
    void alertRaised(const QString &title, const QString &message);

protected:
    void reorderFailed(const QString &message) override;

private:
    void raise(const QString &title, const QString &message);
    // Awaits a request; when it fails, raises the alert `failureTitle` with
    // the reason. True when it went through and this model is still there.
    QCoro::Task<bool> succeeded(QCoro::Task<void> request, QString failureTitle);

    QString m_newCategory;
    std::optional<qint64> m_draggingId;
    QList<qint64> m_dragStartOrder;
    QList<QuickPhrase> m_dragStartPhrases;
    std::optional<PhraseDraft> m_draft;
    bool m_saving = false;
};
