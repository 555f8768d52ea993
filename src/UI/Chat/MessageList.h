#pragma once

#include "Features/Chat/ChatTimeline.h"
#include "UI/Chat/MessageMedia.h"

#include <QAbstractScrollArea>
#include <QPointer>
#include <QTimer>

#include <memory>
#include <optional>
#include <vector>

class ChatRoomController;
class MessageListModel;
class MessageRowLayout;
class MessageStickers;
class QAbstractButton;
class StickerImage;

// The scrolling middle of a chat room: the room's messages oldest first,
// each row with its time mark, bubble and read mark; "加载更早消息" above
// them while the server holds older messages; a progress indicator while the
// first load runs.
//
// Only what meets the viewport is laid out and painted: rows keep their
// height (measured, or estimated until first seen) in a list of cumulative
// tops, the first visible row is found by binary search, and a row's layout
// is rebuilt only when its message, the width or what it shows changes.
// A scroll moves the pixels already painted and paints only the strip that
// comes into view (rows entering are laid out first; when that changes any
// height, the whole view is painted instead).
// When heights above the viewport change (older messages put in front,
// estimates replaced by measured heights) the row at the top of the view
// stays where it is.
//
// It scrolls to the bottom when the room's newest message changes, when the
// first load ends and when it is first shown (at once, after 0.25 s and
// after 0.7 s); the delayed scrolls are dropped once the reader scrolls
// (wheel, keys or the scroll bar) in the meantime. A right-click, or a
// Control-click, anywhere on a row opens the message menu; a left click on a
// picture or video reports it; text in a bubble can be selected with the
// mouse and copied with Ctrl+C; Home and End go to the top and to the newest
// message. A sticker row in view shows its sticker playing (a StickerImage
// over the row's square, see MessageStickers); rows out of view, and a
// hidden room, play nothing.
class MessageList : public QAbstractScrollArea
{
    Q_OBJECT

public:
    static constexpr int kInsetX = 20;
    static constexpr int kInsetY = 12;
    static constexpr int kSpacing = 8;
    static constexpr int kAnchorHeight = 1;
    static constexpr int kScrollDelaysMs[] = {0, 250, 700};

    explicit MessageList(ChatRoomController *controller, QWidget *parent = nullptr);
    ~MessageList() override;

    void setMedia(MessageMedia *media);
    MessageMedia *media() const { return m_media; }

    // ---- what tests and benchmarks look at ----------------------------------------
    int rowCount() const { return int(m_rows.size()); }
    // A row's rectangle in viewport coordinates (its current height).
    QRect rowRect(int row) const;
    // The first row that meets the viewport, or -1.
    int firstVisibleRow() const;
    int lastVisibleRow() const;
    // Rows that hold a layout right now.
    int laidOutRows() const;
    int contentHeight() const;
    bool isAtBottom() const;
    QAbstractButton *loadEarlierButton() const { return m_loadEarlier; }
    const MessageRowLayout *layoutOf(int row) const;
    // The sticker laid over a row, while the row is in view.
    StickerImage *stickerOf(int row) const;
    int stickerCount() const;

    // Scrolls to the newest message now and again after 0.25 s and 0.7 s,
    // unless the reader scrolls before then.
    void scrollToBottom();
    // Timers of delayed scrolls to the bottom still running (one dropped
    // because the reader scrolled counts until its time has come).
    int pendingScrolls() const { return m_pendingScrolls; }
    // Lays out what is visible now (painting does it too); true when row
    // heights changed, so rows on screen may have moved.
    bool layoutVisible();

    // Copies the selected text of a bubble; false when nothing is selected.
    bool copySelection();
    QString selectedText() const;
    void clearSelection();

Q_SIGNALS:
    void imageTapped(const QString &url);
    void videoTapped(const QString &url);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    struct Row
    {
        MessageRef message;
        int height = 0;
        int measuredWidth = 0; // the width the height was measured at; 0: an estimate
        std::unique_ptr<MessageRowLayout> layout;
    };
    struct Anchor
    {
        MessageRef message;
        int offset = 0;
        bool bottom = false;
        bool top = false; // stays at the very top (rows measured, not rows put in front)
    };

    void connectModel();
    void syncHeader();
    int rowsTop() const;
    int contentWidth() const;
    int rowTop(int row) const;
    int rowAtContentY(int y) const;
    int estimate(const ChatMessage &message) const;
    void rebuildTops();
    void updateScrollRange();
    Anchor captureAnchor() const;
    void restoreAnchor(const Anchor &anchor);
    void setScrollValue(int value);
    bool ensureRow(int row, qint64 nowMs);
    void dropFarLayouts(int first, int last);
    void goBottom();
    std::optional<int> rowOfMessage(const MessageRef &message) const;
    void openMenuAt(QPoint viewportPos);
    // Lays the stickers over the sticker rows now in view (after a paint).
    void syncStickers();

    QPointer<ChatRoomController> m_controller;
    MessageListModel *m_model = nullptr;
    QPointer<MessageMedia> m_media;
    QAbstractButton *m_loadEarlier = nullptr;
    MessageStickers *m_stickers = nullptr;
    bool m_stickerSyncQueued = false;

    std::vector<Row> m_rows;
    std::vector<int> m_tops; // m_tops[i]: top of row i below rowsTop(); m_tops[n]: the end
    int m_laidOutWidth = 0;
    Anchor m_pendingAnchor;
    bool m_inLayout = false;

    // Per layout pass: what the buyer's rows show.
    QString m_buyerAvatar;
    QString m_buyerName;
    QString m_ownAvatar;
    QString m_ownName;

    // Text selection inside one bubble.
    MessageRef m_selectionMessage;
    int m_selectionAnchor = 0;
    int m_selectionCursor = 0;
    bool m_selecting = false;
    QPoint m_pressPos;
    MessageRef m_pressMessage;

    bool m_headerShown = false;
    bool m_sawLoadEnd = false;
    bool m_shownOnce = false;
    int m_keptFrom = 0;
    int m_keptTo = -1;
    int m_pendingScrolls = 0;
    int m_readerScrolls = 0; // scrolls the reader made
    QTimer m_refresh; // read marks change with time
    QTimer m_spinner; // turns the progress indicator while the first load runs
    int m_spinnerAngle = 0;
};
