#pragma once

#include "Models/Chat.h"

#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QWidget>

class ChatRoomController;
class ChatStore;
class BuyerPanel;
class ChatComposer;
class ChatRoomHeader;
class ConnectionBanner;
class DropOverlay;
class MessageList;
class MessageMenuOverlay;
class MessageMedia;
class QFileDialog;
class QMimeData;

// The chat room of one buyer conversation: the header with the buyer's
// facts, the account's connection banner, the message list, the composer
// and, while switched on, the buyer panel beside them; the message menu and
// the drop hint over the whole room; the room's alerts, the picture and
// video previews and the file chooser.
//
// The conversation list's detail pane holds one of these and calls `open`
// with the selected conversation: another conversation gets a fresh room
// (its own timeline, quote and pending pictures; the draft comes back from
// the drafts), the same conversation again keeps the room it has. A room
// registers as its account's open room while it is shown.
class ChatRoomView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kChatMinWidth = 380;
    static inline const QString kShowInfoKey = QStringLiteral("mac_chat_show_info");

    explicit ChatRoomView(ChatStore *store, QWidget *parent = nullptr);
    ~ChatRoomView() override;

    void open(const QString &accountId, const Conversation &conv);
    // No conversation: the room goes.
    void clear();
    QString identity() const { return m_identity; }

    ChatRoomController *controller() const { return m_controller; }
    ChatRoomHeader *header() const { return m_header; }
    ConnectionBanner *banner() const { return m_banner; }
    MessageList *list() const { return m_list; }
    ChatComposer *composer() const { return m_composer; }
    BuyerPanel *panel() const { return m_panel; }
    DropOverlay *dropOverlay() const { return m_drop; }
    MessageMenuOverlay *menuOverlay() const { return m_menuOverlay; }
    QMessageBox *alertBox() const { return m_alertBox; }

    // The buyer panel beside the chat (the user default "mac_chat_show_info").
    bool infoShown() const;
    void setInfoShown(bool shown);
    // The pictures of the message list (the shared image caches unless set).
    void setMedia(MessageMedia *media);
    // Adds pictures from files as the file chooser does (read off the GUI
    // thread; unreadable files are skipped and named in a toast).
    void addPictureFiles(const QStringList &paths, bool mustDecode);
    void choosePictures();
    // "发新卡密": the issuing sheet for this buyer; a sent code shows at once
    // and the latest page follows after the sheet closes.
    void issueCard();
    // What a drop hands over: picture files (checked to decode) and pictures
    // join the composer; the answer says whether the drop was taken.
    bool takeDrop(const QMimeData *data);

Q_SIGNALS:
    // Pictures from files or a drop reached the composer (tests wait on it).
    void picturesAdded(int count);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void build();
    void teardown();
    void syncPanel();
    void showAlert();
    void layoutOverlays();

    QPointer<ChatStore> m_store;
    QString m_identity;
    ChatRoomController *m_controller = nullptr;
    QWidget *m_room = nullptr;
    QWidget *m_column = nullptr;
    ChatRoomHeader *m_header = nullptr;
    ConnectionBanner *m_banner = nullptr;
    MessageList *m_list = nullptr;
    ChatComposer *m_composer = nullptr;
    BuyerPanel *m_panel = nullptr;
    QWidget *m_panelDivider = nullptr;
    MessageMenuOverlay *m_menuOverlay = nullptr;
    DropOverlay *m_drop = nullptr;
    MessageMedia *m_ownMedia = nullptr;
    QPointer<MessageMedia> m_media;
    QPointer<QMessageBox> m_alertBox;
    QPointer<QFileDialog> m_chooser;
};
