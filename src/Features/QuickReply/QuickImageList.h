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

// The operator's quick images in server order, with the order changed by
// dragging one image onto another. Shared by the quick-image picker and the
// quick-image manager.
//
// A move changes the list at once and is saved with the full id list. Moves
// are saved one after another; a refused one reports its error and reloads
// the list from the server (moves queued behind it are dropped), so the list
// never shows an order the server does not hold and a failure never undoes a
// later move that the server accepted.
class QuickImageList : public QObject
{
    Q_OBJECT

public:
    explicit QuickImageList(QObject *parent = nullptr);
    ~QuickImageList() override;

    const QList<QuickImage> &images() const { return m_images; }
    void setImages(QList<QuickImage> images);
    // Takes every image with this id out of the list (nothing is sent).
    void remove(qint64 id);

    // The images whose title holds the trimmed, lower-cased search text, in
    // list order; every image for a blank search. Addresses are not searched.
    QList<QuickImage> visible(const QString &search) const;

    // The drag payload of an image: "qimg:" and the id in decimal; its
    // reading: nothing unless the text is that prefix and a decimal integer
    // (an optional sign, then digits only).
    static QString payload(qint64 id);
    static std::optional<qint64> idFromPayload(const QString &text);

    // The id list after moving `dragged` directly before `before` (to the
    // front without a target or when the target is not in the list). Only
    // the first occurrence of `dragged` moves; an id the list does not hold
    // leaves it unchanged.
    static QList<qint64> movedIds(const QList<qint64> &ids, qint64 dragged, std::optional<qint64> before);

    // Moves an image (see movedIds) and saves the new order. A drop on itself,
    // or of an image the list does not hold (a stale payload), does nothing. The call that starts saving finishes once every queued
    // move is answered; one made while saving returns at once.
    QCoro::Task<void> move(qint64 dragged, std::optional<qint64> before);

    // A move is waiting for the server.
    bool saving() const;

Q_SIGNALS:
    void changed();
    // The server accepted a move.
    void reorderSaved();
    // The server refused a move (the error's description); the list is
    // being reloaded.
    void reorderFailed(const QString &message);

private:
    QCoro::Task<void> reloadAfterFailure(QList<QuickImage> fallback);

    QList<QuickImage> m_images;
    CancelToken m_cancel;
    std::shared_ptr<SerialSaveQueue<QList<QuickImage>>> m_queue;
};
