#pragma once

#include <QPointer>
#include <QWidget>

class AvatarView;
class ChatRoomController;
class BuyerFactsRow;
class Tag;
class QAbstractButton;
class QLabel;

// The chat room's header, 82 pt high: the buyer's avatar, name (the id when
// there is no name) and order-status tag, the item title, the row of buyer
// facts, and the buttons "刷新消息" and the buyer panel's switch. It follows
// the chat store's copy of the conversation, the room's messages and the
// buyer summary.
class ChatRoomHeader : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kHeight = 82;

    explicit ChatRoomHeader(ChatRoomController *controller, QWidget *parent = nullptr);

    void setInfoShown(bool shown);
    void sync();

    QLabel *nameLabel() const { return m_name; }
    Tag *statusTag() const { return m_tag; }
    QLabel *itemLabel() const { return m_item; }
    BuyerFactsRow *factsRow() const { return m_facts; }
    QAbstractButton *refreshButton() const { return m_refresh; }
    QAbstractButton *infoButton() const { return m_info; }

Q_SIGNALS:
    void refreshRequested();
    void infoToggled();

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void syncFacts();
    void retint();

    QPointer<ChatRoomController> m_controller;
    AvatarView *m_avatar = nullptr;
    QLabel *m_name = nullptr;
    Tag *m_tag = nullptr;
    QLabel *m_item = nullptr;
    BuyerFactsRow *m_facts = nullptr;
    QAbstractButton *m_refresh = nullptr;
    QAbstractButton *m_info = nullptr;
    bool m_infoShown = true;
};
