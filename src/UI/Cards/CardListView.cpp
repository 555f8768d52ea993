/*
 * Shows a CardListModel in a single-selection list painted by a CardRowDelegate, and turns clicks
 * and keys into row signals. Switch and menu-button rectangles always come from the delegate, so
 * the hit tests use the same geometry the rows are painted with. A click is tested against the
 * menu button first, then the switch, each with a widened target, and anything else becomes
 * `rowClicked`.
 */
#include "UI/Cards/CardListView.h"

#include "Features/Cards/CardListModel.h"
#include "UI/Cards/CardRowDelegate.h"

#include <QKeyEvent>

CardListView::CardListView(CardListModel *model, QWidget *parent)
    : RowListView(parent)
    , m_model(model)
    , m_delegate(new CardRowDelegate(this))
{
    setObjectName(QStringLiteral("cardList"));
    setModel(model);
    setItemDelegate(m_delegate);
    // Every row has the delegate's fixed height of 60, so the view can size rows without asking
    // for each one.
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setAccessibleName(QStringLiteral("卡券列表"));
}

QRect CardListView::switchRectAt(int row) const
{
    // With the menu button on, the delegate moves the switch left of it; asking the delegate keeps
    // this rect where the switch is painted.
    return m_delegate->switchRectIn(visualRect(m_model->index(row)));
}

void CardListView::setMenuButtons(bool on)
{
    m_delegate->setMenuButton(on);
    // Turning the button on or off changes every row's layout, so the whole viewport is repainted.
    viewport()->update();
}

QRect CardListView::menuRectAt(int row) const
{
    return m_delegate->menuRect(visualRect(m_model->index(row)));
}

void CardListView::clickRow(int row, const QPoint &pos)
{
    // The menu button is tested only while it is shown. Targets grow beyond the drawn shape: the
    // 22×22 button becomes 30×34 and the 36×20 switch becomes 48×36.
    if (m_delegate->hasMenuButton() && menuRectAt(row).adjusted(-4, -6, 4, 6).contains(pos))
        Q_EMIT menuButtonClicked(row);
    else if (switchRectAt(row).adjusted(-6, -8, 6, 8).contains(pos))
        Q_EMIT toggleRequested(row);
    else
        Q_EMIT rowClicked(row);
}

void CardListView::keyPressEvent(QKeyEvent *event)
{
    const QModelIndex current = currentIndex();
    // Only unmodified Space and Delete are handled here; modified keys, and all keys when no row
    // is current, go to RowListView.
    if (current.isValid() && event->modifiers() == Qt::NoModifier) {
        switch (event->key()) {
        case Qt::Key_Space:
            Q_EMIT toggleRequested(current.row());
            return;
        case Qt::Key_Delete:
            Q_EMIT deleteRequested(current.row());
            return;
        default:
            break;
        }
    }
    RowListView::keyPressEvent(event);
}

#include "moc_CardListView.cpp"
