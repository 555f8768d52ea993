#pragma once

#include "Models/Publish.h"

#include <QAbstractListModel>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

#include <QCoroTask>

#include <optional>

// The material picker's list: the library's materials page by page (20 a
// page, the next page when the last row comes into view), a search by
// title, and the selection.
//
// One material (single mode) or several (multiple mode, seeded from the ids
// the caller already holds: the materials of the first page of a load or a
// search that carry one of those ids are ticked, as long as nothing is
// ticked). A search or the first load supersedes every load still under way:
// their answers are dropped.
class MaterialPickerModel : public QAbstractListModel
{
    Q_OBJECT

public:
    // The roles every material list shares with its row painter.
    enum Role {
        MaterialRole = Qt::UserRole + 40, // Material
        PickedRole,                       // bool; invalid in single mode
    };
    // What stands over the list.
    enum class Overlay { None, Spinner, Error, Empty };

    static constexpr int kPageSize = 20;

    MaterialPickerModel(bool multiple, QSet<qint64> initial, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    bool isMultiple() const { return m_multiple; }
    const QList<Material> &items() const { return m_items; }
    const QMap<qint64, Material> &picked() const { return m_picked; }
    bool isPicked(qint64 id) const { return m_picked.contains(id); }
    QString search() const { return m_search; }
    int page() const { return m_page; }
    int totalPages() const { return m_totalPages; }
    bool isLoading() const { return m_loading; }
    std::optional<QString> error() const { return m_error; }

    // "选择素材", or "选择素材（N）" in multiple mode.
    QString title() const;
    Overlay overlay() const;
    // The spinner row after the last material.
    bool showsMoreSpinner() const { return m_loading && !m_items.isEmpty(); }

    // The search text as typed; nothing loads until submitSearch().
    void setSearch(const QString &text);
    // First page of the current search (the first load, or a submitted search).
    QCoro::Task<void> start();
    QCoro::Task<void> submitSearch() { return start(); }
    // The next page, unless one is loading or the last is loaded.
    QCoro::Task<void> more();
    // The row came into view: when it is the last one, the next page.
    void rowShown(int row);

    // Multiple mode: ticks or unticks the material of a row.
    void toggle(int row);
    // The picked materials, largest id first.
    QList<Material> result() const;

Q_SIGNALS:
    // Anything shown changed (title, overlay, spinner, ticks).
    void changed();

private:
    QCoro::Task<void> fetch(quint64 generation, bool replace);

    bool m_multiple;
    QSet<qint64> m_initial;
    QList<Material> m_items;
    QMap<qint64, Material> m_picked;
    QString m_search;
    int m_page = 1;
    int m_totalPages = 1;
    bool m_loading = false;
    std::optional<QString> m_error;
    quint64 m_generation = 0;
};
