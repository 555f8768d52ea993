#pragma once

#include <QCache>
#include <QHash>
#include <QImage>
#include <QSet>
#include <QStyledItemDelegate>

#include <utility>

class QAbstractItemView;
struct ImagePackItem;

// Paints one image tile of the folder grid: the square well with the
// thumbnail (asked of the image store at 320 pixels only when the tile is
// painted, so only tiles that come into view ask), rounded 10, the selection
// frame and marks, the purple prompt badge, the use badge and the caption.
// Thumbnails scaled for the tile are kept in a small bounded cache; a
// thumbnail that failed is not asked for again.
//
// The picker's look paints the bare tile of the image picker instead: the
// well rounded 8 with the thumbnail asked at 240 pixels, an accent frame
// 2.5 wide on a picked image and its place in the pick (PickNumberRole) in a
// 20-pixel accent disc inset 5 from the top trailing corner; no caption and
// no badges; tiles 6 apart.
class PackImageDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    enum class Look { Library, Picker };

    static constexpr int kThumbPixels = 320;
    static constexpr qreal kRadius = 10;
    static constexpr int kGap = 14;        // between tiles
    static constexpr int kCaptionGap = 6;  // between picture and caption
    static constexpr int kScaledCacheKiB = 16 * 1024;
    static constexpr int kPickerThumbPixels = 240;
    static constexpr qreal kPickerRadius = 8;
    static constexpr int kPickerGap = 6;
    static constexpr int kPickerNumberSide = 20;
    static constexpr int kPickerNumberInset = 5;

    explicit PackImageDelegate(QAbstractItemView *view, Look look = Look::Library);

    Look look() const { return m_look; }
    // The look's thumbnail size, corner radius and space between tiles.
    int thumbPixels() const { return m_look == Look::Picker ? kPickerThumbPixels : kThumbPixels; }
    qreal radius() const { return m_look == Look::Picker ? kPickerRadius : kRadius; }
    int gap() const { return m_look == Look::Picker ? kPickerGap : kGap; }
    // The disc with a picked tile's number, for a tile painted in `cell`.
    QRect numberRect(const QRect &cell) const;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

    // The tile's side for the current grid; set by the grid.
    void setTileWidth(int width) { m_tileWidth = width; }
    int tileWidth() const { return m_tileWidth; }
    static int captionHeight();
    // The picture square of a tile painted in `cell`.
    QRect wellRect(const QRect &cell) const;
    QRect promptBadgeRect(const QRect &cell, qint64 promptId) const;

    // Counters for the bench and tests.
    qint64 paintedTiles() const { return m_painted; }
    void resetPaintedTiles() { m_painted = 0; }
    qint64 thumbnailRequests() const { return m_requests; }
    QSet<qint64> requestedIds() const { return m_requestedIds; }
    qint64 scaledCacheKiB() const { return m_scaled.totalCost(); }

    static QString useText(qint64 count);
    static QString promptText(qint64 promptId);

private:
    void imageLoaded(const QString &key, bool failed);
    QImage thumbnail(const QString &url, qint64 id, const QSize &pixelSize) const;

    void paintPickerTile(QPainter &p, const QStyleOptionViewItem &option, const QModelIndex &index,
                         const ImagePackItem &item) const;

    QAbstractItemView *m_view;
    Look m_look;
    int m_tileWidth = 150;
    mutable qint64 m_painted = 0;
    mutable qint64 m_requests = 0;
    mutable QSet<qint64> m_requestedIds;
    mutable QSet<QString> m_pending; // keys asked for and not in yet
    mutable QSet<QString> m_failed;  // keys that could not be had
    // Tiles scaled for the current size, by image id and pixel width.
    mutable QCache<quint64, QImage> m_scaled;
    // Each image's absolute thumbnail address, worked out once.
    mutable QHash<qint64, std::pair<QString, QString>> m_addresses; // id -> (thumb, absolute)
};
