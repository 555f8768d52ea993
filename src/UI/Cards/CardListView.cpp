#include "UI/Cards/CardListView.h"

#include "Features/Cards/CardListModel.h"
#include "UI/Cards/CardRowDelegate.h"
#include "UI/Look/MFStyle.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>

CardListView::CardListView(CardListModel *model, QWidget *parent)
    : QListView(parent)
    , m_model(model)
    , m_delegate(new CardRowDelegate(this))
{
    setObjectName(QStringLiteral("cardList"));
    setModel(model);
    setItemDelegate(m_delegate);
    setUniformItemSizes(true);
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setMouseTracking(true);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    setAccessibleName(QStringLiteral("卡券列表"));
    verticalScrollBar()->setSingleStep(20);

    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &CardListView::checkLastRow);
    // Rows arriving may leave the end in view; look once the layout settled.
    const auto later = [this] { QTimer::singleShot(0, this, &CardListView::checkLastRow); };
    connect(model, &QAbstractItemModel::rowsInserted, this, later);
    connect(model, &QAbstractItemModel::modelReset, this, later);
}

QRect CardListView::switchRectAt(int row) const
{
    return m_delegate->switchRectIn(visualRect(m_model->index(row)));
}

void CardListView::setMenuButtons(bool on)
{
    m_delegate->setMenuButton(on);
    viewport()->update();
}

QRect CardListView::menuRectAt(int row) const
{
    return m_delegate->menuRect(visualRect(m_model->index(row)));
}

bool CardListView::lastRowShown() const
{
    const int rows = m_model->rowCount();
    if (rows == 0)
        return false;
    const QRect last = visualRect(m_model->index(rows - 1));
    return last.isValid() && last.top() < viewport()->height();
}

void CardListView::checkLastRow()
{
    if (isVisible() && lastRowShown())
        Q_EMIT lastRowVisible();
}

void CardListView::mousePressEvent(QMouseEvent *event)
{
    m_pressed = indexAt(event->position().toPoint());
    QListView::mousePressEvent(event);
}

void CardListView::mouseReleaseEvent(QMouseEvent *event)
{
    const QModelIndex at = indexAt(event->position().toPoint());
    const bool click = event->button() == Qt::LeftButton && at.isValid() && at == m_pressed;
    m_pressed = QPersistentModelIndex();
    QListView::mouseReleaseEvent(event);
    if (!click)
        return;
    if (m_delegate->hasMenuButton() && menuRectAt(at.row()).adjusted(-4, -6, 4, 6).contains(event->position().toPoint()))
        Q_EMIT menuButtonClicked(at.row());
    else if (switchRectAt(at.row()).adjusted(-6, -8, 6, 8).contains(event->position().toPoint()))
        Q_EMIT toggleRequested(at.row());
    else
        Q_EMIT openRequested(at.row());
}

void CardListView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // A double click is two clicks; the first already acted.
    event->accept();
}

void CardListView::keyPressEvent(QKeyEvent *event)
{
    const QModelIndex current = currentIndex();
    if (current.isValid() && event->modifiers() == Qt::NoModifier) {
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            Q_EMIT openRequested(current.row());
            return;
        case Qt::Key_Space:
            Q_EMIT toggleRequested(current.row());
            return;
        case Qt::Key_Delete:
            Q_EMIT deleteRequested(current.row());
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

void CardListView::contextMenuEvent(QContextMenuEvent *event)
{
    QModelIndex at = event->reason() == QContextMenuEvent::Mouse ? indexAt(event->pos()) : currentIndex();
    if (!at.isValid())
        return;
    setCurrentIndex(at);
    const QPoint pos = event->reason() == QContextMenuEvent::Mouse
                           ? event->globalPos()
                           : viewport()->mapToGlobal(visualRect(at).center());
    Q_EMIT menuRequested(at.row(), pos);
}

void CardListView::resizeEvent(QResizeEvent *event)
{
    QListView::resizeEvent(event);
    checkLastRow();
}

void CardListView::changeEvent(QEvent *event)
{
    QListView::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        viewport()->update();
}
