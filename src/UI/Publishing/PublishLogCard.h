#pragma once

#include "Models/Publish.h"

#include <QHash>
#include <QRect>
#include <QStyledItemDelegate>
#include <QUrl>

#include <optional>

// The card of one publish-log record, painted: the title (at most two lines)
// with the state badge, a line of price, seller account (by its name, the id
// on hover), time and "查看商品" (only for an http or https address), and the
// failure reason in a red box. The cards stand 10 apart. Heights depend on the width and are
// kept per record until the width changes, so only the cards on screen are
// laid out and painted. A click on "查看商品" reports the address.
class PublishLogCard : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int kPad = 14;
    static constexpr int kGap = 10;
    static constexpr int kRadius = 10;
    static constexpr int kInsetH = 24; // the card's distance from the list's sides

    // Where the parts of a card go within its rectangle.
    struct Geometry
    {
        QRect card;
        QRect title;
        QRect badge;
        QRect meta;
        QRect link; // empty without a link
        QRect error; // empty without a failure reason
    };

    explicit PublishLogCard(QObject *parent = nullptr);

    static Geometry geometry(const PublishLogItem &item, const QRect &rect);
    static int heightFor(const PublishLogItem &item, int width);
    // The title as drawn: at most two lines, the second cut with "…".
    static QStringList titleLines(const QString &title, int width);
    // Where the account's name stands on the meta line; empty when it has
    // no room.
    static QRect accountRect(const PublishLogItem &item, const QString &name, const Geometry &g);
    // The record's seller account as the card names it.
    static QString accountText(const QModelIndex &index);

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

    // The width cards are laid out for (the view's viewport width).
    void setWidth(int width);
    int width() const { return m_width; }

    qint64 paintedRows() const { return m_painted; }
    void resetPaintedRows() { m_painted = 0; }

Q_SIGNALS:
    void linkActivated(const QUrl &url);

private:
    int m_width = 600;
    // A card's height at the current width, with what it was measured from:
    // a record that changed (发布中 → 失败 with its error) is measured again.
    struct MeasuredHeight
    {
        size_t content = 0;
        int height = 0;
    };
    static size_t contentKey(const PublishLogItem &item);
    mutable QHash<qint64, MeasuredHeight> m_heights;
    mutable qint64 m_painted = 0;
};
