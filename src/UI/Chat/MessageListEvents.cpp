// MessageList: painting, the mouse (menu, taps, text selection) and keys.
#include "UI/Chat/MessageList.h"

#include "Core/Color.h"
#include "Core/ThemeStore.h"
#include "Features/Chat/ChatRoomController.h"
#include "Features/Chat/MessageListModel.h"
#include "UI/Chat/MessageRowLayout.h"
#include "UI/Chat/MessageStickers.h"
#include "Platform/Appearance.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QScrollBar>

#include <algorithm>
#include <cstdlib>

namespace {
// A press and release fewer than 4 px apart, counted as Manhattan distance, make a tap; a longer
// movement is a drag and emits no media tap.
constexpr int kClickSlop = 4;
}

void MessageList::paintEvent(QPaintEvent *event)
{
    // Rows that moved outside the strip being painted are painted next turn.
    if (layoutVisible() && event->rect() != viewport()->rect())
        viewport()->update();
    QPainter p(viewport());
    const std::optional<Color::DynamicColor> themed = ThemeStore::shared().chatBackground();
    // The background is filled over the dirty rectangle only; the theme's chat background wins
    // over the page background when one is set.
    p.fillRect(event->rect(), themed ? themed->resolve(this) : Color::pageBackground().resolve(this));

    // The spinner shows only while the controller is loading and no rows exist yet. It is started
    // or stopped only when that state flips, so a paint never restarts a running timer.
    const bool waiting = m_controller && m_controller->isLoading() && m_rows.empty();
    if (waiting != m_spinner.isActive())
        waiting ? m_spinner.start() : m_spinner.stop();
    if (waiting) {
        p.setRenderHint(QPainter::Antialiasing);
        QPen pen(Appearance::secondary(this), 2.5);
        pen.setCapStyle(Qt::RoundCap);
        p.setPen(pen);
        const QPointF c = QRectF(viewport()->rect()).center();
        // Qt arcs take sixteenths of a degree: a 280° stroke on a 22 px circle centred in the
        // viewport, turned back by m_spinnerAngle so the gap travels as the angle advances.
        p.drawArc(QRectF(c.x() - 11, c.y() - 11, 22, 22), -m_spinnerAngle * 16, 280 * 16);
        return;
    }
    if (m_rows.empty())
        return;
    const int y = verticalScrollBar()->value();
    // The dirty rectangle's top and bottom are taken into content coordinates by adding the scroll
    // value, so only rows crossing the strip being repainted are visited.
    const int first = rowAtContentY(y + event->rect().top());
    const int last = rowAtContentY(y + event->rect().bottom());
    const qint64 now = chatNowMs();
    for (int row = first; row <= last; ++row) {
        Row &r = m_rows[size_t(row)];
        // Rows are laid out lazily, the first time they are painted; every row built in one paint
        // shares the same `now`.
        if (!r.layout)
            ensureRow(row, now);
        int start = 0;
        int end = 0;
        // Only the row holding the selected message gets a range. Anchor and cursor are ordered
        // because a drag can run backwards: anchor 10 and cursor 3 paint 3..10. Other rows pass
        // 0..0 and show no highlight.
        if (m_selectionMessage && r.message == m_selectionMessage) {
            start = std::min(m_selectionAnchor, m_selectionCursor);
            end = std::max(m_selectionAnchor, m_selectionCursor);
        }
        // Each row is drawn at the horizontal inset and at its content top less the scroll value.
        r.layout->paint(p, QPointF(kInsetX, rowTop(row) - y), this, m_media, start, end);
    }
    // The stickers follow what was painted, once the paint is over.
    if (!m_stickerSyncQueued) {
        // The flag keeps several paints in one turn from queueing more than one sync. The queued
        // call runs only after this paint has returned.
        m_stickerSyncQueued = true;
        QMetaObject::invokeMethod(this, &MessageList::syncStickers, Qt::QueuedConnection);
    }
}

void MessageList::resizeEvent(QResizeEvent *event)
{
    Anchor anchor = captureAnchor();
    // The anchor also records whether the list sat at the very top, so restoreAnchor can tell that
    // case apart from a row that was merely visible.
    anchor.top = verticalScrollBar()->value() == 0;
    QAbstractScrollArea::resizeEvent(event);
    // A width change rewraps the rows, so the tops are rebuilt after the base class has resized
    // the viewport and before the anchor is put back.
    rebuildTops();
    restoreAnchor(anchor);
}

void MessageList::scrollContentsBy(int, int dy)
{
    // The stickers move with the rows; the paint that follows places them
    // exactly (and drops the ones scrolled out).
    m_stickers->shift(dy);
    // The header button sits centred at a fixed content height (kInsetY + 8), so it moves by the
    // scroll value like a row would.
    if (m_headerShown)
        m_loadEarlier->move((viewport()->width() - m_loadEarlier->sizeHint().width()) / 2,
                            kInsetY + 8 - verticalScrollBar()->value());
    // Moves inside a layout pass (an anchor kept in place) change what the
    // rows look like, not just where they are: painted anew.
    if (m_inLayout || dy == 0 || std::abs(dy) >= viewport()->height()) {
        viewport()->update();
        return;
    }
    // Rows coming into view are laid out before the old pixels move; when
    // that changes a height, the rows on screen move too.
    if (layoutVisible()) {
        viewport()->update();
        return;
    }
    // The pixels on screen move; only the strip that comes into view is
    // painted. The rectangle form leaves the header button where it is put.
    viewport()->scroll(0, dy, viewport()->rect());
}

void MessageList::showEvent(QShowEvent *event)
{
    QAbstractScrollArea::showEvent(event);
    // Only the first show jumps to the newest message; later shows keep whatever position the list
    // had.
    if (!m_shownOnce) {
        m_shownOnce = true;
        scrollToBottom();
    }
}

void MessageList::changeEvent(QEvent *event)
{
    // Rows resolve their colours at paint time, so a palette or style change only needs a repaint.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        viewport()->update();
    QAbstractScrollArea::changeEvent(event);
}

bool MessageList::viewportEvent(QEvent *event)
{
    // Right presses open the message menu themselves.
    if (event->type() == QEvent::ContextMenu)
        return true;
    return QAbstractScrollArea::viewportEvent(event);
}

void MessageList::openMenuAt(QPoint pos)
{
    if (!m_controller || m_rows.empty())
        return;
    const int contentY = pos.y() + verticalScrollBar()->value();
    const int row = rowAtContentY(contentY);
    // A row index alone is not enough: the point must also fall inside that row's own height, so a
    // press in a gap or past the last row opens nothing.
    if (row < 0 || contentY < rowTop(row) || contentY >= rowTop(row) + m_rows[size_t(row)].height)
        return; // between rows
    // Anywhere on the row, across the list's whole width.
    m_controller->showMenu(*m_rows[size_t(row)].message, viewport()->mapTo(window(), pos));
}

void MessageList::mousePressEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    // A right press or a Ctrl+left press opens the menu and ends handling here, so it starts no
    // selection and records no tap.
    if (event->button() == Qt::RightButton
        || (event->button() == Qt::LeftButton && (event->modifiers() & Qt::ControlModifier))) {
        event->accept();
        openMenuAt(pos);
        return;
    }
    if (event->button() != Qt::LeftButton)
        return QAbstractScrollArea::mousePressEvent(event);
    // Focus is taken so the Copy, Home and End keys reach this widget. The previous press's
    // message and selection are dropped before this press is judged.
    setFocus(Qt::MouseFocusReason);
    m_pressPos = pos;
    m_pressMessage.reset();
    clearSelection();
    const int contentY = pos.y() + verticalScrollBar()->value();
    const int row = rowAtContentY(contentY);
    if (row < 0)
        return;
    const Row &r = m_rows[size_t(row)];
    // The pressed message is kept by identity, not by row index, so release can find it with
    // rowOfMessage even if rows shifted in between.
    m_pressMessage = r.message;
    if (!r.layout)
        return;
    const QPointF local(pos.x() - kInsetX, contentY - rowTop(row));
    const MessageRowLayout::Hit hit = r.layout->hitTest(local);
    // Only a press on text starts a selection, collapsed at the hit cursor; a press on a picture
    // or on empty space leaves nothing selected.
    if (hit.kind == MessageRowLayout::Hit::Text) {
        m_selectionMessage = r.message;
        m_selectionAnchor = m_selectionCursor = hit.cursor;
        m_selecting = true;
    }
}

void MessageList::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_selecting)
        return QAbstractScrollArea::mouseMoveEvent(event);
    // The selection stays inside the message where it began. The pointer is mapped into that row's
    // coordinates even after it leaves the row, and a negative cursor from textCursorAt leaves the
    // selection as it was.
    const std::optional<int> row = rowOfMessage(m_selectionMessage);
    if (!row || !m_rows[size_t(*row)].layout)
        return;
    const QPoint pos = event->position().toPoint();
    const QPointF local(pos.x() - kInsetX, pos.y() + verticalScrollBar()->value() - rowTop(*row));
    const int cursor = m_rows[size_t(*row)].layout->textCursorAt(local);
    if (cursor >= 0 && cursor != m_selectionCursor) {
        m_selectionCursor = cursor;
        viewport()->update();
    }
}

void MessageList::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QAbstractScrollArea::mouseReleaseEvent(event);
    m_selecting = false;
    const QPoint pos = event->position().toPoint();
    // A press at (10,10) released at (12,11) moves 3 < 4, so it counts as a tap.
    const bool click = (pos - m_pressPos).manhattanLength() < kClickSlop;
    // A press on text that never moved leaves anchor == cursor; that empty selection is dropped.
    if (m_selectionMessage && m_selectionAnchor == m_selectionCursor)
        clearSelection();
    if (!click || !m_pressMessage)
        return;
    // The row is looked up again and hit-tested at the release point, so a tap must end on the
    // image or video to emit anything.
    const std::optional<int> row = rowOfMessage(m_pressMessage);
    if (!row || !m_rows[size_t(*row)].layout)
        return;
    const QPointF local(pos.x() - kInsetX, pos.y() + verticalScrollBar()->value() - rowTop(*row));
    const MessageRowLayout::Hit hit = m_rows[size_t(*row)].layout->hitTest(local);
    if (hit.kind == MessageRowLayout::Hit::Image)
        Q_EMIT imageTapped(hit.url);
    else if (hit.kind == MessageRowLayout::Hit::Video)
        Q_EMIT videoTapped(hit.url);
}

void MessageList::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Copy)) {
        copySelection();
        return;
    }
    // Home and End jump to the oldest loaded and the newest message.
    if (event->key() == Qt::Key_Home && !(event->modifiers() & ~Qt::KeypadModifier & ~Qt::ControlModifier)) {
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMinimum);
        return;
    }
    if (event->key() == Qt::Key_End && !(event->modifiers() & ~Qt::KeypadModifier & ~Qt::ControlModifier)) {
        goBottom();
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

QString MessageList::selectedText() const
{
    // Empty when nothing is selected, when the selection is collapsed, or when the message is no
    // longer among the rows.
    if (!m_selectionMessage || m_selectionAnchor == m_selectionCursor)
        return {};
    const std::optional<int> row = rowOfMessage(m_selectionMessage);
    if (!row)
        return {};
    const Row &r = m_rows[size_t(*row)];
    const QString text = r.layout ? r.layout->selectableText() : QString();
    const int start = std::min(m_selectionAnchor, m_selectionCursor);
    const int end = std::max(m_selectionAnchor, m_selectionCursor);
    // Anchor and cursor are positions in selectableText: anchor 7 and cursor 2 give the 5
    // characters starting at 2.
    return text.mid(start, end - start);
}

bool MessageList::copySelection()
{
    const QString text = selectedText();
    // The result says whether anything was copied; empty text leaves the clipboard untouched.
    if (text.isEmpty())
        return false;
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(text);
    return true;
}

void MessageList::clearSelection()
{
    // The repaint happens only when a selection was actually dropped.
    if (!m_selectionMessage)
        return;
    m_selectionMessage.reset();
    m_selectionAnchor = m_selectionCursor = 0;
    viewport()->update();
}
