#pragma once

#include "UI/Chat/ConversationRow.h"

#include <QAbstractScrollArea>
#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QTimer>

#include <functional>
#include <optional>
#include <utility>

class ChatStore;
class ConversationListModel;
class QVariantAnimation;

// A scrolling list of conversation rows over a `ConversationListModel`,
// drawn by `ConversationRow`. Rows are all one height, 1 px apart, with
// 4 px above the first and below the last, so only the rows that meet the
// viewport are ever looked at. The row under the pointer is tinted, the
// selected one (a key the owner sets) filled with the accent; a click or
// Space/Return on the keyboard's row chooses it. Pictures come from the image
// store's memory cache; a missing one is asked for once and the list repaints
// when it arrives.
//
// Changes of the model repaint the list at most once per frame of the
// screen: a burst of pushed messages marks the list dirty, and the rows are
// drawn once when the frame that follows the last repaint is due, never once
// per message.
//
// In the merged list (`setShowsSeller`) every row carries its seller
// account's badge with the account's tag colour, and the badge's tooltip is
// the account's title.
class ConversationList : public QAbstractScrollArea
{
    Q_OBJECT

public:
    static constexpr int kPadY = 4;
    static constexpr int kRowSpacing = 1;
    static constexpr int kButtonPadX = 10;
    static constexpr int kButtonPadY = 8;
    static constexpr int kInset = 6;
    static constexpr int kRadius = 9;
    static constexpr int kLocateMs = 250;

    ConversationList(ConversationListModel *model, QWidget *parent = nullptr);
    ~ConversationList() override;

    ConversationListModel *model() const { return m_model; }

    void setShowsSeller(bool on);
    bool showsSeller() const { return m_showsSeller; }
    // The selected row's account and conversation (none: no row selected).
    void setSelectedKey(std::optional<std::pair<QString, QString>> key);
    int selectedRow() const;
    // The moment the rows' times are told against (tests fix it; none: now).
    void setNow(std::optional<QDateTime> now);

    // ---- geometry ----------------------------------------------------------------
    static int rowHeight();
    int rowPitch() const { return m_rowHeight + kRowSpacing; }
    // A row's rectangle in viewport coordinates.
    QRect rowRect(int row) const;
    int rowAt(const QPoint &viewportPos) const;
    int firstVisibleRow() const;
    int lastVisibleRow() const;
    int hoveredRow() const { return m_hover; }
    // The scroll position that puts a row's top at the top of the list.
    int scrollTargetFor(int row) const;
    // Brings a row's top to the top, on the next turn, animated over 0.25 s.
    void scrollRowToTop(int row, bool animated = true);
    bool isScrollAnimating() const;

    // ---- repaints ----------------------------------------------------------------
    // The shortest time between two repaints that model changes cause: one
    // frame of the list's screen (60 Hz when the screen does not tell).
    int frameIntervalMs() const;
    // Paints of the list's rows since the list was made.
    qint64 paintCount() const { return m_paints; }
    // A repaint for model changes is due at the next frame.
    bool repaintPending() const { return m_frame.isActive() || m_dirty; }

Q_SIGNALS:
    void rowChosen(int row);
    // The last row came on screen (once per last row until it changes).
    void lastRowShown();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void updateScrollRange();
    void checkLastRow();
    void modelChanged();
    // Marks the rows dirty; the repaint follows at the next frame.
    void markDirty();
    void paintFrame();
    QImage picture(const QString &url, int maxPixel);
    void setHover(int row);
    void ensureVisible(int row);
    QString timeText(const Conversation &conv, const QDateTime &now);

    QPointer<ConversationListModel> m_model;
    QPointer<ChatStore> m_store;
    int m_rowHeight;
    bool m_showsSeller = false;
    std::optional<std::pair<QString, QString>> m_selected;
    std::optional<QDateTime> m_now;
    int m_hover = -1;
    int m_pressed = -1;
    int m_keyRow = -1; // the row the keyboard is on
    QString m_lastShownKey;
    QSet<QString> m_requested;
    QHash<qint64, QString> m_timeTexts;
    qint64 m_timeMinute = -1;
    QVariantAnimation *m_scroll = nullptr;
    QTimer m_frame;             // the next frame's repaint of a dirty list
    QElapsedTimer m_lastPaint;  // since the last painted frame
    bool m_dirty = false;       // an update is asked for and not painted yet
    qint64 m_paints = 0;
};
