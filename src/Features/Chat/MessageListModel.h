#pragma once

#include "Features/Chat/ChatTimeline.h"

#include <QAbstractListModel>

// The rows of a room's message list: one per message of the timeline, oldest
// first. A live message is announced as one inserted or changed row; a page
// or any merge that reorders as a reset (views keep their per-message layouts
// across it, keyed by the shared message).
class MessageListModel : public QAbstractListModel, private ChatTimelineObserver
{
    Q_OBJECT

public:
    enum Role {
        MessageRole = Qt::UserRole + 1, // MessageRef
        ShowTimeRole,                   // bool: the row starts with a time mark
        ReadMarkRole,                   // QString: "已读", "未读" or empty
    };

    explicit MessageListModel(ChatTimeline *timeline, QObject *parent = nullptr);
    ~MessageListModel() override;

    const ChatTimeline &timeline() const { return *m_timeline; }
    const MessageRef &messageAt(int row) const { return m_timeline->refAt(row); }
    bool showTime(int row) const { return m_timeline->showTime(row); }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    void timelineAboutToReset() override;
    void timelineReset() override;
    void timelineAboutToInsert(qsizetype row) override;
    void timelineInserted(qsizetype row) override;
    void timelineReplaced(qsizetype row) override;

    ChatTimeline *m_timeline;
};
