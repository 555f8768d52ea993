#pragma once

#include <QStyledItemDelegate>

#include <functional>

struct VPNSession;

// Paints one live connection of the connections sheet as a card: the code
// with its injection tag and the row menu (or a spinner while an action runs
// on it), the name and note, the two rates with the row's share of the total
// and its bar, the address with the time online, and the accumulated bytes.
// A row whose rates reach 1 MB/s together is outlined in red. Nothing is
// computed for a row that is not painted.
class VPNConnectionDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int kGap = 10;
    static constexpr int kPad = 12;

    explicit VPNConnectionDelegate(QObject *parent = nullptr);

    // The turn of the busy spinner (the view advances it).
    void setSpinStep(int step) { m_spinStep = step; }

    // Where the row menu's symbol sits within a row's rectangle.
    static QRect menuRect(const QRect &row);
    static int rowHeight(const VPNSession &row, bool share);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

Q_SIGNALS:
    void menuRequested(int row, const QPoint &globalPos);

private:
    int m_spinStep = 0;
};
