#pragma once

#include <QAbstractListModel>

class CardsViewModel;
struct Card;

// The rows of a delivery-card list: one per card of the view model, in its
// order. The row delegate reads the card itself through card(); the roles
// carry what a row shows, for tests and accessibility.
class CardListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        TypeTagRole,   // QString
        TypeToolTipRole, // QString: the raw type of an unknown kind, else empty
        FlagTagsRole,  // QStringList
        FiguresRole,   // QStringList, the figure texts in order
        EnabledRole,   // bool
        RemainingRole, // qint64
    };

    explicit CardListModel(CardsViewModel *vm, QObject *parent = nullptr);

    CardsViewModel *viewModel() const { return m_vm; }
    const Card &card(int row) const;
    qint64 remaining(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    CardsViewModel *m_vm;
};
