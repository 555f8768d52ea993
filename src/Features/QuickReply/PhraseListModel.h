#pragma once

#include "Core/CancelToken.h"
#include "Features/SerialSaveQueue.h"
#include "Models/ChatSide.h"

#include <QList>
#include <QObject>
#include <QString>

#include <QCoroTask>

#include <memory>
#include <optional>

// What the quick-phrase picker and the phrase manager share: all phrases and
// the server's categories as loaded, the selected category and the search
// text, the phrases these leave visible, and reorders saved one after
// another with the full id list. A refused reorder drops the reorders queued
// behind it and reloads the phrases from the server, so the list never shows
// an order the server does not hold and never undoes a reorder the server
// accepted.
class PhraseListModel : public QObject
{
    Q_OBJECT

public:
    // The category key that selects every phrase.
    static inline const QString kAllKey = QStringLiteral("all");

    explicit PhraseListModel(QObject *parent = nullptr);
    ~PhraseListModel() override;

    const QList<QuickPhrase> &phrases() const { return m_phrases; }
    // The server's categories, without those with a negative id.
    const QList<QuickPhraseCategory> &customCategories() const { return m_customCategories; }
    // The built-in categories, then the server's, in the operator's order;
    // one entry per key (a server category whose key is listed already is
    // left out).
    QList<QuickPhraseCategory> categories() const;

    QString selected() const { return m_selected; }
    void setSelected(const QString &key);
    QString search() const { return m_search; }
    void setSearch(const QString &text);

    // True until the first load has ended.
    bool loading() const { return m_loading; }
    // A reorder is waiting for the server.
    bool saving() const;

    // The search text without surrounding spaces and tabs is not empty.
    bool searching() const;
    // The phrases of the selected category that match the search, in order.
    QList<QuickPhrase> visible() const;
    // Phrases of a category key ("all": every phrase); search and selection
    // do not change it.
    int count(const QString &key) const;

    // Spaces and tabs around a text removed; line breaks kept.
    static QString trimBlanks(const QString &text);
    static QList<qint64> idsOf(const QList<QuickPhrase> &phrases);

Q_SIGNALS:
    void changed();

protected:
    // Fetches phrases and categories side by side; a list that fails keeps
    // what it held. Never throws.
    QCoro::Task<void> loadLists();

    void setPhrases(QList<QuickPhrase> phrases);

    // Indexes in `phrases()` of the visible phrases, in order.
    QList<qsizetype> visiblePlaces() const;
    // The position in `places` of the first phrase with `id`, or -1.
    qsizetype placeOf(const QList<qsizetype> &places, qint64 id) const;
    // `phrases()` with the phrases at `places` replaced by those at `order`
    // (a rearrangement of `places`); every other phrase keeps its slot.
    QList<QuickPhrase> withVisibleOrder(const QList<qsizetype> &places, const QList<qsizetype> &order) const;
    // The list after placing `movedId` directly before `before` among the
    // visible phrases (first when there is no target or it is not visible);
    // nothing when the moved phrase is not visible.
    std::optional<QList<QuickPhrase>> movedBefore(qint64 movedId, std::optional<qint64> before) const;
    // `phrases()` put in the order of `ids` (each id takes the first unused
    // phrase of that id); phrases the ids do not name follow in their order.
    QList<QuickPhrase> inOrderOf(const QList<qint64> &ids) const;

    // Shows `reordered` and queues its id list for saving; `before` is what
    // the list falls back to when the save is refused and the server cannot
    // be read either. The call that starts saving finishes once every queued
    // reorder is answered; one made while saving returns at once.
    QCoro::Task<void> saveOrder(QList<QuickPhrase> reordered, QList<QuickPhrase> before);

    // Told after each reorder the server accepted, and when one was refused
    // (before the list is read again).
    virtual void reorderSaved() {}
    virtual void reorderFailed(const QString &message) { Q_UNUSED(message); }

    CancelToken m_cancel;

private:
    QCoro::Task<void> reloadAfterFailure(QList<QuickPhrase> fallback);

    QList<QuickPhrase> m_phrases;
    QList<QuickPhraseCategory> m_customCategories;
    QString m_selected = kAllKey;
    QString m_search;
    bool m_loading = true;
    std::shared_ptr<SerialSaveQueue<QList<QuickPhrase>>> m_queue;
};
