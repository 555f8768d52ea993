#pragma once

#include <QAbstractListModel>
#include <QSet>
#include <QString>

class CardKeysViewModel;
struct CardKey;

// The rows of the card-key list, one per key of the view model in its
// order, with the list's selection state: the code highlighted beside a
// detail pane, and, in multi-select mode, the set of chosen codes (read by
// the batch operations). The painting delegate reads the key itself through
// card(); the roles carry what a row shows, for tests and accessibility.
class CardKeyListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role {
        CodeRole = Qt::UserRole + 1,
        StatusLabelRole, // QString
        VPNTextRole,     // QString, empty without a VPN state
        DetailRole,      // QString, the second line
        ExpiryRole,      // QString
        NoteRole,        // QString
        CheckedRole,     // bool, multi-select mode only
        HighlightedRole, // bool
    };

    explicit CardKeyListModel(CardKeysViewModel *vm, QObject *parent = nullptr);

    CardKeysViewModel *viewModel() const { return m_vm; }
    const CardKey &card(int row) const;

    // Multi-select mode; every change empties the chosen codes.
    bool isSelecting() const { return m_selecting; }
    void setSelecting(bool on);
    const QSet<QString> &selected() const { return m_selected; }
    bool isChecked(const QString &code) const { return m_selected.contains(code); }
    // Flips one code; only the rows of that code repaint.
    void toggle(const QString &code);
    // Makes the chosen codes exactly `codes` (select-all).
    void setSelected(const QSet<QString> &codes);
    void clearSelected();

    // The code whose detail is shown beside the list (highlighted outside
    // multi-select mode).
    const QString &highlighted() const { return m_highlighted; }
    void setHighlighted(const QString &code);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void selectionChanged();

private:
    void refreshAll();
    void refreshCode(const QString &code);

    CardKeysViewModel *m_vm;
    bool m_selecting = false;
    QSet<QString> m_selected;
    QString m_highlighted;
};
