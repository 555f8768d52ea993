#pragma once

#include <QHash>
#include <QList>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QSet>
#include <QStyledItemDelegate>

class CardLinkedItemsModel;
class QAbstractItemView;

// Paints the rows of the linked items editor: the two section headers (the
// linked one with its fold chevron and "清空已关联"), the item rows (thumbnail,
// title or id, "ID …", the price in red, the orphan note in orange, and the
// "取消关联" / "关联" mark), the empty lines and the loading line.
// Thumbnails come from the shared image store; a row whose picture is not
// there yet shows a gray plate and asks for it once, and is repainted when
// the picture lands.
class LinkedItemsDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int kInsetH = 24;
    // Every row has the same height, so the list lays out tens of thousands
    // of rows at once; headers keep their space above the title.
    static constexpr int kRowHeight = 60;
    static constexpr int kThumb = 44;
    static constexpr int kThumbPixels = 160;

    explicit LinkedItemsDelegate(QAbstractItemView *view);

    // Parts of a header row drawn in `rect`: the fold control (title and
    // chevron) and the trailing "清空已关联".
    static QRect foldRect(const QRect &rect, const QString &title);
    static QRect clearRect(const QRect &rect);
    // The thumbnail address of an item image.
    static QString thumbURL(const QString &image);

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    QImage thumbnail(const QString &url, const QModelIndex &index) const;
    void pictureLanded(const QString &key);

    QPointer<QAbstractItemView> m_view;
    mutable QSet<QString> m_requested;
    // Rows painted without their picture, by the picture's cache key.
    mutable QHash<QString, QList<QPersistentModelIndex>> m_waiting;
};
