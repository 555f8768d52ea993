/*
 * A list view that reorders rows by its own drag and drop and reports each move as a signal
 * instead of changing the model. A press on a row, but not on its buttons, remembers that row;
 * once the pointer has travelled the drag distance, mouseMoveEvent starts a QDrag that carries the
 * row number under a private MIME type and shows a picture of the row. While the drag is over the
 * list, dragMoveEvent tracks the gap under the pointer and paintEvent draws a line there.
 * dropEvent turns that gap into a landing row and emits rowDropped, and Alt+Up/Down emit
 * stepRequested for the current row.
 */
#include "UI/Accounts/AccountSortList.h"

#include "UI/Accounts/AccountSortDelegate.h"
#include "UI/Look/FormStyle.h"

#include <QApplication>
#include <QDrag>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

namespace {

// The private MIME type that marks a drag as one of this list's own rows.
constexpr auto kMime = "application/x-velmora-account-row";

} // namespace

AccountSortList::AccountSortList(QWidget *parent)
    : QListView(parent)
{
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDragEnabled(false); // the list starts its own drags
    // With no selection the delegate's current-row fill is the only highlight.
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setMouseTracking(true);
    setFrameShape(QFrame::NoFrame);
}

// A point above a row's centre picks the gap before that row and a point below it picks the gap
// after; with 3 rows, the lower half of row 1 gives gap 2. A point on no row gives 0 when it lies
// above the viewport and the row count otherwise.
int AccountSortList::gapAt(const QPoint &pos) const
{
    const int rows = model() ? model()->rowCount() : 0;
    const QModelIndex at = indexAt(pos);
    if (!at.isValid())
        return pos.y() < 0 ? 0 : rows;
    const QRect r = visualRect(at);
    return pos.y() < r.center().y() ? at.row() : at.row() + 1;
}

// Gaps after the dragged row move up by one once the row leaves its place: from row 1, gap 3 lands
// at 2, gap 0 lands at 0, and gaps 1 and 2 both land at 1, which is no move.
int AccountSortList::landingRow(int from, const QPoint &pos) const
{
    const int gap = gapAt(pos);
    return gap > from ? gap - 1 : gap;
}

void AccountSortList::mousePressEvent(QMouseEvent *event)
{
    m_pressPos = event->position().toPoint();
    const QModelIndex at = indexAt(m_pressPos);
    // A press on the up or down button never starts a drag, so that click is left to the delegate.
    const bool onButton = at.isValid()
        && (AccountSortDelegate::upRect(visualRect(at)).contains(m_pressPos)
            || AccountSortDelegate::downRect(visualRect(at)).contains(m_pressPos));
    // -1 means the press gave no drag candidate.
    m_pressRow = at.isValid() && !onButton ? at.row() : -1;
    QListView::mousePressEvent(event);
}

void AccountSortList::mouseMoveEvent(QMouseEvent *event)
{
    if (m_pressRow >= 0 && (event->buttons() & Qt::LeftButton)
        && (event->position().toPoint() - m_pressPos).manhattanLength() >= QApplication::startDragDistance()) {
        const int from = m_pressRow;
        // Cleared before the drag so that one press starts at most one drag.
        m_pressRow = -1;
        auto *mime = new QMimeData;
        mime->setData(QLatin1String(kMime), QByteArray::number(from));
        auto *drag = new QDrag(this);
        drag->setMimeData(mime);
        const QRect r = visualRect(model()->index(from, 0));
        // The picture is sized in device pixels and tagged with the ratio so that it stays sharp
        // on high-DPI screens; only the row's region of the viewport is rendered into it.
        QPixmap face(r.size() * devicePixelRatioF());
        face.setDevicePixelRatio(devicePixelRatioF());
        face.fill(Qt::transparent);
        viewport()->render(&face, QPoint(), QRegion(r));
        drag->setPixmap(face);
        // The hotspot keeps the point that was pressed under the pointer.
        drag->setHotSpot(m_pressPos - r.topLeft());
        // exec runs until the drop or the cancel; returning afterwards keeps this move away from
        // the base view.
        drag->exec(Qt::MoveAction);
        return;
    }
    QListView::mouseMoveEvent(event);
}

void AccountSortList::dragEnterEvent(QDragEnterEvent *event)
{
    // Only drags started by this list and carrying its MIME type are taken; any other drag is
    // ignored.
    if (event->source() == this && event->mimeData()->hasFormat(QLatin1String(kMime)))
        event->acceptProposedAction();
    else
        event->ignore();
}

void AccountSortList::dragMoveEvent(QDragMoveEvent *event)
{
    if (event->source() != this || !event->mimeData()->hasFormat(QLatin1String(kMime))) {
        event->ignore();
        return;
    }
    const int gap = gapAt(event->position().toPoint());
    // The viewport is repainted only when the indicator moves to another gap.
    if (gap != m_indicatorGap) {
        m_indicatorGap = gap;
        viewport()->update();
    }
    event->acceptProposedAction();
}

void AccountSortList::dragLeaveEvent(QDragLeaveEvent *event)
{
    // Once the drag leaves the list, no line is drawn.
    m_indicatorGap = -1;
    viewport()->update();
    event->accept();
}

void AccountSortList::dropEvent(QDropEvent *event)
{
    // The line is cleared before the checks, so a rejected drop leaves no indicator behind either.
    m_indicatorGap = -1;
    viewport()->update();
    if (event->source() != this || !event->mimeData()->hasFormat(QLatin1String(kMime))) {
        event->ignore();
        return;
    }
    bool ok = false;
    // A payload that does not parse as a number is rejected.
    const int from = event->mimeData()->data(QLatin1String(kMime)).toInt(&ok);
    if (!ok) {
        event->ignore();
        return;
    }
    const int to = landingRow(from, event->position().toPoint());
    event->setDropAction(Qt::MoveAction);
    event->accept();
    // A drop back onto the same place emits nothing; the list never changes the model itself.
    if (to != from)
        Q_EMIT rowDropped(from, to);
}

void AccountSortList::keyPressEvent(QKeyEvent *event)
{
    // The key must be exactly Alt+Up or Alt+Down. The signal is sent for the current row even at
    // either end, and the key is accepted even with no current row, so the base view never moves
    // the cursor for it.
    if (event->modifiers() == Qt::AltModifier && (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)) {
        if (currentIndex().isValid())
            Q_EMIT stepRequested(currentIndex().row(), event->key() == Qt::Key_Up ? -1 : +1);
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}

void AccountSortList::paintEvent(QPaintEvent *event)
{
    QListView::paintEvent(event);
    // A gap of -1 means no drag of ours is over the list.
    if (m_indicatorGap < 0 || !model())
        return;
    const int rows = model()->rowCount();
    int y = 0;
    // The gap after the last row is drawn just below that row's bottom; with no rows the line is
    // drawn at the top.
    if (rows > 0) {
        y = m_indicatorGap < rows ? visualRect(model()->index(m_indicatorGap, 0)).top()
                                  : visualRect(model()->index(rows - 1, 0)).bottom() + 1;
    }
    QPainter p(viewport());
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(FormStyle::accent(palette()), 2));
    // A 2 px accent line, inset 10 px from either side.
    p.drawLine(QPointF(10, y), QPointF(viewport()->width() - 10, y));
}
