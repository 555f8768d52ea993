#pragma once

#include "Core/Services/PublishServices.h"
#include "Features/Publishing/PagedListModel.h"
#include "Models/Publish.h"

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
class MaterialPickerModel : public PagedListModel<API::MaterialPage>
{
    Q_OBJECT

public:
    // The roles every material list shares with its row painter.
    enum Role {
        MaterialRole = Qt::UserRole + 40, // Material
        PickedRole,                       // bool; invalid in single mode
    };
    static constexpr int kPageSize = 20;

    MaterialPickerModel(bool multiple, QSet<qint64> initial, QObject *parent = nullptr);

    QVariant data(const QModelIndex &index, int role) const override;

    bool isMultiple() const { return m_multiple; }
    const QMap<qint64, Material> &picked() const { return m_picked; }
    bool isPicked(qint64 id) const { return m_picked.contains(id); }
    QString search() const { return m_search; }

    // "选择素材", or "选择素材（N）" in multiple mode.
    QString title() const;

    // The search text as typed; nothing loads until submitSearch().
    void setSearch(const QString &text);
    // First page of the current search (the first load, or a submitted search).
    QCoro::Task<void> start() { return firstPage(); }
    QCoro::Task<void> submitSearch() { return start(); }
    // The next page, unless one is loading or the last is loaded.
    QCoro::Task<void> more() { return nextPage(); }

    // Multiple mode: ticks or unticks the material of a row.
    void toggle(int row);
    // The picked materials, largest id first.
    QList<Material> result() const;

Q_SIGNALS:
    // Anything shown changed (title, overlay, spinner, ticks).
    void changed();

protected:
    QCoro::Task<API::MaterialPage> requestPage(int page, const QString &search) override;
    QString queryKey() const override { return m_search; }
    void notifyChanged() override { Q_EMIT changed(); }
    // Multiple mode: the first page of a load ticks the materials the caller holds.
    void pageLanded(const QList<Material> &landed, bool replace) override;

private:
    bool m_multiple;
    QSet<qint64> m_initial;
    QMap<qint64, Material> m_picked;
    QString m_search;
};
