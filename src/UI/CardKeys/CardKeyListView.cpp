#include "UI/CardKeys/CardKeyListView.h"

#include "Features/CardKeys/CardKeyListModel.h"
#include "UI/CardKeys/CardKeyRow.h"

#include <QHelpEvent>
#include <QKeyEvent>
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
    connect(model, &CardKeyListModel::selectionChanged, viewport(), [this] { viewport()->update(); });
}

QRect CardKeyListView::copyRectAt(int row) const
{
    return CardKeyRow::copyRect(visualRect(m_model->index(row)));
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
    if (currentIndex().isValid() && event->matches(QKeySequence::Copy)) {
        Q_EMIT copyRequested(currentIndex().row());
        return;
    }
    RowListView::keyPressEvent(event);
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
    return RowListView::viewportEvent(event);
}

#include "moc_CardKeyListView.cpp"
