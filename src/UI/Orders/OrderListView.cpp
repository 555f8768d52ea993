/*
 * Lays rows out through m_tops, a running list of row tops built by measureAll and measureFrom
 * from OrderRow::rowHeight at the viewport width. rowRect, rowAt and the visible-row lookups all
 * read that list, and paintEvent hands each visible, dirty row to OrderRow::paint with selection,
 * hover and focus flags. Model signals trigger a remeasure and reset the stale row indices, then
 * queue checkLastRow, which resize and scroll also call. The selection is held as an order id, so
 * it follows its order when rows move. m_keyRow is a separate keyboard cursor.
 */
#include "UI/Orders/OrderListView.h"

#include "Core/ToastCenter.h"
#include "Features/Orders/OrderListModel.h"
#include "Platform/Pasteboard.h"
#include "UI/Look/FormStyle.h"
#include "UI/Look/ListPaging.h"
#include "UI/Orders/OrderRow.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionViewItem>
#include <QTimer>

#include <algorithm>

using namespace Qt::StringLiterals;

OrderListView::OrderListView(OrderListModel *model, QWidget *parent)
    : QAbstractScrollArea(parent)
    , m_model(model)
    , m_row(new OrderRow(this))
{
    setObjectName(u"orderList"_s);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    setAccessibleName(u"订单列表"_s);
    FormStyle::trackKeyboardFocus();

    // Queued through a zero timer, so the check runs only after the current model signal has been
    // fully handled.
    const auto later = [this] { QTimer::singleShot(0, this, &OrderListView::checkLastRow); };
    ListPaging::topOnReset(this, model);
    // After a reset every stored row index is stale, so hover, press and key row all return to -1.
    connect(model, &QAbstractItemModel::modelReset, this, [this, later] {
        m_hover = -1;
        m_pressed = -1;
        m_keyRow = -1;
        measureAll();
        later();
    });
    // m_tops holds one more entry than the measured rows, so first == size - 1 means the rows were
    // appended. For example, with 10 rows m_tops has 11 entries. Rows inserted at 10 give
    // measureFrom(10), which keeps those 11 entries and appends only the new ones.
    connect(model, &QAbstractItemModel::rowsInserted, this, [this, later](const QModelIndex &, int first, int) {
        // Rows after the last one only add their own heights.
        if (first == int(m_tops.size()) - 1)
            measureFrom(first);
        else
            measureAll();
        later();
    });
    connect(model, &QAbstractItemModel::rowsRemoved, this, [this, later] {
        m_hover = -1;
        // Keeps the key row inside the shortened list. When the list becomes empty it drops to -1.
        m_keyRow = std::min(m_keyRow, m_model->rowCount() - 1);
        measureAll();
        later();
    });
    connect(model, &QAbstractItemModel::layoutChanged, this, [this] { measureAll(); });
    // Changed data is only repainted. Row heights are not measured again.
    connect(model, &QAbstractItemModel::dataChanged, viewport(), [this] { viewport()->update(); });
    measureAll();
}

OrderListView::~OrderListView() = default;

void OrderListView::setSelectedOrderId(const QString &orderId)
{
    // Setting the same id does nothing, not even a repaint.
    if (m_selected == orderId)
        return;
    m_selected = orderId;
    viewport()->update();
}

int OrderListView::selectedRow() const
{
    // -1 with no chosen order, or once the model is gone, since QPointer then reads null.
    return m_selected.isEmpty() || !m_model ? -1 : m_model->rowOf(m_selected);
}

void OrderListView::measureAll()
{
    m_tops.clear();
    // Remembers the width the heights were measured at, so resizeEvent can tell whether a
    // remeasure is needed.
    m_measuredWidth = viewport()->width();
    measureFrom(0);
}

void OrderListView::measureFrom(int first)
{
    const int rows = m_model ? m_model->rowCount() : 0;
    // The width is at least 1, so rowHeight never receives zero or a negative width.
    const int width = std::max(1, viewport()->width());
    // Keeps the tops up to and including row first's. After measureAll clears the list, this
    // creates the single entry that is then set to kPadY. For example, heights 40 and 50 give tops
    // 4, 46 and 98.
    m_tops.resize(first + 1);
    if (first == 0)
        m_tops[0] = kPadY;
    m_tops.reserve(rows + 1);
    for (int row = first; row < rows; ++row)
        m_tops.append(m_tops.at(row) + m_row->rowHeight(m_model->order(row), width) + kSpacing);
    updateScrollRange();
    viewport()->update();
}

int OrderListView::contentHeight() const
{
    const qsizetype rows = m_tops.size() - 1;
    // Removes the trailing spacing and adds the bottom padding. With tops 4, 46 and 98, the height
    // is 98 - 2 + 4 = 100. An empty list gives 0.
    return rows <= 0 ? 0 : m_tops.last() - kSpacing + kPadY;
}

void OrderListView::updateScrollRange()
{
    QScrollBar *bar = verticalScrollBar();
    const int page = viewport()->height();
    // The maximum is never below 0, so content shorter than the viewport does not scroll.
    bar->setRange(0, std::max(0, contentHeight() - page));
    bar->setPageStep(page);
    bar->setSingleStep(24);
}

QRect OrderListView::rowRect(int row) const
{
    // Checked against the measured rows, which can differ from the model's count until the next
    // remeasure.
    if (row < 0 || row >= int(m_tops.size()) - 1)
        return {};
    const int top = m_tops.at(row) - verticalScrollBar()->value();
    // The height leaves out the spacing. With tops 46 and 98, row 1 is 50 px high.
    return QRect(0, top, viewport()->width(), m_tops.at(row + 1) - m_tops.at(row) - kSpacing);
}

int OrderListView::rowAt(const QPoint &pos) const
{
    const int rows = int(m_tops.size()) - 1;
    if (rows <= 0)
        return -1;
    const int y = pos.y() + verticalScrollBar()->value();
    const auto end = m_tops.cbegin() + rows;
    // upper_bound finds the first top past y, and the row before it starts at or above y. With
    // tops 4, 46 and 98, y = 45 maps to row 0, but 45 >= 44 lies in the gap, so the result is -1.
    // y = 2 lies in the top padding and also gives -1.
    const int row = int(std::upper_bound(m_tops.cbegin(), end, y) - m_tops.cbegin()) - 1;
    if (row < 0 || y >= m_tops.at(row + 1) - kSpacing)
        return -1;
    return row;
}

int OrderListView::firstVisibleRow() const
{
    const int rows = int(m_tops.size()) - 1;
    if (rows <= 0)
        return -1;
    const int y = verticalScrollBar()->value();
    const auto end = m_tops.cbegin() + rows;
    // Clamped to 0, so a scroll position inside the top padding still starts at row 0.
    return std::max(0, int(std::upper_bound(m_tops.cbegin(), end, y) - m_tops.cbegin()) - 1);
}

int OrderListView::lastVisibleRow() const
{
    const int rows = int(m_tops.size()) - 1;
    if (rows <= 0)
        return -1;
    const int y = verticalScrollBar()->value() + viewport()->height();
    const auto end = m_tops.cbegin() + rows;
    // lower_bound leaves out a row whose top lies exactly on the bottom edge. With tops 4, 46 and
    // 98 and an edge at 46, only row 0 is painted.
    return std::max(0, int(std::lower_bound(m_tops.cbegin(), end, y) - m_tops.cbegin()) - 1);
}

bool OrderListView::lastRowShown() const
{
    const int rows = int(m_tops.size()) - 1;
    // True as soon as the last row's top is above the viewport's bottom edge, even if the row is
    // only partly shown.
    return rows > 0 && rowRect(rows - 1).top() < viewport()->height();
}

void OrderListView::checkLastRow()
{
    // A hidden list never emits lastRowVisible.
    if (isVisible() && lastRowShown())
        Q_EMIT lastRowVisible();
}

void OrderListView::paintEvent(QPaintEvent *event)
{
    QPainter p(viewport());
    const int first = firstVisibleRow();
    if (first < 0)
        return;
    const int last = lastVisibleRow();
    const int selected = selectedRow();
    const bool ring = hasFocus() && FormStyle::showsFocus(this);
    for (int row = first; row <= last; ++row) {
        QStyleOptionViewItem option;
        option.initFrom(this);
        option.rect = rowRect(row);
        // Rows outside the region being repainted are skipped.
        if (!option.rect.intersects(event->rect()))
            continue;
        option.palette = palette();
        option.widget = this;
        option.state = QStyle::State_Enabled;
        if (row == selected)
            option.state |= QStyle::State_Selected;
        if (row == m_hover)
            option.state |= QStyle::State_MouseOver;
        if (ring && row == m_keyRow)
            option.state |= QStyle::State_HasFocus;
        m_row->paint(&p, option, m_model->index(row));
    }
}

void OrderListView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // Heights depend on the width, so a width change remeasures every row. A change of height only
    // resets the scroll range.
    if (viewport()->width() != m_measuredWidth)
        measureAll(); // heights follow the width
    else
        updateScrollRange();
    checkLastRow();
}

// The viewport's pixels are not shifted here. A full repaint is enough because rowRect subtracts
// the current scroll value.
void OrderListView::scrollContentsBy(int, int)
{
    viewport()->update();
    checkLastRow();
}

void OrderListView::setHover(int row)
{
    if (row == m_hover)
        return;
    m_hover = row;
    viewport()->update();
}

void OrderListView::mouseMoveEvent(QMouseEvent *event)
{
    setHover(rowAt(event->position().toPoint()));
    QAbstractScrollArea::mouseMoveEvent(event);
}

void OrderListView::leaveEvent(QEvent *event)
{
    setHover(-1);
    QAbstractScrollArea::leaveEvent(event);
}

void OrderListView::mousePressEvent(QMouseEvent *event)
{
    // Only a left press records a row. Anything else stores -1, so the following release cannot
    // choose a row.
    m_pressed = event->button() == Qt::LeftButton ? rowAt(event->position().toPoint()) : -1;
    QAbstractScrollArea::mousePressEvent(event);
}

void OrderListView::mouseReleaseEvent(QMouseEvent *event)
{
    const int row = rowAt(event->position().toPoint());
    // A click needs the press and the release on the same row. Moving to another row before
    // release cancels it.
    const bool click = event->button() == Qt::LeftButton && row >= 0 && row == m_pressed;
    m_pressed = -1;
    if (click)
        choose(row);
    QAbstractScrollArea::mouseReleaseEvent(event);
}

void OrderListView::choose(int row)
{
    if (!m_model || row < 0 || row >= m_model->rowCount())
        return;
    m_keyRow = row;
    const QString orderId = m_model->order(row).orderId;
    viewport()->update();
    if (orderId == m_selected)
        return; // the chosen order stays as it is
    setSelectedOrderId(orderId);
    // Emitted after m_selected is updated, so listeners already see the new selection.
    Q_EMIT orderChosen(orderId);
}

void OrderListView::ensureVisible(int row)
{
    const QRect r = rowRect(row);
    if (r.isNull())
        return;
    QScrollBar *bar = verticalScrollBar();
    // The row is scrolled into view with kPadY of room, against the top edge or the bottom edge.
    if (r.top() < 0)
        bar->setValue(bar->value() + r.top() - kPadY);
    else if (r.bottom() > viewport()->height())
        bar->setValue(bar->value() + r.bottom() - viewport()->height() + kPadY);
}

void OrderListView::keyPressEvent(QKeyEvent *event)
{
    const int rows = m_model ? m_model->rowCount() : 0;
    // The keypad modifier is masked out, so keypad arrows and Enter act like the main keys, while
    // any other modifier passes the key to the base.
    if (rows > 0 && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        switch (event->key()) {
        case Qt::Key_Down:
        case Qt::Key_Up: {
            const int from = m_keyRow >= 0 ? m_keyRow : std::max(0, selectedRow());
            // The first arrow press only places the cursor on the selected row, or on row 0,
            // without moving it. Later presses move by one, clamped to the list. For example, with
            // row 5 chosen, Down gives 5, then 6.
            m_keyRow = m_keyRow < 0 ? from : std::clamp(from + (event->key() == Qt::Key_Down ? 1 : -1), 0, rows - 1);
            ensureVisible(m_keyRow);
            viewport()->update();
            return;
        }
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            if (m_keyRow >= 0)
                choose(m_keyRow);
            return;
        case Qt::Key_Menu:
            if (m_keyRow >= 0) {
                QMenu *menu = rowMenu(m_keyRow);
                // Each popup deletes itself when closed, so repeated menus do not build up under
                // the view.
                menu->setAttribute(Qt::WA_DeleteOnClose);
                menu->popup(viewport()->mapToGlobal(rowRect(m_keyRow).center()));
            }
            return;
        default:
            break;
        }
    }
    QAbstractScrollArea::keyPressEvent(event);
}

QMenu *OrderListView::rowMenu(int row)
{
    auto *menu = new QMenu(this);
    // The id is captured by value when the menu is built, so the action copies that id even if the
    // rows change before it is triggered.
    const QString orderId = m_model && row >= 0 && row < m_model->rowCount() ? m_model->order(row).orderId : QString();
    QAction *copy = menu->addAction(u"复制订单号"_s);
    copy->setObjectName(u"copyOrderNo"_s);
    connect(copy, &QAction::triggered, this, [orderId] {
        Pasteboard::copy(orderId);
        ToastCenter::shared().confirmCopy();
    });
    return menu;
}

void OrderListView::contextMenuEvent(QContextMenuEvent *event)
{
    const bool mouse = event->reason() == QContextMenuEvent::Mouse;
    // Menus opened from the keyboard use the key row and pop up at its centre rather than at the
    // pointer.
    const int row = mouse ? rowAt(event->pos()) : m_keyRow;
    if (row < 0)
        return;
    QMenu *menu = rowMenu(row);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(mouse ? event->globalPos() : viewport()->mapToGlobal(rowRect(row).center()));
}

void OrderListView::changeEvent(QEvent *event)
{
    QAbstractScrollArea::changeEvent(event);
    // Rows are painted from the palette, so a palette change repaints them.
    if (event->type() == QEvent::PaletteChange)
        viewport()->update();
}
