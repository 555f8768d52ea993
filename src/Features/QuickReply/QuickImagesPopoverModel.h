#pragma once

#include "Core/CancelToken.h"
#include "Models/ChatSide.h"

class QuickImageList;

#include <QList>
#include <QObject>
#include <QString>

#include <QCoroTask>

#include <optional>

// The quick-image picker's state: the operator's quick images as loaded, the
// title search, and the order changed by dragging one tile onto another.
// Reorders are saved one after another, each with the full id list; a
// refused one shows its error and reloads the list from the server, so the
// grid never shows an order the server does not hold and never undoes a
// reorder the server accepted.
class QuickImagesPopoverModel : public QObject
{
    Q_OBJECT

public:
    explicit QuickImagesPopoverModel(QObject *parent = nullptr);
    ~QuickImagesPopoverModel() override;

    // Fetches the list; a failed load leaves it empty without a message.
    QCoro::Task<void> load();

    const QList<QuickImage> &images() const;
    QString search() const { return m_search; }
    void setSearch(const QString &text);

    bool loading() const { return m_loading; }
    // The last reorder failure, cleared by the next successful reorder.
    std::optional<QString> error() const { return m_error; }
    // A reorder is waiting for the server.
    bool saving() const;

    // The search text without surrounding spaces and tabs is not empty.
    bool searching() const;
    // The images whose title holds the search text (any letter case), in
    // order; every image while not searching. Addresses are not searched.
    QList<QuickImage> visible() const;

    // The footer's texts.
    QString hintText() const;
    QString countText() const;
    // The text over an empty grid ("" while loading or with visible images).
    QString emptyText() const;
    // The empty grid offers to add images (not while searching).
    bool offersAdd() const { return !m_loading && visible().isEmpty() && !searching(); }

    // A text dropped on the tile of `targetId`: a quick-image payload starts
    // a move before that tile and is accepted; anything else, and any drop
    // while searching, is refused.
    bool drop(const QString &text, qint64 targetId);

    // Places the dragged image directly before `before` (first when there
    // is no target or it is not in the list) and saves the whole order. Does
    // nothing for a drop on itself or an id the list does not hold. The call
    // that starts saving finishes once every queued reorder is answered; one
    // made while saving returns at once.
    QCoro::Task<void> move(qint64 draggedId, std::optional<qint64> before);

Q_SIGNALS:
    void changed();

private:
    // The list, its order and the serial saving of reorders (shared with
    // the quick-image manager).
    QuickImageList *m_list;
    QString m_search;
    bool m_loading = true;
    std::optional<QString> m_error;
    CancelToken m_cancel;
};
