/*
 * Shows CardKeyListModel rows through a CardKeyRow delegate and turns clicks, keys and wheel input
 * into the signals copyRequested, rowClicked and pulledPastTop, without acting on them itself. The
 * copy hit area is the delegate's copy rect grown by 4 px on each side, for clicks and tooltips
 * alike, and is ignored while the model is selecting. In chevron mode, upward wheel motion at the
 * top adds up toward a reload.
 */
#include "UI/CardKeys/CardKeyListView.h"

#include "Features/CardKeys/CardKeyListModel.h"
#include "UI/CardKeys/CardKeyRow.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <QToolTip>

CardKeyListView::CardKeyListView(CardKeyListModel *model, QWidget *parent)
    : RowListView(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("cardKeyList"));
    setModel(model);
    setItemDelegate(new CardKeyRow(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSpacing(0);
    setAccessibleName(QStringLiteral("卡密列表"));
    // Repaints the viewport because the delegate draws the selection marks.
    connect(model, &CardKeyListModel::selectionChanged, viewport(), [this] { viewport()->update(); });
}

QRect CardKeyListView::copyRectAt(int row) const
{
    return CardKeyRow::copyRect(visualRect(m_model->index(row)), chevrons());
}

void CardKeyListView::setChevrons(bool on)
{
    if (auto *row = qobject_cast<CardKeyRow *>(itemDelegate()))
        row->setChevrons(on);
    // Resets the pull so an amount gathered in one mode does not carry into the other.
    m_pull = 0;
    viewport()->update();
}

bool CardKeyListView::chevrons() const
{
    const auto *row = qobject_cast<const CardKeyRow *>(itemDelegate());
    return row && row->chevrons();
}

void CardKeyListView::wheelEvent(QWheelEvent *event)
{
    // Pulling on at the top (a wheel turned up, a touchpad dragged down)
    // gathers until it is far enough to reload, once per pull.
    const int dy = event->angleDelta().y();
    // More than 600 ms since the last wheel event starts a new pull.
    if (!m_pullClock.isValid() || m_pullClock.elapsed() > kPullPauseMs)
        m_pull = 0;
    m_pullClock.restart();
    // The event is accepted and not passed on, so the list does not scroll while a pull is
    // gathering.
    if (chevrons() && dy > 0 && verticalScrollBar()->value() == verticalScrollBar()->minimum()) {
        const bool before = m_pull >= kPullToReload;
        m_pull += dy;
        // Three 120 steps give 120, 240 and 360, so the signal fires on the third; later steps do
        // not fire again until the pull is reset.
        if (!before && m_pull >= kPullToReload)
            Q_EMIT pulledPastTop();
        event->accept();
        if (event->phase() == Qt::ScrollEnd)
            m_pull = 0;
        return;
    }
    // Scrolling down or ending the gesture cancels a partial pull.
    if (dy < 0 || event->phase() == Qt::ScrollEnd)
        m_pull = 0;
    RowListView::wheelEvent(event);
}

void CardKeyListView::clickRow(int row, const QPoint &pos)
{
    if (!m_model->isSelecting() && copyRectAt(row).adjusted(-4, -4, 4, 4).contains(pos))
        Q_EMIT copyRequested(row);
    else
        Q_EMIT rowClicked(row);
}

void CardKeyListView::keyPressEvent(QKeyEvent *event)
{
    // The platform copy shortcut copies the current row's code instead of the default handling.
    if (currentIndex().isValid() && event->matches(QKeySequence::Copy)) {
        Q_EMIT copyRequested(currentIndex().row());
        return;
    }
    RowListView::keyPressEvent(event);
}

bool CardKeyListView::viewportEvent(QEvent *event)
{
    // Every tooltip event is consumed here, so rows show only "复制卡密" over the copy area and no
    // tooltip anywhere else.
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
    return RowListView::viewportEvent(event);
}

#include "moc_CardKeyListView.cpp"
