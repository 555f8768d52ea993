#include "UI/Chat/MessageMedia.h"

#include <QFuture>
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

QImage scaleOnce(const QImage &source, QSize pixels, bool fill, qreal dpr)
{
    QImage out;
    if (fill) {
        out = source.scaled(pixels, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        out = out.copy((out.width() - pixels.width()) / 2, (out.height() - pixels.height()) / 2, pixels.width(),
                       pixels.height());
    } else {
        out = source.scaled(pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    // The raster engine's own format: drawn without a conversion.
    out = out.convertToFormat(out.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    out.setDevicePixelRatio(dpr);
    return out;
}

} // namespace

QImage MessageMedia::scaled(const QString &url, const QImage &source, QSize pixels, bool fill, qreal dpr)
{
    if (source.isNull() || pixels.isEmpty())
        return {};
    // The source's identity is part of the key: a picture replaced under the
    // same address is scaled anew.
    const QString key = url + u'@' + QString::number(pixels.width()) + u'x' + QString::number(pixels.height())
                        + (fill ? u'f' : u'k') + QString::number(dpr) + u'#' + QString::number(source.cacheKey());
    if (const QImage *hit = m_scaled.object(key))
        return *hit;
    if (m_scaling.contains(key))
        return {};
    m_scaling.insert(key);
    // The worker reads its own shared copy of the source; the watcher is owned
    // here, so nothing calls back after this object is gone.
    auto *watcher = new QFutureWatcher<QImage>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, key, url] {
        watcher->deleteLater();
        m_scaling.remove(key);
        if (watcher->future().resultCount() == 0)
            return;
        const QImage image = watcher->result();
        if (image.isNull())
            return;
        m_scaled.insert(key, new QImage(image), std::max<qsizetype>(1, image.sizeInBytes() / 1024));
        Q_EMIT ready(url);
    });
    QFuture<QImage> future = QtConcurrent::run(scaleOnce, source, pixels, fill, dpr);
    watcher->setFuture(future);
    return {};
}
