#pragma once

#include <QFrame>
#include <QPointer>
#include <QWidget>

class ChatRoomController;
class FormSwitch;
class ComposerQuickReply;
class SendTextView;
class QAbstractButton;
class QHBoxLayout;
class QLabel;
class QScrollArea;

// The bottom band of a chat room: the tool row (emoji, pictures, the
// auto-reply switch), the strip of pictures waiting to be sent, the quote
// bar, the text field with its hint, and the send button. It edits the
// room's state through the room controller and starts its sends; the room's
// frame opens the file chooser when `picturesRequested` fires.
class ChatComposer : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kTextHeight = 78;
    static constexpr int kThumb = 56;
    static inline const QString kHint = QStringLiteral("Enter 发送，Shift+Enter 换行");

    explicit ChatComposer(ChatRoomController *controller, QWidget *parent = nullptr);

    SendTextView *textView() const { return m_text; }
    QAbstractButton *sendButton() const { return m_send; }
    QAbstractButton *emojiButton() const { return m_emoji; }
    QAbstractButton *picturesButton() const { return m_pictures; }
    QAbstractButton *phrasesButton() const { return m_phrases; }
    QAbstractButton *quickImagesButton() const { return m_quickImages; }
    // "买家订单"; null while no orders sheet is registered.
    QAbstractButton *ordersButton() const { return m_orders; }
    // "发新卡密" and "卡密管理"; null while the card-key sheets are not registered.
    QAbstractButton *issueCardButton() const { return m_issueCard; }
    QAbstractButton *cardsButton() const { return m_cards; }
    // The quick-reply popovers (pickers of phrases and images).
    ComposerQuickReply *quickReply() const { return m_quickReply; }
    FormSwitch *autoReplySwitch() const { return m_block; }
    QWidget *quoteBar() const { return m_quoteBar; }
    QLabel *hint() const { return m_hint; }
    // The emoji popover while it is open.
    QWidget *emojiPopover() const { return m_emojiPopup; }
    // The thumbnails shown now and their remove buttons.
    int thumbnailCount() const;
    QAbstractButton *removeButton(int index) const;

    void toggleEmoji();

Q_SIGNALS:
    void picturesRequested();
    // The buyer's orders are asked for; the room opens the sheet.
    void ordersRequested();
    // A new card key for this buyer, or the buyer's card keys, are asked for.
    void issueCardRequested();
    void cardsRequested();
    // The quick-phrase and quick-image managers are asked for (their
    // popovers have closed by then); the room opens the sheet.
    void phraseManagerRequested();
    void quickImageManagerRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QAbstractButton *toolButton(const QString &symbol, const QString &help);
    void syncText();
    void syncQuote();
    void syncPending();
    void syncSend();
    void syncBlock();
    void syncHint();
    void retint();

    QPointer<ChatRoomController> m_controller;
    SendTextView *m_text = nullptr;
    QLabel *m_hint = nullptr;
    QAbstractButton *m_send = nullptr;
    QAbstractButton *m_emoji = nullptr;
    QAbstractButton *m_pictures = nullptr;
    QAbstractButton *m_phrases = nullptr;
    QAbstractButton *m_quickImages = nullptr;
    QAbstractButton *m_orders = nullptr;
    QAbstractButton *m_issueCard = nullptr;
    QAbstractButton *m_cards = nullptr;
    ComposerQuickReply *m_quickReply = nullptr;
    QList<QAbstractButton *> m_tools;
    FormSwitch *m_block = nullptr;
    QLabel *m_blockLabel = nullptr;
    QWidget *m_quoteBar = nullptr;
    QLabel *m_quoteName = nullptr;
    QLabel *m_quoteText = nullptr;
    QAbstractButton *m_quoteClose = nullptr;
    QScrollArea *m_strip = nullptr;
    QWidget *m_stripContent = nullptr;
    QHBoxLayout *m_stripRow = nullptr;
    QList<QWidget *> m_thumbs;
    QPointer<QFrame> m_emojiPopup;
};
