#pragma once

#include "UI/Look/CachedImage.h"

#include <QBuffer>
#include <QByteArray>

#include <memory>

class QMovie;

// A chat sticker: the picture at `url` (bound 900) fitted into the frame, an
// animated one playing all its frames; a light gray fill until it is there.
class StickerImage : public CachedImage
{
    Q_OBJECT

public:
    explicit StickerImage(const QString &url, QWidget *parent = nullptr);
    ~StickerImage() override;

    // The player of an animated sticker; null for a still one.
    QMovie *movie() const { return m_movie.get(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void imageArrived();

    QByteArray m_bytes;
    QBuffer m_buffer;
    std::unique_ptr<QMovie> m_movie;
};
