/*
 * Loads a remote picture through the shared ImageStore and paints it into the widget's shape.
 * load() either takes a memory hit at once or hands the store's future to m_watcher, whose
 * finished signal calls loaded(). setImage() then stores the result, drops the scaled copy and
 * emits imageChanged. paintEvent scales the picture once per target size, pixel ratio and image
 * key into m_scaled and reuses that copy; plain rectangles are drawn directly, while rounded or
 * round shapes are filled through a brush. paintImage and grayPlaceholder give delegates the same
 * drawing without a widget.
 */
#include "UI/Look/CachedImage.h"

#include "Core/ImageStore.h"

#include <QPainter>
#include <QShowEvent>

#include <cmath>

namespace {

// Where a picture of `size` goes in `frame` by the content mode.
QRectF placement(const QSizeF &size, const QRectF &frame, CachedImage::ContentMode mode)
{
    // An empty size or frame yields an empty rectangle, which callers treat as nothing to draw.
    if (size.isEmpty() || frame.isEmpty())
        return {};
    const qreal kw = frame.width() / size.width();
    const qreal kh = frame.height() / size.height();
    // Fill takes the larger factor so the picture covers the frame and overflows it; Fit takes the
    // smaller so the picture fits inside. For a 200 × 100 picture in a 50 × 50 frame, kw is 0.25
    // and kh is 0.5: Fill gives 100 × 50 starting at x -25, and Fit gives 50 × 25.
    const qreal k = mode == CachedImage::ContentMode::Fill ? std::max(kw, kh) : std::min(kw, kh);
    const QSizeF scaled = size * k;
    return QRectF(frame.center().x() - scaled.width() / 2, frame.center().y() - scaled.height() / 2, scaled.width(),
                  scaled.height());
}

// The picture scaled to the device pixels of `target`.
QImage scaledForTarget(const QImage &image, const QRectF &target, qreal ratio)
{
    // Rounds to device pixels with a floor of 1 × 1, so scaling never asks for an empty image; an
    // image that already matches is returned as it is.
    const QSize pixels(std::max(1, int(std::lround(target.width() * ratio))),
                       std::max(1, int(std::lround(target.height() * ratio))));
    if (pixels == image.size())
        return image;
    return image.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// Fills `shape` with `scaled` placed at `target` (device pixels → logical).
void fillWith(QPainter &painter, const QPainterPath &shape, const QImage &scaled, const QRectF &target)
{
    QPainterPath area;
    area.addRect(target);
    // Intersecting with the target keeps the texture brush, which repeats, from tiling outside the
    // placed picture in Fit mode.
    const QPainterPath clipped = shape.intersected(area);
    QBrush brush(scaled);
    QTransform transform;
    transform.translate(target.x(), target.y());
    // Maps the device-pixel image back onto the logical target: at a ratio of 2, a 100-wide target
    // holds 200 pixels and is scaled by 0.5.
    transform.scale(target.width() / scaled.width(), target.height() / scaled.height());
    brush.setTransform(transform);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setPen(Qt::NoPen);
    painter.setBrush(brush);
    painter.drawPath(clipped);
    painter.restore();
}

} // namespace

CachedImage::CachedImage(const QString &url, ContentMode contentMode, int maxPixel, Placeholder placeholder,
                         QWidget *parent)
    : QWidget(parent)
    , m_url(url)
    , m_contentMode(contentMode)
    , m_maxPixel(maxPixel)
    , m_placeholder(std::move(placeholder))
{
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    connect(&m_watcher, &QFutureWatcherBase::finished, this, &CachedImage::loaded);
}

void CachedImage::setUrl(const QString &url)
{
    if (url == m_url)
        return;
    m_url = url;
    // Clearing m_started lets the next showEvent load the new address of a hidden view.
    m_started = false;
    if (isVisible())
        load();
}

void CachedImage::setPlaceholder(Placeholder placeholder)
{
    m_placeholder = std::move(placeholder);
    update();
}

void CachedImage::setContentMode(ContentMode mode)
{
    if (mode == m_contentMode)
        return;
    m_contentMode = mode;
    // Clearing the cached size forces a rescale on the next paint, since the target changes with
    // the mode.
    m_scaledFor = {};
    update();
}

void CachedImage::setCornerRadius(qreal radius)
{
    m_cornerRadius = radius;
    update();
}

void CachedImage::setCircular(bool circular)
{
    m_circular = circular;
    update();
}

QPainterPath CachedImage::shape() const
{
    QPainterPath path;
    const QRectF r = rect();
    if (m_circular) {
        const qreal side = std::min(r.width(), r.height());
        path.addEllipse(QRectF(r.center().x() - side / 2, r.center().y() - side / 2, side, side));
    } else if (m_cornerRadius > 0) {
        path.addRoundedRect(r, m_cornerRadius, m_cornerRadius);
    } else {
        path.addRect(r);
    }
    return path;
}

RemoteImage CachedImage::shownImage() const
{
    return m_image;
}

bool CachedImage::isLoading() const
{
    return m_watcher.isRunning();
}

CachedImage::Placeholder CachedImage::grayPlaceholder(qreal opacity)
{
    return [opacity](QPainter &painter, const QPainterPath &shape, const QWidget *) {
        QColor gray(0x8E, 0x8E, 0x93);
        gray.setAlphaF(float(opacity));
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(shape, gray);
        painter.restore();
    };
}

void CachedImage::paintImage(QPainter &painter, const QPainterPath &shape, const QImage &image, ContentMode mode)
{
    if (image.isNull())
        return;
    const QRectF target = placement(QSizeF(image.size()), shape.boundingRect(), mode);
    if (target.isEmpty())
        return;
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    fillWith(painter, shape, scaledForTarget(image, target, ratio), target);
}

void CachedImage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A picture that could not be had is asked for again whenever the view
    // shows again (the store keeps no trace of a failure).
    if (!m_started || (m_image.isNull() && !m_url.isEmpty() && !m_watcher.isRunning()))
        load();
}

void CachedImage::load()
{
    m_started = true;
    if (m_url.isEmpty()) {
        // An empty address detaches the watcher from any running load by giving it an empty
        // future, and the placeholder is shown.
        m_watcher.setFuture(QFuture<RemoteImage>());
        m_loadingUrl.clear();
        setImage(RemoteImage{});
        return;
    }
    ImageStore &store = ImageStore::shared();
    // A memory hit is shown at once, and the watcher is detached from any older future so that
    // future's result cannot arrive later.
    if (const RemoteImage hit = store.cached(m_url, m_maxPixel); !hit.isNull()) {
        m_watcher.setFuture(QFuture<RemoteImage>());
        m_loadingUrl.clear();
        setImage(hit);
        return;
    }
    m_loadingUrl = m_url;
    m_watcher.setFuture(store.image(m_url, m_maxPixel));
}

void CachedImage::loaded()
{
    const QFuture<RemoteImage> future = m_watcher.future();
    // A result for an address replaced since the load began, or a future with no result, is
    // ignored, and the previous picture stays.
    if (m_loadingUrl != m_url || future.resultCount() == 0)
        return;
    m_loadingUrl.clear();
    setImage(future.result());
}

void CachedImage::setImage(const RemoteImage &image)
{
    // The same image data with the same nullness changes nothing visible, so there is no repaint
    // or signal.
    if (image.image.cacheKey() == m_image.image.cacheKey() && image.isNull() == m_image.isNull())
        return;
    m_image = image;
    m_scaled = QImage();
    m_scaledFor = {};
    update();
    Q_EMIT imageChanged();
}

void CachedImage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QPainterPath area = shape();
    RemoteImage shown = m_image;
    // Until its own load finishes, the view uses whatever the store already holds in memory for
    // the address.
    if (shown.isNull() && !m_url.isEmpty())
        shown = ImageStore::shared().cached(m_url, m_maxPixel);
    if (shown.isNull()) {
        if (m_placeholder)
            m_placeholder(painter, area, this);
        return;
    }
    const QRectF target = placement(QSizeF(shown.size()), area.boundingRect(), m_contentMode);
    if (target.isEmpty())
        return;
    const qreal ratio = devicePixelRatioF();
    // Rescales only when the size, pixel ratio or image has changed, so repeated repaints reuse
    // m_scaled.
    if (m_scaled.isNull() || m_scaledFor != target.size() || m_scaledRatio != ratio
        || m_scaledKey != shown.image.cacheKey()) {
        m_scaled = scaledForTarget(shown.image, target, ratio);
        m_scaledFor = target.size();
        m_scaledRatio = ratio;
        m_scaledKey = shown.image.cacheKey();
    }
    // A plain rectangle is drawn directly, clipped to the widget because Fill overflows it.
    if (!m_circular && m_cornerRadius <= 0) {
        painter.setClipRect(rect());
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, m_scaled);
        return;
    }
    // Rounded and round shapes go through the brush fill for antialiased edges.
    fillWith(painter, area, m_scaled, target);
}

#include "moc_CachedImage.cpp"
