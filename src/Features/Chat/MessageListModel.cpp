/*
 * Adapts a ChatTimeline to Qt's list-model interface. Each row reads the timeline's message at
 * that index, and the timeline drives every change through the observer calls below, which map one
 * to one onto the model's begin/end reset and insert pairs and dataChanged. The constructor
 * registers the model as the timeline's observer and the destructor clears it, so the timeline
 * must still exist when the model is destroyed.
 */
#include "Features/Chat/MessageListModel.h"

MessageListModel::MessageListModel(ChatTimeline *timeline, QObject *parent)
    : QAbstractListModel(parent)
    , m_timeline(timeline)
{
    m_timeline->setObserver(this);
}

MessageListModel::~MessageListModel() { m_timeline->setObserver(nullptr); }

int MessageListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_timeline->size());
}

QVariant MessageListModel::data(const QModelIndex &index, int role) const
{
    // An invalid index, or a row past the timeline's end, gives an empty QVariant for every role.
    if (!index.isValid() || index.row() >= m_timeline->size())
        return {};
    const MessageRef &ref = m_timeline->refAt(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return ref->text;
    case MessageRole:
        return QVariant::fromValue(ref);
    case ShowTimeRole:
        return m_timeline->showTime(index.row());
    case ReadMarkRole:
        // Statuses for which readMarkText gives no text show as an empty string rather than a null
        // QVariant.
        return ChatTimeline::readMarkText(ref->shownReadStatus()).value_or(QString());
    default:
        return {};
    }
}

QHash<int, QByteArray> MessageListModel::roleNames() const
{
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(MessageRole, "message");
    names.insert(ShowTimeRole, "showTime");
    names.insert(ReadMarkRole, "readMark");
    return names;
}

void MessageListModel::timelineAboutToReset() { beginResetModel(); }

void MessageListModel::timelineReset() { endResetModel(); }

// Each insert covers exactly one row, since the observer call carries a single position.
void MessageListModel::timelineAboutToInsert(qsizetype row) { beginInsertRows({}, int(row), int(row)); }

void MessageListModel::timelineInserted(qsizetype row)
{
    // The insert has to end before the dataChanged below, so that the emitted index uses the row
    // numbering after the new row.
    endInsertRows();
    // The row after the new one may gain or lose its time mark.
    if (row + 1 < m_timeline->size())
        Q_EMIT dataChanged(index(int(row + 1)), index(int(row + 1)), {ShowTimeRole});
}

// An empty role list marks every role of the replaced row as changed.
void MessageListModel::timelineReplaced(qsizetype row) { Q_EMIT dataChanged(index(int(row)), index(int(row))); }
