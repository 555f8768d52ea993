#pragma once

#include "Core/RemoteImage.h"

#include <QFutureWatcher>
#include <QImage>
#include <QPainterPath>
#include <QString>
#include <QWidget>

#include <functional>

// A remote picture that fills the frame its layout gives it. It shows, in
// this order: the picture it loaded; what the image store's memory already
// holds for its address and bound (a row scrolled back into view shows its
// picture at once); the caller's placeholder. It starts loading when shown
// and again whenever the address changes, and a load that failed starts
// again the next time the view is shown; the picture loaded before stays
// until the new one arrives, and a result for an address it no longer shows
// is dropped. Animated pictures show their first frame (StickerImage plays
// them).
class CachedImage : public QWidget
{
    Q_OBJECT

public:
    enum class ContentMode { Fit, Fill };
    // Paints the placeholder inside `shape` (the widget's rectangle, rounded
    // or round as set) with the widget's colours.
    using Placeholder = std::function<void(QPainter &painter, const QPainterPath &shape, const QWidget *widget)>;

    CachedImage(const QString &url, ContentMode contentMode, int maxPixel, Placeholder placeholder,
                QWidget *parent = nullptr);

    void setPlaceholder(Placeholder placeholder);

    QString url() const { return m_url; }
    void setUrl(const QString &url);
    ContentMode contentMode() const { return m_contentMode; }
    void setContentMode(ContentMode mode);
    int maxPixel() const { return m_maxPixel; }

    // The shape the picture is clipped to: a rounded rectangle (0: square
    // corners) or a circle inscribed in the widget.
    void setCornerRadius(qreal radius);
    void setCircular(bool circular);
    QPainterPath shape() const;

    // What is on screen: the picture (null while the placeholder shows).
    RemoteImage shownImage() const;
    bool showsPlaceholder() const { return shownImage().isNull(); }
    // A load is running for the current address.
    bool isLoading() const;

    // A gray placeholder: the system gray at `opacity` filling the shape.
    static Placeholder grayPlaceholder(qreal opacity);
    // Paints `image` into `shape` (whose bounding rectangle is the frame) by
    // the content mode, smoothly, with antialiased edges. For painting
    // delegates; the widget keeps a scaled copy instead.
    static void paintImage(QPainter &painter, const QPainterPath &shape, const QImage &image, ContentMode mode);

    QSize sizeHint() const override { return QSize(40, 40); }

Q_SIGNALS:
    // The shown picture changed (loaded, replaced or gone).
    void imageChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void load();
    void loaded();
    void setImage(const RemoteImage &image);

    QString m_url;
    ContentMode m_contentMode;
    int m_maxPixel;
    Placeholder m_placeholder;
    qreal m_cornerRadius = 0;
    bool m_circular = false;

    RemoteImage m_image;
    QString m_loadingUrl;          // the address the running load is for
    bool m_started = false;        // a load ran (or runs) for m_url
    QFutureWatcher<RemoteImage> m_watcher;

    // m_image scaled for the last painted size and pixel ratio.
    QImage m_scaled;
    QSizeF m_scaledFor;
    qreal m_scaledRatio = 0;
    qint64 m_scaledKey = 0;
};
