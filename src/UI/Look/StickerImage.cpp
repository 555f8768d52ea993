/*
 * Plays animated stickers on top of CachedImage. Whenever the shown image changes, its animation
 * bytes are kept in m_bytes, served through m_buffer to a QMovie, and each new frame repaints the
 * widget. Playback starts on show and pauses on hide; still images and null frames use
 * CachedImage's own painting.
 */
#include "UI/Look/StickerImage.h"

#include "Core/ImageStore.h"

#include <QMovie>
#include <QPainter>

StickerImage::StickerImage(const QString &url, QWidget *parent)
    : CachedImage(url, ContentMode::Fit, ImageStore::kDefaultMaxPixel, grayPlaceholder(0.12), parent)
{
    connect(this, &CachedImage::imageChanged, this, &StickerImage::imageArrived);
}

StickerImage::~StickerImage()
{
    m_movie.reset(); // before the buffer it reads
}

void StickerImage::imageArrived()
{
    const RemoteImage image = shownImage();
    // If the same animated bytes arrive while a movie exists, the movie is kept, so a repeated
    // imageChanged does not restart playback.
    if (image.isAnimated() && image.animation == m_bytes && m_movie)
        return;
    m_movie.reset();
    m_buffer.close();
    m_bytes = image.animation;
    if (!image.isAnimated())
        return;
    m_buffer.setData(m_bytes);
    m_buffer.open(QIODevice::ReadOnly);
    m_movie = std::make_unique<QMovie>(&m_buffer);
    // CacheNone keeps only the current frame decoded.
    m_movie->setCacheMode(QMovie::CacheNone);
    connect(m_movie.get(), &QMovie::frameChanged, this, qOverload<>(&QWidget::update));
    if (isVisible())
        m_movie->start();
}

void StickerImage::showEvent(QShowEvent *event)
{
    CachedImage::showEvent(event);
    // Resumes a movie paused by hideEvent, or starts one that was built while the widget was
    // hidden.
    if (m_movie && m_movie->state() != QMovie::Running)
        m_movie->start();
}

void StickerImage::hideEvent(QHideEvent *event)
{
    if (m_movie)
        m_movie->setPaused(true);
    CachedImage::hideEvent(event);
}

void StickerImage::paintEvent(QPaintEvent *event)
{
    if (!m_movie) {
        CachedImage::paintEvent(event);
        return;
    }
    const QImage frame = m_movie->currentImage();
    if (frame.isNull()) {
        CachedImage::paintEvent(event);
        return;
    }
    QPainter painter(this);
    paintImage(painter, shape(), frame, ContentMode::Fit);
}

#include "moc_StickerImage.cpp"
