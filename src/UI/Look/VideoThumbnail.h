#pragma once

#include <QAbstractButton>
#include <QFutureWatcher>
#include <QImage>
#include <QString>

// A chat video in its bubble: the video's first frame filling a 200 × 150
// rounded box (black until the frame is there, or when it cannot be had)
// with a play symbol in the middle. A click anywhere in the box, or Space or
// Enter with focus, emits `clicked` (the chat room presents VideoPreview).
// The address is used exactly as the message carries it.
class VideoThumbnail : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr QSize kSize{200, 150};
    static constexpr qreal kRadius = 10;
    static constexpr int kGlyphSize = 44;

    explicit VideoThumbnail(const QString &url, QWidget *parent = nullptr);

    QString url() const { return m_url; }
    void setUrl(const QString &url);
    QImage frame() const { return m_frame; }

    // The play symbol as the bubble draws it: a white disc at 92 % with the
    // triangle cut out, on a soft shadow, centred on `centre`.
    static void paintPlayGlyph(QPainter &painter, const QPointF &centre, qreal diameter);

    QSize sizeHint() const override { return kSize; }
    QSize minimumSizeHint() const override { return kSize; }

Q_SIGNALS:
    void frameChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool hitButton(const QPoint &pos) const override;

private:
    void load();
    void loaded();

    QString m_url;
    QString m_loadingUrl;
    bool m_started = false;
    QImage m_frame;
    QImage m_scaled;
    QFutureWatcher<QImage> m_watcher;
};
