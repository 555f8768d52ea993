#pragma once

#include "Models/Chat.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class ChatStore;
class QStackedLayout;

// The right side of the chat section: the chat room of the selected
// conversation, or, while none is selected, the placeholder "选择一个会话开始
// 聊天". The room is known by the account id, "|" and the conversation id: a
// new identity builds a fresh room, while updates of the same conversation
// keep the room it has.
class ChatDetailPane : public QWidget
{
    Q_OBJECT

public:
    // Builds the room of one conversation in place of the chat room screen
    // (tests and benches register a lighter one here); without one, the pane
    // shows `ChatRoomView`.
    using RoomFactory = std::function<QWidget *(ChatStore *store, const ChatAccount &account, const Conversation &conv,
                                               QWidget *parent)>;
    static void setRoomFactory(RoomFactory factory);

    explicit ChatDetailPane(ChatStore *store, QWidget *parent = nullptr);

    // Shows the room of `conv` of `account`, or the placeholder when either is none.
    void showRoom(const std::optional<ChatAccount> &account, const std::optional<Conversation> &conv);

    QString roomIdentity() const { return m_identity; }
    QWidget *room() const { return m_room; }
    QWidget *placeholder() const { return m_placeholder; }

private:
    static QWidget *defaultRoom(ChatStore *store, const ChatAccount &account, const Conversation &conv,
                                QWidget *parent);

    QPointer<ChatStore> m_store;
    QStackedLayout *m_stack;
    QWidget *m_placeholder;
    QPointer<QWidget> m_room;
    QString m_identity;
};
