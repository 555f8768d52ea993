/*
 * Turns the list view's raw mouse, key and context-menu events into three signals: rowClicked,
 * menuRequested and lastRowVisible. A press records the row under the pointer in m_pressed, and
 * the release is compared against it, so a drag that ends on another row is not a click.
 * checkLastRow runs on scroll value changes and on resizes, and one event-loop turn after rows are
 * inserted or the model is reset. It emits only while the view is visible and the last row's top
 * is inside the viewport. Subclasses intercept clicks through clickRow, which by default just
 * emits rowClicked.
 */
#include "UI/Look/RowListView.h"

#include "UI/Look/ListPaging.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>

RowListView::RowListView(QWidget *parent)
    : QListView(parent)
{
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    verticalScrollBar()->setSingleStep(20);
    // Scrolling re-checks the end of the list, so reaching the bottom can ask for the next page.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &RowListView::checkLastRow);
}

void RowListView::setModel(QAbstractItemModel *model)
{
    QListView::setModel(model);
    if (!model)
        return;
    // Rows arriving may leave the end in view; look once the layout settled.
    const auto later = [this] { QTimer::singleShot(0, this, &RowListView::checkLastRow); };
    ListPaging::topOnReset(this, model);
    connect(model, &QAbstractItemModel::rowsInserted, this, later);
    connect(model, &QAbstractItemModel::modelReset, this, later);
}

bool RowListView::lastRowShown() const
{
    const int rows = model() ? model()->rowCount() : 0;
    if (rows == 0)
        return false;
    // A row scrolled below the viewport still has a valid rect, so its top is compared with the
    // viewport height; a last row at top 610 in a 600 px viewport is not shown.
    const QRect last = visualRect(model()->index(rows - 1, 0));
    return last.isValid() && last.top() < viewport()->height();
}

void RowListView::checkLastRow()
{
    if (isVisible() && lastRowShown())
        Q_EMIT lastRowVisible();
}

void RowListView::clickRow(int row, const QPoint &)
{
    Q_EMIT rowClicked(row);
}

void RowListView::mousePressEvent(QMouseEvent *event)
{
    m_pressed = indexAt(event->position().toPoint());
    QListView::mousePressEvent(event);
}

void RowListView::mouseReleaseEvent(QMouseEvent *event)
{
    const QModelIndex at = indexAt(event->position().toPoint());
    // m_pressed is a persistent index, so it follows its row if rows move between press and
    // release.
    const bool click = event->button() == Qt::LeftButton && at.isValid() && at == m_pressed;
    m_pressed = QPersistentModelIndex();
    QListView::mouseReleaseEvent(event);
    if (click)
        clickRow(at.row(), event->position().toPoint());
}

void RowListView::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept(); // a double click is two clicks; the first already acted
}

void RowListView::keyPressEvent(QKeyEvent *event)
{
    const QModelIndex current = currentIndex();
    // Keys with any modifier, or with no current row, fall through to the list's own handling,
    // such as arrows and paging.
    if (current.isValid() && event->modifiers() == Qt::NoModifier) {
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            Q_EMIT rowClicked(current.row());
            return;
        case Qt::Key_Menu:
            Q_EMIT menuRequested(current.row(), viewport()->mapToGlobal(visualRect(current).center()));
            return;
        default:
            break;
        }
    }
    QListView::keyPressEvent(event);
}

void RowListView::contextMenuEvent(QContextMenuEvent *event)
{
    const bool mouse = event->reason() == QContextMenuEvent::Mouse;
    // A menu opened from the keyboard uses the current row and is anchored at that row's centre.
    const QModelIndex at = mouse ? indexAt(event->pos()) : currentIndex();
    if (!at.isValid())
        return;
    // Making the row current first keeps the highlighted row and the menu's row the same.
    setCurrentIndex(at);
    const QPoint pos = mouse ? event->globalPos() : viewport()->mapToGlobal(visualRect(at).center());
    Q_EMIT menuRequested(at.row(), pos);
}

void RowListView::resizeEvent(QResizeEvent *event)
{
    QListView::resizeEvent(event);
    // A taller view may now reach past the last row.
    checkLastRow();
}

void RowListView::changeEvent(QEvent *event)
{
    QListView::changeEvent(event);
    // The viewport does not fill its own background, so a palette change needs a repaint to redraw
    // the rows in the new colours.
    if (event->type() == QEvent::PaletteChange)
        viewport()->update();
}

#include "moc_RowListView.cpp"
