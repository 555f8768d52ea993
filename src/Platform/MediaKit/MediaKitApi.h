#pragma once

#include <QImage>
#include <QSizeF>
#include <QUrl>

#include <functional>

class QWidget;

// The seam between the application and Qt Multimedia. The players live in a
// library of their own (libvelmora_media.so) that the application loads the
// first time a video is shown: Qt Multimedia and the audio and codec
// libraries below it are large, and linking them into the application would
// load them at every start for a sign-in window that plays nothing.
// Both sides use only Qt and standard types here.

// One media player: a silent one that hands over its first picture, or one
// that plays sound and shows its picture in a widget.
class MediaKitPlayer
{
public:
    enum class Status {
        Loaded,  // the media is known (its size, if any, can be read)
        Invalid, // the media cannot be played
        Ended,   // played to its end
        Failed,  // an error
    };

    virtual ~MediaKitPlayer() = default;
    // The video picture (null for a frame grab); owned by the player's parent.
    virtual QWidget *videoWidget() const = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;
    virtual bool isPlaying() const = 0;
    virtual bool isPaused() const = 0;
    // The picture's size as it is shown upright; empty when unknown.
    virtual QSizeF naturalSize() const = 0;
};

struct MediaKitOptions
{
    QUrl source;
    // A widget player (with sound) under `parent`; otherwise a silent grab of
    // the first picture.
    bool showsVideo = false;
    QWidget *parent = nullptr;
    // Every change of the media's state that the caller waits for.
    std::function<void(MediaKitPlayer::Status status)> onStatus;
    // A frame grab's first picture: upright, at most `maxFramePixels` on each
    // side, in a format the raster engine draws directly.
    std::function<void(const QImage &frame)> onFrame;
    int maxFramePixels = 400;
};

// Makes the player and starts loading its source; the caller deletes it.
using MediaKitFactory = MediaKitPlayer *(*)(const MediaKitOptions &options);

// The name of the library's factory function (extern "C").
inline constexpr char kMediaKitFactorySymbol[] = "velmoraCreateMediaPlayer";
// The library's file name, looked up next to the executable.
inline constexpr char kMediaKitLibrary[] = "libvelmora_media.so";
