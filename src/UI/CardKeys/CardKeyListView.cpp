#include "UI/CardKeys/CardKeyListView.h"

#include "Features/CardKeys/CardKeyListModel.h"
#include "UI/CardKeys/CardKeyRow.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>
#include <QToolTip>
#include <QHelpEvent>

CardKeyListView::CardKeyListView(CardKeyListModel *model, QWidget *parent)
    : QListView(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("cardKeyList"));
    setModel(model);
    setItemDelegate(new CardKeyRow(this));
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setMouseTracking(true);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSpacing(0);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    setAccessibleName(QStringLiteral("卡密列表"));
    verticalScrollBar()->setSingleStep(20);

    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &CardKeyListView::checkLastRow);
    const auto later = [this] { QTimer::singleShot(0, this, &CardKeyListView::checkLastRow); };
    connect(model, &QAbstractItemModel::rowsInserted, this, later);
    connect(model, &QAbstractItemModel::modelReset, this, later);
    connect(model, &CardKeyListModel::selectionChanged, viewport(), [this] { viewport()->update(); });
}

bool CardKeyListView::lastRowShown() const
{
    const int rows = m_model->rowCount();
    if (rows == 0)
        return false;
    const QRect last = visualRect(m_model->index(rows - 1));
    return last.isValid() && last.top() < viewport()->height();
}

QRect CardKeyListView::copyRectAt(int row) const
{
    return CardKeyRow::copyRect(visualRect(m_model->index(row)));
}

void CardKeyListView::checkLastRow()
{
    if (isVisible() && lastRowShown())
        Q_EMIT lastRowVisible();
}

void CardKeyListView::mousePressEvent(QMouseEvent *event)
{
    m_pressed = indexAt(event->position().toPoint());
    QListView::mousePressEvent(event);
}

void CardKeyListView::mouseReleaseEvent(QMouseEvent *event)
{
    const QModelIndex at = indexAt(event->position().toPoint());
    const bool click = event->button() == Qt::LeftButton && at.isValid() && at == m_pressed;
    m_pressed = QPersistentModelIndex();
    QListView::mouseReleaseEvent(event);
    if (!click)
        return;
    if (!m_model->isSelecting() && copyRectAt(at.row()).adjusted(-4, -4, 4, 4).contains(event->position().toPoint()))
        Q_EMIT copyRequested(at.row());
    else
        Q_EMIT rowClicked(at.row());
}

void CardKeyListView::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept(); // the first click already acted
}

void CardKeyListView::keyPressEvent(QKeyEvent *event)
{
    const QModelIndex current = currentIndex();
    if (current.isValid()) {
        if (event->matches(QKeySequence::Copy)) {
            Q_EMIT copyRequested(current.row());
            return;
        }
        if (event->modifiers() == Qt::NoModifier) {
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
    }
    QListView::keyPressEvent(event);
}

void CardKeyListView::contextMenuEvent(QContextMenuEvent *event)
{
    const QModelIndex at = event->reason() == QContextMenuEvent::Mouse ? indexAt(event->pos()) : currentIndex();
    if (!at.isValid())
        return;
    setCurrentIndex(at);
    const QPoint pos = event->reason() == QContextMenuEvent::Mouse
                           ? event->globalPos()
                           : viewport()->mapToGlobal(visualRect(at).center());
    Q_EMIT menuRequested(at.row(), pos);
}

void CardKeyListView::resizeEvent(QResizeEvent *event)
{
    QListView::resizeEvent(event);
    checkLastRow();
}

void CardKeyListView::changeEvent(QEvent *event)
{
    QListView::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        viewport()->update();
}

bool CardKeyListView::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip && !m_model->isSelecting()) {
        auto *help = static_cast<QHelpEvent *>(event);
        const QModelIndex at = indexAt(help->pos());
        if (at.isValid() && copyRectAt(at.row()).adjusted(-4, -4, 4, 4).contains(help->pos())) {
            QToolTip::showText(help->globalPos(), QStringLiteral("复制卡密"), viewport());
            return true;
        }
        QToolTip::hideText();
        return true;
    }
    return QListView::viewportEvent(event);
}
