/*
 * Paints image tiles for an item view in two looks: the library grid with thumbnail, prompt and
 * use badges, caption, selection marks and focus ring, and the picker with a thumbnail and a
 * numbered frame. Painting never waits on loading or scaling: paint draws a cached cut thumbnail
 * when its URL, pixel size and ratio match, else the empty well, and calls requestCut. requestCut
 * cuts a picture the ImageStore already holds, or queues the tile id in m_waiting; askWaiting
 * turns waiting ids into store requests, grouped in m_pending by cache key and limited to
 * kMaxLoading at once. When imageLoaded reports a picture, startCut cuts it on a two-thread pool
 * and cutFinished puts it in m_cuts and repaints the tile; captions and badges are kept as
 * prerendered images as well.
 */
#include "UI/ImagePacks/PackImageDelegate.h"

#include "Core/ImageStore.h"
#include "Core/MediaURL.h"
#include "Features/ImagePacks/ImagePackItemsModel.h"
#include "Platform/Appearance.h"
#include "UI/Look/FormStyle.h"
#include "UI/Look/PlainText.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QThreadPool>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QToolTip>
#include <QtMath>

using namespace Qt::StringLiterals;

namespace {

// The prompt badge's fill, drawn at 85 % alpha by badgeImage.
const QColor kPackPromptPurple(0xAF, 0x52, 0xDE);

// A white text on a capsule, `anchor` being the corner it sits at.
QRectF packBadgeRect(const QFont &font, const QString &text, const QPointF &anchor, Qt::Corner corner)
{
    const QFontMetricsF fm(font);
    // The capsule adds 6 pixels on each side and 2 above and below, e.g. text 20 wide in a
    // 14-pixel line gives 32 × 18.
    const QSizeF size(fm.horizontalAdvance(text) + 12, fm.height() + 4);
    switch (corner) {
    case Qt::TopRightCorner:
        // The anchor is the capsule's top-right point, so the rectangle extends to the left of it.
        return QRectF(QPointF(anchor.x() - size.width(), anchor.y()), size);
    case Qt::BottomRightCorner:
        return QRectF(QPointF(anchor.x() - size.width(), anchor.y() - size.height()), size);
    default:
        return QRectF(anchor, size);
    }
}

void paintPackBadge(QPainter &p, const QRectF &r, const QFont &font, const QString &text, const QColor &fill)
{
    QPainterPath capsule;
    // A radius of half the height makes both ends semicircles.
    capsule.addRoundedRect(r, r.height() / 2, r.height() / 2);
    p.fillPath(capsule, fill);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(r, Qt::AlignCenter, text);
}

// Copies a cached picture in bands of a few lines: the raster engine hands a
// taller copy to its thread pool, and for a tile that hand-off costs far
// more than the copy itself.
void packBlit(QPainter &p, const QPointF &pos, const QImage &image)
{
    // A 160-line image at ratio 2 goes out in five 32-line bands placed 16 logical pixels apart.
    constexpr int kBandLines = 32;
    const qreal dpr = image.devicePixelRatio();
    const qreal width = image.width() / dpr;
    for (int y = 0; y < image.height(); y += kBandLines) {
        const int lines = std::min(kBandLines, image.height() - y);
        // The source rectangle is in image pixels and the target in logical pixels, hence the
        // division by dpr.
        p.drawImage(QRectF(pos.x(), pos.y() + y / dpr, width, lines / dpr), image, QRectF(0, y, image.width(), lines));
    }
}

// The threads that cut thumbnails for tiles: two are plenty for a scroll,
// and few threads keep the allocator's per-thread pools few.
QThreadPool *packCutPool()
{
    // The pool is made once and parented to the application object, so it is deleted with it.
    static QThreadPool *pool = [] {
        auto *made = new QThreadPool(qApp);
        made->setMaxThreadCount(2);
        // Idle threads end after 5 seconds.
        made->setExpiryTimeout(5000);
        return made;
    }();
    return pool;
}

} // namespace

PackImageDelegate::PackImageDelegate(QAbstractItemView *view, Look look)
    : QStyledItemDelegate(view)
    , m_view(view)
    , m_look(look)
{
    // Cache costs are in KiB: each insert gives the image's size in bytes divided by 1024, at
    // least 1.
    m_cuts.setMaxCost(kCutCacheKiB);
    m_captions.setMaxCost(kCaptionCacheKiB);
    // Every picture the shared store loads arrives here; imageLoaded ignores keys this delegate
    // did not ask for.
    connect(&ImageStore::shared(), &ImageStore::imageLoaded, this,
            [this](const QString &key, const RemoteImage &image) { imageLoaded(key, image.image); });
}

QString PackImageDelegate::useText(qint64 count)
{
    return u"用过 "_s + QString::number(count) + u" 次"_s;
}

QString PackImageDelegate::promptText(qint64 promptId)
{
    return u"#"_s + QString::number(promptId);
}

int PackImageDelegate::captionHeight()
{
    return QFontMetrics(FormStyle::font(12)).height();
}

QRect PackImageDelegate::wellRect(const QRect &cell) const
{
    // The well is a square of m_tileWidth, shifted by half of gap() from the cell's corner.
    return QRect(cell.x() + gap() / 2, cell.y() + gap() / 2, m_tileWidth, m_tileWidth);
}

QRect PackImageDelegate::numberRect(const QRect &cell) const
{
    const QRect well = wellRect(cell);
    // well.right() + 1 is the well's right edge, so the disc sits kPickerNumberInset in from its
    // top-right corner.
    return QRect(well.right() + 1 - kPickerNumberInset - kPickerNumberSide, well.top() + kPickerNumberInset,
                 kPickerNumberSide, kPickerNumberSide);
}

QRect PackImageDelegate::promptBadgeRect(const QRect &cell, qint64 promptId) const
{
    const QRect well = wellRect(cell);
    // The same font, text and 7-pixel inset as the prompt badge in paint, so tooltip hit tests
    // match the drawn capsule.
    return packBadgeRect(FormStyle::font(10.5, QFont::DemiBold), promptText(promptId),
                         QPointF(well.right() + 1 - 7, well.top() + 7), Qt::TopRightCorner)
        .toAlignedRect();
}

QSize PackImageDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    // Picker tiles are square; library tiles add the caption gap and one caption line below the
    // well.
    if (m_look == Look::Picker)
        return QSize(m_tileWidth + gap(), m_tileWidth + gap());
    return QSize(m_tileWidth + kGap, m_tileWidth + kCaptionGap + captionHeight() + kGap);
}

void PackImageDelegate::imageLoaded(const QString &key, const QImage &image)
{
    // A pending entry holds every tile id waiting for the same store key.
    const auto pending = m_pending.find(key);
    if (pending == m_pending.end())
        return;
    const QList<qint64> ids = pending.value();
    m_pending.erase(pending);
    // Removing the key frees a loading slot, so askWaiting starts the next waiting request before
    // this picture is handled.
    askWaiting();
    if (image.isNull()) {
        // A failed key is remembered, and askWaiting skips it from then on.
        m_failed.insert(key);
        return; // the tiles keep their empty wells
    }
    const auto *model = qobject_cast<const ImagePackItemsModel *>(m_view->model());
    const qreal dpr = m_view->viewport()->devicePixelRatioF();
    // Cuts are made for the viewport's current ratio, e.g. a tile 120 wide at ratio 1.5 gives 180
    // × 180 pixels.
    const QSize pixels(qRound(m_tileWidth * dpr), qRound(m_tileWidth * dpr));
    for (const qint64 id : ids) {
        const ImagePackItem *item = model ? model->item(id) : nullptr;
        // Each id is cut with its item's current thumbnail URL; ids whose items are gone are
        // dropped, and without the expected model the viewport is repainted instead.
        if (item)
            startCut(id, item->thumbURL, image, pixels, dpr);
        else if (!model)
            m_view->viewport()->update();
    }
}

void PackImageDelegate::repaintTile(qint64 id)
{
    const auto *model = qobject_cast<const ImagePackItemsModel *>(m_view->model());
    if (!model) {
        m_view->viewport()->update();
        return;
    }
    // Only the tile's own index is repainted; a negative row means the item is no longer in the
    // model.
    if (const int row = model->rowOf(id); row >= 0)
        m_view->update(model->index(row));
}

QImage PackImageDelegate::cutThumbnail(const QImage &source, const QImage &well, const QImage &shape)
{
    // Fill the square: the middle of the picture in the well's proportions,
    // scaled to the well, its corners cut round over the empty well. Done
    // by hand rather than with a painter: the raster engine hands larger
    // fills and copies to the application's shared thread pool, where they
    // would queue with the GUI thread's own.
    const QSize pixelSize = shape.size();
    if (source.isNull() || pixelSize.isEmpty())
        return {};
    QImage picture = source;
    if (picture.depth() != 32)
        picture.convertTo(QImage::Format_ARGB32_Premultiplied);
    // For a 180 × 180 target the aspect is 1; a 400 × 300 picture is wider than 300 × 1, so the
    // middle becomes 300 × 300 starting at x = 50.
    const qreal aspect = qreal(pixelSize.width()) / qreal(pixelSize.height());
    QRect middle(QPoint(0, 0), picture.size());
    if (qreal(picture.width()) > picture.height() * aspect)
        middle.setWidth(std::max(1, qRound(picture.height() * aspect)));
    else
        middle.setHeight(std::max(1, qRound(picture.width() / aspect)));
    middle.moveTopLeft(QPoint((picture.width() - middle.width()) / 2, (picture.height() - middle.height()) / 2));
    // A view of the middle, no copy; scaled() reads it while `picture` lives.
    const QImage part(picture.constScanLine(middle.top()) + middle.left() * 4, middle.width(), middle.height(),
                      picture.bytesPerLine(), picture.format());
    // The middle already has the target's proportions, so ignoring the aspect ratio only scales
    // it.
    QImage cut = part.scaled(pixelSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // The loop below blends 32-bit premultiplied pixels byte by byte, so the cut must be in that
    // format.
    if (cut.format() == QImage::Format_RGB32)
        cut.reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied); // opaque already
    else if (cut.format() != QImage::Format_ARGB32_Premultiplied)
        cut.convertTo(QImage::Format_ARGB32_Premultiplied);
    cut.detach(); // never write into the picture the view shows
    // Mixes each byte of two pixels with weights summing to 255, rounding to nearest: a channel of
    // 200 at weight 128 with 0 at weight 127 gives (25600 + 127) / 255 = 100.
    const auto mix = [](QRgb a, uint ka, QRgb b, uint kb) {
        QRgb out = 0;
        for (int shift = 0; shift < 32; shift += 8)
            out |= ((((a >> shift) & 0xFF) * ka + ((b >> shift) & 0xFF) * kb + 127) / 255) << shift;
        return out;
    };
    for (int y = 0; y < pixelSize.height(); ++y) {
        const uchar *cover = shape.constScanLine(y);
        const auto *empty = reinterpret_cast<const QRgb *>(well.constScanLine(y));
        auto *line = reinterpret_cast<QRgb *>(cut.scanLine(y));
        for (int x = 0; x < pixelSize.width(); ++x) {
            const uint c = cover[x];
            // Fully covered pixels keep the picture, uncovered ones take the well's pixel, and
            // edge pixels blend by coverage.
            if (c == 255)
                continue;
            line[x] = c == 0 ? empty[x] : mix(line[x], c, empty[x], 255 - c);
        }
    }
    // The cut carries the well's ratio so packBlit draws it at the tile's logical size.
    cut.setDevicePixelRatio(well.devicePixelRatio());
    return cut;
}

void PackImageDelegate::startCut(qint64 id, const QString &url, const QImage &source, const QSize &pixelSize,
                                 qreal dpr) const
{
    // The same id already being cut from the same URL needs nothing more; a different URL replaces
    // the entry, so cutFinished drops the older result.
    if (const auto running = m_cutting.constFind(id); running != m_cutting.constEnd() && *running == url)
        return;
    m_cutting.insert(id, url);
    ++m_cutsStarted;
    // The answer comes back through the application object: the delegate
    // may be gone by then (the page closed), and its guard is read on the
    // GUI thread only.
    const QPointer<PackImageDelegate> self(const_cast<PackImageDelegate *>(this));
    // wellImage also remakes m_shape for a new size or ratio, so it has to run before m_shape is
    // copied.
    const QImage well = wellImage(pixelSize, dpr);
    const QImage shape = m_shape;
    // Every input is captured by value, so the worker reads no member of the delegate.
    packCutPool()->start([self, id, url, source, well, shape] {
        const QImage cut = cutThumbnail(source, well, shape);
        QMetaObject::invokeMethod(
            qApp,
            [self, id, url, cut] {
                if (self)
                    self->cutFinished(id, url, cut);
            },
            Qt::QueuedConnection);
    });
}

void PackImageDelegate::cutFinished(qint64 id, const QString &url, const QImage &image)
{
    ++m_cutsReady;
    const auto running = m_cutting.find(id);
    // Only a result matching the tile's current URL entry is used.
    if (running == m_cutting.end() || *running != url)
        return; // the tile asked for another picture meanwhile
    m_cutting.erase(running);
    if (!image.isNull())
        m_cuts.insert(id, new Cut{url, image}, std::max<int>(1, int(image.sizeInBytes() / 1024)));
    repaintTile(id);
}

void PackImageDelegate::requestCut(qint64 id, const QString &url, const QSize &pixelSize, qreal dpr) const
{
    // A tile without a thumbnail URL keeps the empty well.
    if (url.isEmpty())
        return;
    if (const auto running = m_cutting.constFind(id); running != m_cutting.constEnd() && *running == url)
        return;
    auto address = m_addresses.find(id);
    // The absolute address is remembered per id and worked out again only when the item's URL
    // changes.
    if (address == m_addresses.end() || address->first != url)
        address = m_addresses.insert(id, {url, serverAbsoluteURL(url)});
    const QString absolute = address->second;
    ImageStore &store = ImageStore::shared();
    // A picture already in the store's cache is cut at once, with no request.
    const RemoteImage remote = store.cached(absolute, thumbPixels());
    if (!remote.isNull()) {
        startCut(id, url, remote.image, pixelSize, dpr);
        return;
    }
    if (m_waiting.size() >= 4 * kMaxLoading) // a fast scroll: drop those gone from view
        m_waiting.removeIf([this](qint64 waiting) { return !tileInView(waiting); });
    // An id is queued at most once, however often its tile is painted.
    if (!m_waiting.contains(id))
        m_waiting.append(id);
    askWaiting();
}

bool PackImageDelegate::tileInView(qint64 id) const
{
    const auto *model = qobject_cast<const ImagePackItemsModel *>(m_view->model());
    if (!model)
        return true;
    const int row = model->rowOf(id);
    // A tile counts as in view when its visual rect meets the viewport.
    return row >= 0 && m_view->visualRect(model->index(row)).intersects(m_view->viewport()->rect());
}

void PackImageDelegate::askWaiting() const
{
    const auto *model = qobject_cast<const ImagePackItemsModel *>(m_view->model());
    ImageStore &store = ImageStore::shared();
    // The list is walked from its end, so the most recently painted tiles are asked for first; the
    // walk stops once kMaxLoading keys are pending.
    for (qsizetype i = m_waiting.size() - 1; i >= 0 && m_pending.size() < kMaxLoading; --i) {
        const qint64 id = m_waiting.at(i);
        m_waiting.removeAt(i);
        const ImagePackItem *item = model ? model->item(id) : nullptr;
        // A skipped id has already left the queue.
        if (!item || item->thumbURL.isEmpty() || !tileInView(id))
            continue; // it asks again when it is painted again
        auto address = m_addresses.find(id);
        if (address == m_addresses.end() || address->first != item->thumbURL)
            address = m_addresses.insert(id, {item->thumbURL, serverAbsoluteURL(item->thumbURL)});
        const QString absolute = address->second;
        const QString key = ImageStore::cacheKey(ImageStore::normalize(absolute), thumbPixels());
        if (m_failed.contains(key))
            continue;
        auto pending = m_pending.find(key);
        // Tiles sharing a key join the one pending entry, so a single request serves them all.
        if (pending != m_pending.end()) {
            if (!pending->contains(id))
                pending->append(id);
            continue;
        }
        ++m_requests;
        m_requestedIds.insert(id);
        m_pending.insert(key, {id});
        const QFuture<RemoteImage> asked = store.image(absolute, thumbPixels());
        if (asked.isFinished()) {
            // An address the store refuses at once, or a picture it has:
            // no arrival signal follows.
            m_pending.remove(key);
            // A finished future with no result counts as a failure.
            const RemoteImage now = asked.resultCount() > 0 ? asked.result() : RemoteImage{};
            if (now.isNull()) {
                m_failed.insert(key);
            } else {
                const qreal dpr = m_view->viewport()->devicePixelRatioF();
                const QSize pixels(qRound(m_tileWidth * dpr), qRound(m_tileWidth * dpr));
                startCut(id, item->thumbURL, now.image, pixels, dpr);
            }
        }
    }
}

const QImage &PackImageDelegate::wellImage(const QSize &pixelSize, qreal dpr) const
{
    // Both images are rebuilt only when the pixel size or ratio changes; otherwise the cached well
    // and mask are reused.
    if (m_well.size() != pixelSize || m_wellRatio != dpr) {
        m_well = QImage(pixelSize, QImage::Format_ARGB32_Premultiplied);
        m_well.fill(Qt::transparent);
        QPainter p(&m_well);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(FormStyle::gray(0.12));
        // The radius is in logical units and is scaled by dpr to pixels.
        p.drawRoundedRect(QRectF(QPointF(0, 0), QSizeF(pixelSize)), radius() * dpr, radius() * dpr);
        p.end();
        m_well.setDevicePixelRatio(dpr);
        m_wellRatio = dpr;
        // The same shape as a coverage mask, for cutting thumbnails round.
        m_shape = QImage(pixelSize, QImage::Format_Alpha8);
        // A fill of 0 means no coverage, so only the rounded shape painted next counts as covered.
        m_shape.fill(0);
        QPainter q(&m_shape);
        q.setRenderHint(QPainter::Antialiasing);
        q.setPen(Qt::NoPen);
        q.setBrush(Qt::white);
        q.drawRoundedRect(QRectF(QPointF(0, 0), QSizeF(pixelSize)), radius() * dpr, radius() * dpr);
    }
    return m_well;
}

const QImage &PackImageDelegate::captionImage(const ImagePackItem &item, const QPalette &pal, qreal dpr) const
{
    const QString name = ImagePackItemsModel::caption(item);
    const QSize pixels(qRound(m_tileWidth * dpr), qRound(captionHeight() * dpr));
    // A cached caption is reused only for the same palette key, pixel size, ratio and text; any
    // change draws it again.
    if (const Caption *hit = m_captions.object(item.id);
        hit && hit->look == pal.cacheKey() && hit->image.size() == pixels && hit->image.devicePixelRatio() == dpr
        && hit->text == name)
        return hit->image;
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(dpr);
    {
        QPainter p(&image);
        const QFont font = FormStyle::font(12);
        p.setFont(font);
        p.setPen(FormStyle::secondary(pal));
        const QRect area(0, 0, m_tileWidth, captionHeight());
        p.drawText(area, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine,
                   QFontMetrics(font).elidedText(name, Qt::ElideMiddle, area.width()));
    }
    auto *entry = new Caption{name, pal.cacheKey(), image};
    // QCache owns the entry whether or not the insert succeeds; on success the returned image is
    // the cached copy.
    if (m_captions.insert(item.id, entry, std::max<int>(1, int(image.sizeInBytes() / 1024))))
        return m_captions.object(item.id)->image;
    m_uncachedCaption = image; // larger than the whole cache (never at a tile's size)
    return m_uncachedCaption;
}

const QImage &PackImageDelegate::badgeImage(const QString &text, bool prompt, qreal dpr) const
{
    // The key joins kind, ratio and text, e.g. "p2:#17" for prompt 17 at ratio 2.
    const QString key = (prompt ? u"p"_s : u"u"_s) + QString::number(dpr) + u":"_s + text;
    if (const auto hit = m_badges.constFind(key); hit != m_badges.constEnd())
        return *hit;
    if (m_badges.size() > 64)
        m_badges.clear(); // a handful in practice: use counts and prompt numbers
    const QFont font = prompt ? FormStyle::font(10.5, QFont::DemiBold) : FormStyle::font(10);
    const QRectF r = packBadgeRect(font, text, QPointF(0, 0), Qt::TopLeftCorner);
    const QSize logical = r.toAlignedRect().size();
    // The logical size is rounded up to whole device pixels.
    QImage image(QSize(qCeil(logical.width() * dpr), qCeil(logical.height() * dpr)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(dpr);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        QColor fill = prompt ? kPackPromptPurple : QColor(0, 0, 0, 128);
        if (prompt)
            fill.setAlphaF(0.85f);
        paintPackBadge(p, r, font, text, fill);
    }
    return *m_badges.insert(key, image);
}

void PackImageDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    ++m_painted;
    const ImagePackItem item = index.data(ImagePackItemsModel::ItemRole).value<ImagePackItem>();
    const bool selected = index.data(ImagePackItemsModel::SelectedRole).toBool();
    const bool anySelected = index.data(ImagePackItemsModel::AnySelectedRole).toBool();
    const QPalette &pal = option.palette;
    QPainter &p = *painter;
    const QRect well = wellRect(option.rect);
    // The painter device's ratio is used, or 1 when there is no device.
    const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    const QSize pixels(qRound(well.width() * dpr), qRound(well.height() * dpr));

    // The well: the cut thumbnail, else the empty well while it comes.
    const Cut *cut = m_cuts.object(item.id);
    // A cut is reused only when URL, pixel size and ratio all match, so a new thumbnail or screen
    // ratio shows the empty well until a new cut arrives.
    if (cut && cut->url == item.thumbURL && cut->image.size() == pixels && cut->image.devicePixelRatio() == dpr) {
        packBlit(p, well.topLeft(), cut->image);
    } else {
        packBlit(p, well.topLeft(), wellImage(pixels, dpr));
        requestCut(item.id, item.thumbURL, pixels, dpr);
    }
    if (m_look == Look::Picker) {
        // The picker look stops here, with no badges, caption or selection marks.
        paintPickerMarks(p, option, index);
        return;
    }
    if (item.promptId) {
        const QImage &badge = badgeImage(promptText(*item.promptId), true, dpr);
        const QSizeF size = badge.deviceIndependentSize();
        // The prompt badge sits 7 pixels in from the well's top-right corner, matching
        // promptBadgeRect.
        packBlit(p, QPointF(well.right() + 1 - 7 - size.width(), well.top() + 7), badge);
    }
    if (item.usedCount >= 1) {
        const QImage &badge = badgeImage(useText(item.usedCount), false, dpr);
        const QSizeF size = badge.deviceIndependentSize();
        // The use badge sits 6 pixels in from the well's bottom-right corner.
        packBlit(p, QPointF(well.right() + 1 - 6 - size.width(), well.bottom() + 1 - 6 - size.height()), badge);
    }
    packBlit(p, QPointF(option.rect.x() + kGap / 2, well.bottom() + 1 + kCaptionGap), captionImage(item, pal, dpr));

    // Nothing else needs drawing, so the save and restore are skipped.
    if (!selected && !anySelected && !(option.state & QStyle::State_HasFocus))
        return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    if (selected) {
        p.setPen(QPen(FormStyle::accent(pal), 3));
        p.setBrush(Qt::NoBrush);
        // The 3-pixel pen is inset by half its width so its outer edge meets the well's edge, with
        // the radius reduced by the same amount.
        p.drawRoundedRect(QRectF(well).adjusted(1.5, 1.5, -1.5, -1.5), kRadius - 1.5, kRadius - 1.5);
    }
    // The marks show on every tile while anything is selected.
    if (selected || anySelected) {
        const qreal side = FormStyle::symbolBox(19);
        const QRectF mark(well.left() + 7, well.top() + 7, side, side);
        QColor shadow(0, 0, 0);
        shadow.setAlphaF(0.33f);
        if (selected) {
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::white);
            p.drawEllipse(mark.adjusted(3, 3, -3, -3));
            FormStyle::symbol(p, u"checkmark.circle.fill"_s, mark, FormStyle::accent(pal));
        } else {
            // A slightly larger dark circle behind the white one keeps the empty mark visible on
            // light pictures.
            FormStyle::symbol(p, u"circle"_s, mark.adjusted(-0.75, -0.75, 0.75, 0.75), shadow);
            FormStyle::symbol(p, u"circle"_s, mark, Qt::white);
        }
    }
    // Keyboard focus on the grid: a ring round the current tile.
    if ((option.state & QStyle::State_HasFocus) && FormStyle::showsFocus(m_view))
        FormStyle::focusRing(p, QRectF(well).adjusted(-2, -2, 2, 2), kRadius + 2, pal);
    p.restore();
}

void PackImageDelegate::paintPickerMarks(QPainter &p, const QStyleOptionViewItem &option,
                                         const QModelIndex &index) const
{
    const QPalette &pal = option.palette;
    const QRect well = wellRect(option.rect);
    const int number = index.data(ImagePackItemsModel::PickNumberRole).toInt();
    const bool focused = (option.state & QStyle::State_HasFocus) && FormStyle::showsFocus(m_view);
    // An unpicked tile without a focus ring gets nothing drawn.
    if (number < 1 && !focused)
        return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    if (number >= 1) {
        // The frame inside the tile's shape.
        p.setPen(QPen(FormStyle::accent(pal), 2.5));
        p.setBrush(Qt::NoBrush);
        // The 2.5-pixel pen is inset by half its width, as with the selection frame in paint.
        p.drawRoundedRect(QRectF(well).adjusted(1.25, 1.25, -1.25, -1.25), kPickerRadius - 1.25, kPickerRadius - 1.25);
        const QRectF disc = numberRect(option.rect);
        p.setPen(Qt::NoPen);
        p.setBrush(FormStyle::accent(pal));
        p.drawEllipse(disc);
        p.setFont(FormStyle::font(11, QFont::Bold));
        p.setPen(Qt::white);
        p.drawText(disc, Qt::AlignCenter, QString::number(number));
    }
    if (focused)
        FormStyle::focusRing(p, QRectF(well).adjusted(-2, -2, 2, 2), kPickerRadius + 2, pal);
    p.restore();
}

bool PackImageDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                                  const QModelIndex &index)
{
    if (event && event->type() == QEvent::ToolTip && index.isValid()) {
        const ImagePackItem item = index.data(ImagePackItemsModel::ItemRole).value<ImagePackItem>();
        // The prompt badge is tested first; anywhere else on the tile the caption is shown as the
        // tooltip.
        if (item.promptId && promptBadgeRect(option.rect, *item.promptId).contains(event->pos())) {
            QToolTip::showText(event->globalPos(),
                               PlainText::toolTip(u"由提示词 #"_s + QString::number(*item.promptId) + u" 生成"_s), view);
            return true;
        }
        QToolTip::showText(event->globalPos(), PlainText::toolTip(ImagePackItemsModel::caption(item)), view);
        return true;
    }
    // Events other than valid tooltips go to the base delegate.
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}
