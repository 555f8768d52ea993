/*
 * Exposes the view model's cards as a flat Qt list model. The constructor relays each row signal
 * of CardsViewModel to the matching begin/end call of QAbstractListModel, so the view model's
 * announce-then-report order becomes the model's own. Row data is read from the view model on
 * demand and nothing is cached here, so the row count and contents follow the view model's current
 * list.
 */
#include "Features/Cards/CardListModel.h"

#include "Features/Cards/CardRowText.h"
#include "Features/Cards/CardsViewModel.h"

CardListModel::CardListModel(CardsViewModel *vm, QObject *parent)
    : QAbstractListModel(parent)
    , m_vm(vm)
{
    connect(vm, &CardsViewModel::aboutToReset, this, [this] { beginResetModel(); });
    connect(vm, &CardsViewModel::cardsReset, this, [this] { endResetModel(); });
    connect(vm, &CardsViewModel::aboutToAppend, this,
            [this](int first, int count) { beginInsertRows({}, first, first + count - 1); });
    connect(vm, &CardsViewModel::cardsAppended, this, [this] { endInsertRows(); });
    // Removals arrive one row at a time, since removeCards announces and reports each row on its
    // own.
    connect(vm, &CardsViewModel::aboutToRemove, this, [this](int row) { beginRemoveRows({}, row, row); });
    connect(vm, &CardsViewModel::cardRemoved, this, [this] { endRemoveRows(); });
    connect(vm, &CardsViewModel::cardChanged, this, [this](int row) {
        // No role list is given, so every role of the row counts as changed.
        const QModelIndex at = index(row);
        Q_EMIT dataChanged(at, at);
    });
}

const Card &CardListModel::card(int row) const
{
    return m_vm->cards().at(row);
}

qint64 CardListModel::remaining(int row) const
{
    return m_vm->remainingAt(row);
}

int CardListModel::rowCount(const QModelIndex &parent) const
{
    // Only the invisible root has children in a flat list.
    return parent.isValid() ? 0 : int(m_vm->cards().size());
}

QVariant CardListModel::data(const QModelIndex &index, int role) const
{
    // An index from before a reset or removal may point past the current list, so it yields an
    // empty value.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const Card &c = card(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return c.name;
    case IdRole:
        return c.id;
    case TypeTagRole:
        return CardRowText::typeTag(c);
    case TypeToolTipRole:
        return CardRowText::typeToolTip(c);
    case FlagTagsRole:
        return CardRowText::flagTags(c);
    case FiguresRole: {
        QStringList texts;
        // Only the texts are carried; this role drops each figure's alarming flag.
        for (const CardRowText::Figure &f : CardRowText::figures(c, remaining(index.row())))
            texts.append(f.text);
        return texts;
    }
    case EnabledRole:
        return c.enabled;
    case RemainingRole:
        return remaining(index.row());
    default:
        return {};
    }
}

QHash<int, QByteArray> CardListModel::roleNames() const
{
    // Starting from the base names keeps the standard roles named beside the custom ones.
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(IdRole, "id");
    names.insert(TypeTagRole, "typeTag");
    names.insert(TypeToolTipRole, "typeToolTip");
    names.insert(FlagTagsRole, "flagTags");
    names.insert(FiguresRole, "figures");
    names.insert(EnabledRole, "enabled");
    names.insert(RemainingRole, "remaining");
    return names;
}
