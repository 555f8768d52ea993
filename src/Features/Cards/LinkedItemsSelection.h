#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// The ordered list of item ids linked to a card while it is being edited,
// with a count per id beside it (so "is it linked" never scans the list) and
// the change counts against the list as loaded. The server's list may hold an
// id twice; the editor itself never adds an id that is already there.
class LinkedItemsSelection
{
public:
    const QStringList &ids() const { return m_ids; }
    qsizetype size() const { return m_ids.size(); }
    bool isEmpty() const { return m_ids.isEmpty(); }
    bool contains(const QString &id) const { return m_count.contains(id); }
    const QString &at(qsizetype i) const { return m_ids.at(i); }

    // Replaces both the list and the baseline of the change counts.
    void load(const QStringList &ids);
    // The list alone (the baseline stays).
    void assign(const QStringList &ids);

    // Appends an id not yet linked; false (nothing changes) when it is.
    bool append(const QString &id);
    // The position of the first occurrence, -1 when not linked.
    qsizetype firstIndexOf(const QString &id) const;
    void removeAt(qsizetype i);
    // Every occurrence, in order of position.
    QList<qsizetype> positionsOf(const QString &id) const;

    // Entries not in the baseline, and baseline entries no longer linked.
    qsizetype added() const { return m_added; }
    qsizetype removed() const { return m_removed; }
    const QStringList &original() const { return m_original; }

private:
    void countIn(const QString &id);
    void countOut(const QString &id);
    void recount();

    QStringList m_ids;
    QHash<QString, int> m_count;
    QStringList m_original;
    QHash<QString, int> m_originalCount;
    qsizetype m_added = 0;
    qsizetype m_removed = 0;
};
