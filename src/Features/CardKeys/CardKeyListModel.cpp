/*
 * Serves the view model's rows to Qt views by reading each row straight from its items list and
 * forwarding each of its row signals to the matching begin/end call of QAbstractListModel. The
 * selection state lives only here: the multi-select flag, the chosen codes and the highlighted
 * code. Changing it repaints through dataChanged on the checked and highlighted roles and never
 * resets the model. Each mutator returns early when nothing would change; the selection mutators
 * then emit selectionChanged after the repaint.
 */
#include "Features/CardKeys/CardKeyListModel.h"

#include "Features/CardKeys/CardKeyRowText.h"
#include "Features/CardKeys/CardKeysViewModel.h"
#include "Models/CardKey.h"

CardKeyListModel::CardKeyListModel(CardKeysViewModel *vm, QObject *parent)
    : QAbstractListModel(parent)
    , m_vm(vm)
{
    // The pairs must stay in order: the view model announces before it touches its items and
    // reports after, so attached views never see a row count that disagrees with items().
    connect(vm, &CardKeysViewModel::aboutToReset, this, [this] { beginResetModel(); });
    connect(vm, &CardKeysViewModel::rowsReset, this, [this] { endResetModel(); });
    // For aboutToAppend(10, 30) the inserted range is rows 10 through 39.
    connect(vm, &CardKeysViewModel::aboutToAppend, this,
            [this](int first, int count) { beginInsertRows({}, first, first + count - 1); });
    connect(vm, &CardKeysViewModel::rowsAppended, this, [this] { endInsertRows(); });
    connect(vm, &CardKeysViewModel::aboutToRemove, this, [this](int row) { beginRemoveRows({}, row, row); });
    connect(vm, &CardKeysViewModel::rowRemoved, this, [this] { endRemoveRows(); });
    connect(vm, &CardKeysViewModel::rowsChanged, this,
            [this](int first, int last) { Q_EMIT dataChanged(index(first), index(last)); });
}

// No bounds check: row must be below rowCount(), so callers such as data() check first.
const CardKey &CardKeyListModel::card(int row) const
{
    return m_vm->items().at(row);
}

void CardKeyListModel::refreshAll()
{
    // On an empty list index(rowCount() - 1) would be index(-1), an invalid range, hence the
    // guard.
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0), index(rowCount() - 1), {CheckedRole, HighlightedRole});
}

void CardKeyListModel::setSelecting(bool on)
{
    // This skips only when the mode is unchanged and nothing is chosen; calling it with the same
    // mode while codes are chosen still empties them.
    if (m_selecting == on && m_selected.isEmpty())
        return;
    m_selecting = on;
    m_selected.clear();
    refreshAll();
    Q_EMIT selectionChanged();
}

void CardKeyListModel::toggle(const QString &code)
{
    // QSet::remove returns false when the code was absent, so one lookup both tests and removes,
    // and an absent code is inserted instead.
    if (!m_selected.remove(code))
        m_selected.insert(code);
    refreshCode(code);
    Q_EMIT selectionChanged();
}

void CardKeyListModel::refreshCode(const QString &code)
{
    // Every row of that code shows the same check; a code is rarely listed
    // twice, so the rows after the first are found by a scan from there.
    const int first = m_vm->rowOf(code);
    if (first < 0)
        return;
    const QList<CardKey> &items = m_vm->items();
    for (int row = first; row < items.size(); ++row) {
        if (items.at(row).code == code)
            Q_EMIT dataChanged(index(row), index(row), {CheckedRole});
    }
}

void CardKeyListModel::setSelected(const QSet<QString> &codes)
{
    if (codes == m_selected)
        return;
    m_selected = codes;
    refreshAll();
    Q_EMIT selectionChanged();
}

void CardKeyListModel::clearSelected()
{
    if (m_selected.isEmpty())
        return;
    m_selected.clear();
    refreshAll();
    Q_EMIT selectionChanged();
}

void CardKeyListModel::setHighlighted(const QString &code)
{
    if (m_highlighted == code)
        return;
    m_highlighted = code;
    refreshAll();
}

int CardKeyListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_vm->items().size());
}

QVariant CardKeyListModel::data(const QModelIndex &index, int role) const
{
    // card() does not check the row, so an index past the end is answered here with an empty
    // value.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const CardKey &c = card(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
    case CodeRole:
        return c.code;
    case StatusLabelRole:
        return c.displayLabel();
    case VPNTextRole: {
        const std::optional<CardKeyRowText::VPNTag> tag = CardKeyRowText::vpnTag(c);
        return tag ? tag->text : QString();
    }
    case DetailRole:
        return CardKeyRowText::detailParts(c).join(QLatin1Char(' '));
    case ExpiryRole:
        return CardKeyRowText::expiry(c).text;
    case NoteRole:
        return c.note;
    case CheckedRole:
        // Outside multi-select mode no row shows a check, even if codes are held, because toggle
        // and setSelected do not look at the mode.
        return m_selecting && m_selected.contains(c.code);
    case HighlightedRole:
        // The highlight is hidden while selecting, so the two marks never show together; an empty
        // highlighted code matches no row, not even a key with an empty code.
        return !m_selecting && !m_highlighted.isEmpty() && c.code == m_highlighted;
    default:
        return {};
    }
}

QHash<int, QByteArray> CardKeyListModel::roleNames() const
{
    // Starting from the base names keeps the standard roles, such as the display role, reachable
    // by name.
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(CodeRole, "code");
    names.insert(StatusLabelRole, "statusLabel");
    names.insert(VPNTextRole, "vpnText");
    names.insert(DetailRole, "detail");
    names.insert(ExpiryRole, "expiry");
    names.insert(NoteRole, "note");
    names.insert(CheckedRole, "checked");
    names.insert(HighlightedRole, "highlighted");
    return names;
}
