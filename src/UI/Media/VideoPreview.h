#pragma once

#include <QDialog>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <optional>

class MediaKitPlayer;
class QTimer;
class QVariantAnimation;
class RoundGlyphButton;

// The video sheet of the chat: a dark title bar ("视频" and a close button)
// over the video, which plays at once in a box sized to the video. The
// address is used exactly as the message carries it. Closing (the button,
// Esc) pauses first; leaving the screen in any way pauses too. The player
// comes from the media library, loaded when the first preview opens; without
// it the activity indicator stays.
class VideoPreview : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kTitleHeight = 42;
    static constexpr QSize kDefaultBox{640, 400};
    // How long the preview waits for the video's size before it plays anyway.
    static constexpr int kLoadWaitMs = 15000;

    explicit VideoPreview(const QString &url, QWidget *parent = nullptr);
    ~VideoPreview() override;

    // Opens a window-modal preview over `parent`; it deletes itself on close.
    static VideoPreview *present(QWidget *parent, const QString &url);

    // The video area for a video of `natural` size (none or empty: 640 × 400):
    // scaled down into 880 × 620, never enlarged, at least 420 × 300.
    static QSize box(const std::optional<QSizeF> &natural);

    QString url() const { return m_url; }
    std::optional<QSizeF> naturalSize() const { return m_natural; }
    QSize videoBox() const { return box(m_natural); }
    // The player exists and playback was started.
    bool isReady() const { return m_ready; }
    bool hasPlayer() const { return m_player != nullptr; }
    bool isPlaying() const;
    bool isPaused() const;
    QWidget *videoWidget() const;
    RoundGlyphButton *closeButton() const { return m_close; }

    QSize sizeHint() const override;

public Q_SLOTS:
    // Pauses, then closes.
    void reject() override;

Q_SIGNALS:
    void readyChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void load();
    void becomeReady();
    void layoutChildren();

    QString m_url;
    std::optional<QSizeF> m_natural;
    bool m_ready = false;
    bool m_started = false;
    MediaKitPlayer *m_player = nullptr;
    QTimer *m_wait = nullptr;
    RoundGlyphButton *m_close = nullptr;
    QVariantAnimation *m_spinner = nullptr;
};
