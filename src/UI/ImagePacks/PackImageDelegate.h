#pragma once

#include <QCache>
#include <QHash>
#include <QImage>
#include <QList>
#include <QSet>
#include <QStyledItemDelegate>

#include <utility>

class QAbstractItemView;
struct ImagePackItem;

// Paints one image tile of the folder grid: the square well with the
// thumbnail (asked of the image store at 320 pixels only when the tile is
// painted, so only tiles that come into view ask), rounded 10, the selection
// frame and marks, the purple prompt badge, the use badge and the caption.
// A scroll repaints a tile with a few image copies: the thumbnail is scaled,
// cropped and cut round off the GUI thread and kept in a bounded cache by
// image id; captions and badges are drawn once into small cached images. A
// thumbnail that arrives repaints its own tile, not the whole grid; a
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
    // Thumbnails asked of the store at once; tiles that want more wait in
    // line, and leave it when they scroll out of view before their turn.
    static constexpr int kMaxLoading = 12;
    static constexpr int kCutCacheKiB = 8 * 1024;
    static constexpr int kCaptionCacheKiB = 2 * 1024;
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
    qint64 cutCacheKiB() const { return m_cuts.totalCost(); }
    // Thumbnails cut for tiles so far (each paint after that copies one).
    qint64 thumbnailsCut() const { return m_cutsStarted; }
    // Cut thumbnails that came back to the GUI thread so far.
    qint64 thumbnailsReady() const { return m_cutsReady; }
    // No thumbnail is being loaded or cut for a tile (screenshots wait for this).
    bool isIdle() const { return m_pending.isEmpty() && m_cutting.isEmpty() && m_waiting.isEmpty(); }

    static QString useText(qint64 count);
    static QString promptText(qint64 promptId);

private:
    struct Cut {
        QString url;  // the thumbnail address it was cut from
        QImage image; // at the well's pixel size, corners transparent
    };
    struct Caption {
        QString text;
        qint64 look = 0; // the palette it was drawn with
        QImage image;
    };

    void imageLoaded(const QString &key, const QImage &image);
    // Where the tile's thumbnail comes from: cut, being cut, in the store
    // (a cut starts), or asked of the store the first time.
    void requestCut(qint64 id, const QString &url, const QSize &pixelSize, qreal dpr) const;
    void startCut(qint64 id, const QString &url, const QImage &source, const QSize &pixelSize, qreal dpr) const;
    void cutFinished(qint64 id, const QString &url, const QImage &image);
    void repaintTile(qint64 id);
    // Asks the store for the thumbnails of waiting tiles still in view, the
    // latest first, while fewer than kMaxLoading are on their way.
    void askWaiting() const;
    bool tileInView(qint64 id) const;
    const QImage &wellImage(const QSize &pixelSize, qreal dpr) const;
    const QImage &captionImage(const ImagePackItem &item, const QPalette &pal, qreal dpr) const;
    const QImage &badgeImage(const QString &text, bool prompt, qreal dpr) const;
    // The thumbnail cut from `source` for a well like `well`, whose shape
    // (alpha coverage) is `shape`.
    static QImage cutThumbnail(const QImage &source, const QImage &well, const QImage &shape);

    // The picker's frame, number disc and focus ring over the tile's well.
    void paintPickerMarks(QPainter &p, const QStyleOptionViewItem &option, const QModelIndex &index) const;

    QAbstractItemView *m_view;
    Look m_look;
    int m_tileWidth = 150;
    mutable qint64 m_painted = 0;
    mutable qint64 m_requests = 0;
    mutable QSet<qint64> m_requestedIds;
    mutable qint64 m_cutsStarted = 0;
    qint64 m_cutsReady = 0;
    mutable QHash<QString, QList<qint64>> m_pending; // keys asked of the store and not in yet, and their tiles
    mutable QSet<QString> m_failed;                  // keys that could not be had
    mutable QList<qint64> m_waiting;                 // tiles in line for their thumbnail, oldest first
    mutable QHash<qint64, QString> m_cutting;        // tiles whose thumbnail is being cut, and its address
    mutable QCache<qint64, Cut> m_cuts;              // by image id, cost in KiB
    mutable QCache<qint64, Caption> m_captions;      // by image id, cost in KiB
    mutable QHash<QString, QImage> m_badges;         // by kind and text (a handful)
    mutable QImage m_uncachedCaption;
    mutable QImage m_well;                           // the empty well at the current pixel size
    mutable QImage m_shape;                          // its rounded shape as coverage (Alpha8)
    mutable qreal m_wellRatio = 0;
    // Each image's absolute thumbnail address, worked out once.
    mutable QHash<qint64, std::pair<QString, QString>> m_addresses; // id -> (thumb, absolute)
};
