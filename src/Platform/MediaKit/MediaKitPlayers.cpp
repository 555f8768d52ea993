// The players behind MediaKitApi.h, on Qt Multimedia.

#include "Platform/MediaKit/MediaKitApi.h"

#include <QAudioOutput>
#include <QMediaMetaData>
#include <QMediaPlayer>
#include <QPointer>
#include <QTransform>
#include <QVideoFrame>
#include <QVideoSink>
#include <QVideoWidget>

#include <cmath>
#include <memory>

namespace {

// A frame as a thumbnail: upright, at most `maxPixels` on each side.
QImage mediaKitThumbnail(const QVideoFrame &frame, int maxPixels)
{
    // toImage converts whatever pixel format the frame holds; a frame that cannot be converted
    // gives a null image and so no thumbnail.
    QImage image = frame.toImage();
    if (image.isNull())
        return {};
    // Turn a frame recorded on its side upright, unless the conversion did.
    const int angle = int(frame.rotationAngle());
    // When toImage has already applied the rotation, a 90-degree frame comes back with its sides
    // swapped (1920×1080 becomes 1080×1920) and differs from frame.size(), so the image is not
    // turned a second time.
    if (angle != 0 && image.size() == frame.size())
        image = image.transformed(QTransform().rotate(angle));
    // E.g. 1080×1920 with maxPixels 400 becomes 225×400; an image within the limit keeps its size.
    if (image.width() > maxPixels || image.height() > maxPixels)
        image = image.scaled(maxPixels, maxPixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // Any other format is converted: to premultiplied ARGB32 when it has alpha, else to RGB32.
    if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32_Premultiplied)
        image.convertTo(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    return image;
}

// Serves both modes of MediaKitOptions: showsVideo picks an audio output plus a QVideoWidget,
// otherwise a QVideoSink feeding onFrame. The player, audio output and sink are owned here; the
// widget belongs to options.parent and is only watched through a QPointer.
class MediaKitQtPlayer final : public MediaKitPlayer
{
public:
    explicit MediaKitQtPlayer(const MediaKitOptions &options)
        : m_onStatus(options.onStatus)
    {
        m_player = std::make_unique<QMediaPlayer>();
        if (options.showsVideo) {
            m_audio = std::make_unique<QAudioOutput>();
            m_player->setAudioOutput(m_audio.get());
            m_video = new QVideoWidget(options.parent);
            m_video->setAspectRatioMode(Qt::KeepAspectRatio);
            m_video->hide();
            m_player->setVideoOutput(m_video);
        } else {
            // No audio output: the player stays silent.
            m_sink = std::make_unique<QVideoSink>();
            m_player->setVideoOutput(m_sink.get());
            // Copied so the lambda never reads options, a reference that lives only for the
            // constructor call.
            const auto onFrame = options.onFrame;
            const int maxPixels = options.maxFramePixels;
            // Runs for each new frame while the player plays; with the sink as context object the
            // connection goes away when the sink is destroyed.
            QObject::connect(m_sink.get(), &QVideoSink::videoFrameChanged, m_sink.get(),
                             [onFrame, maxPixels](const QVideoFrame &frame) {
                                 if (!frame.isValid() || !onFrame)
                                     return;
                                 const QImage image = mediaKitThumbnail(frame, maxPixels);
                                 if (!image.isNull())
                                     onFrame(image);
                             });
        }
        // Both handlers capture this; the destructor disconnects the player first so neither runs
        // on an object being destroyed.
        QObject::connect(m_player.get(), &QMediaPlayer::errorOccurred, m_player.get(),
                         [this] { report(Status::Failed); });
        QObject::connect(m_player.get(), &QMediaPlayer::mediaStatusChanged, m_player.get(),
                         [this](QMediaPlayer::MediaStatus status) {
                             // LoadedMedia, BufferingMedia and BufferedMedia all report Loaded, so
                             // a caller may receive Loaded several times; NoMedia, LoadingMedia
                             // and StalledMedia are not reported.
                             switch (status) {
                             case QMediaPlayer::LoadedMedia:
                             case QMediaPlayer::BufferingMedia:
                             case QMediaPlayer::BufferedMedia:
                                 report(Status::Loaded);
                                 break;
                             case QMediaPlayer::InvalidMedia:
                                 report(Status::Invalid);
                                 break;
                             case QMediaPlayer::EndOfMedia:
                                 report(Status::Ended);
                                 break;
                             default:
                                 break;
                             }
                         });
        // The source is set only after the handlers are connected, so early status changes reach
        // onStatus; a silent grab then starts playing at once to produce frames, while a widget
        // player waits for play().
        m_player->setSource(options.source);
        if (!options.showsVideo)
            m_player->play();
    }

    ~MediaKitQtPlayer() override
    {
        // Cuts every connection from the player, so the stop below cannot call back into onStatus.
        m_player->disconnect();
        if (m_sink)
            m_sink->disconnect();
        m_player->stop();
        // Reset here so the player is destroyed while its sink and audio output still exist; as
        // members declared after it they would otherwise be destroyed first.
        m_player.reset();
        // QPointer turns null once the parent has deleted the widget, and deleting null does
        // nothing.
        delete m_video; // no-op when its parent already deleted it
    }

    QWidget *videoWidget() const override { return m_video; }
    void play() override { m_player->play(); }
    void pause() override { m_player->pause(); }
    void stop() override { m_player->stop(); }
    bool isPlaying() const override { return m_player->playbackState() == QMediaPlayer::PlayingState; }
    bool isPaused() const override { return m_player->playbackState() == QMediaPlayer::PausedState; }

    QSizeF naturalSize() const override
    {
        const QMediaMetaData meta = m_player->metaData();
        QSizeF natural = meta.value(QMediaMetaData::Resolution).toSizeF();
        const int orientation = meta.value(QMediaMetaData::Orientation).toInt();
        // An orientation of 90 or 270 swaps the sides: 1920×1080 becomes 1080×1920.
        if (orientation % 180 != 0)
            natural.transpose(); // recorded on its side: keep its upright proportions
        if (natural.width() == 0 || natural.height() == 0)
            return {};
        return QSizeF(std::abs(natural.width()), std::abs(natural.height()));
    }

private:
    void report(Status status)
    {
        if (m_onStatus)
            m_onStatus(status);
    }

    std::function<void(Status)> m_onStatus;
    std::unique_ptr<QMediaPlayer> m_player;
    std::unique_ptr<QAudioOutput> m_audio;
    std::unique_ptr<QVideoSink> m_sink;
    QPointer<QVideoWidget> m_video;
};

} // namespace

// The unmangled exported name matches kMediaKitFactorySymbol, so it can be looked up by that
// string; the caller owns and deletes the returned player.
extern "C" Q_DECL_EXPORT MediaKitPlayer *velmoraCreateMediaPlayer(const MediaKitOptions &options)
{
    return new MediaKitQtPlayer(options);
}
