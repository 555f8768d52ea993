#pragma once

#include "Core/ListLoad.h"
#include "Models/Card.h"

#include <QList>
#include <QObject>
#include <QString>

#include <QCoroTask>

#include <optional>

// The delivery cards as the list screens show them: the server's list page by
// page, filtered by a search text and a card type, and the optimistic enable
// switch. Loads keep the rules every paged list shares (ListLoad): a reload
// opens a new generation; every answer of an older one is dropped whole; a
// further page only after the first landed; a failed first page for other
// filters than the rows' drops the rows; a list that failed for want of an
// answer reloads when the server answers again. Nothing is kept on disk.
//
// Beside each card the model keeps its stock figure (`remaining`), counted
// when the card arrives or changes, so painting a row never splits a batch of
// data lines.
class CardsViewModel : public QObject
{
    Q_OBJECT

public:
    static constexpr int kPageSize = 20;

    explicit CardsViewModel(QObject *parent = nullptr);

    const QList<Card> &cards() const { return m_cards; }
    // The stock figure of the card at `row` (see Card::remaining).
    qint64 remainingAt(int row) const { return m_remaining.value(row); }
    bool isLoading() const { return m_load.loading(); }
    // The text of the last failed load, until a load succeeds.
    std::optional<QString> error() const { return m_load.error(); }
    QString search() const { return m_search; }
    QString type() const { return m_type; }
    // Callers set the filter first, then reload().
    void setSearch(const QString &search);
    void setType(const QString &type);

    int page() const { return m_page; }
    qint64 totalPages() const { return m_totalPages; }
    int generation() const { return m_load.generation(); }

    // Starts the list over at page 1 under a new generation; the rows shown
    // stay until the answer arrives.
    QCoro::Task<void> reload();
    // The next page, only while there is one and no load runs. Cards of it
    // that are listed already are left out.
    QCoro::Task<void> loadMore();
    // Flips the card's flag at once and asks the server; on failure the flag
    // goes back to what it was and the failure's text is returned. An id not
    // in the list sends nothing.
    QCoro::Task<std::optional<QString>> setEnabled(qint64 id, bool on);
    // Removes every card with this id (after the server deleted it); returns
    // how many rows went. The server's later pages moved up by then: a caller
    // that goes on paging reloads first.
    int removeCards(qint64 id);
    // Deletes the card at the server. Once it is gone its rows go, and the
    // list starts over from page 1 keeping its rows until the answer, so that
    // loading more passes over no card. On failure nothing changes and the
    // failure's text is returned.
    QCoro::Task<std::optional<QString>> deleteCard(qint64 id);

    int indexOf(qint64 id) const;

Q_SIGNALS:
    // Loading, error or filters changed.
    void changed();
    // Row signals, for the list model: each change is announced before it is
    // made and reported after.
    void aboutToReset();
    void cardsReset();
    void aboutToAppend(int first, int count);
    void cardsAppended();
    void cardChanged(int row);
    void aboutToRemove(int row);
    void cardRemoved();

private:
    // The filters a first page is asked with; its further pages ask with the same.
    struct Query
    {
        QString search;
        QString type;
    };

    QCoro::Task<void> fetch(int gen, bool replace);
    QString queryKey() const { return m_search + QChar(0x1f) + m_type; }

    QList<Card> m_cards;
    QList<qint64> m_remaining;
    QString m_search;
    QString m_type;
    int m_page = 1;
    qint64 m_totalPages = 1;
    ListLoad m_load;
};
