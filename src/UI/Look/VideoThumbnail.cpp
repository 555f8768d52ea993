#include "UI/Look/VideoThumbnail.h"

#include "Core/VideoFrameStore.h"
#include "UI/Look/FormStyle.h"
#include "UI/Look/CachedImage.h"
#include "Platform/Appearance.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

VideoThumbnail::VideoThumbnail(const QString &url, QWidget *parent)
    : QAbstractButton(parent)
    , m_url(url)
{
    setFixedSize(kSize);
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(QStringLiteral("视频"));
    FormStyle::trackKeyboardFocus();
    connect(&m_watcher, &QFutureWatcherBase::finished, this, &VideoThumbnail::loaded);
}

void VideoThumbnail::setUrl(const QString &url)
{
    if (url == m_url)
        return;
    m_url = url;
    m_frame = QImage();
    m_scaled = QImage();
    m_started = false;
    update();
    if (isVisible())
        load();
}

void VideoThumbnail::showEvent(QShowEvent *event)
{
    QAbstractButton::showEvent(event);
    if (!m_started || m_frame.isNull())
        load();
}

void VideoThumbnail::load()
{
    m_started = true;
    VideoFrameStore &store = VideoFrameStore::shared();
    if (const QImage hit = store.cached(m_url); !hit.isNull()) {
        m_loadingUrl.clear();
        m_frame = hit;
        m_scaled = QImage();
        update();
        Q_EMIT frameChanged();
        return;
    }
    if (m_loadingUrl == m_url && m_watcher.isRunning())
        return;
    m_loadingUrl = m_url;
    m_watcher.setFuture(store.frame(m_url));
}

void VideoThumbnail::loaded()
{
    const QFuture<QImage> future = m_watcher.future();
    if (m_loadingUrl != m_url || future.resultCount() == 0)
        return;
    m_loadingUrl.clear();
    const QImage frame = future.result();
    if (frame.isNull())
        return; // stays black; the next showing tries again
    m_frame = frame;
    m_scaled = QImage();
    update();
    Q_EMIT frameChanged();
}

bool VideoThumbnail::hitButton(const QPoint &pos) const
{
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()), kRadius, kRadius);
    return box.contains(QPointF(pos));
}

void VideoThumbnail::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void VideoThumbnail::paintPlayGlyph(QPainter &painter, const QPointF &centre, qreal diameter)
{
    const qreal r = diameter / 2;
    QPainterPath disc;
    disc.addEllipse(centre, r, r);
    // The triangle, a little right of centre so it looks centred.
    QPainterPath triangle;
    const qreal t = r * 0.46;
    triangle.moveTo(centre.x() - t * 0.72, centre.y() - t);
    triangle.lineTo(centre.x() + t * 1.08, centre.y());
    triangle.lineTo(centre.x() - t * 0.72, centre.y() + t);
    triangle.closeSubpath();

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // A soft shadow (radius 4, no offset): rings of falling opacity.
    for (int i = 4; i >= 1; --i) {
        painter.setBrush(QColor(0, 0, 0, 84 / (i + 1)));
        painter.drawEllipse(centre, r + i, r + i);
    }
    painter.setBrush(QColor(255, 255, 255, qRound(255 * 0.92)));
    painter.drawPath(disc.subtracted(triangle));
    painter.restore();
}

void VideoThumbnail::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect());
    QPainterPath shape;
    shape.addRoundedRect(box, kRadius, kRadius);
    p.fillPath(shape, Qt::black);

    if (!m_frame.isNull()) {
        // Aspect fill, cropped to the box.
        const QSizeF size(m_frame.size());
        const qreal k = std::max(box.width() / size.width(), box.height() / size.height());
        const QSizeF shown = size * k;
        const QSize pixels = (shown * devicePixelRatioF()).toSize();
        if (m_scaled.size() != pixels)
            m_scaled = m_frame.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        CachedImage::paintImage(p, shape, m_scaled, CachedImage::ContentMode::Fill);
    }
    paintPlayGlyph(p, box.center(), kGlyphSize);

    // The ring shows keyboard focus only (not a window's first focus).
    if (FormStyle::showsFocus(this)) {
        QColor ring = Appearance::accent(this);
        p.setPen(QPen(ring, 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(box.adjusted(1, 1, -1, -1), kRadius - 1, kRadius - 1);
    }
}

#include "moc_VideoThumbnail.cpp"
