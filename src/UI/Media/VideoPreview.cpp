/*
 * Plays one video address in a fixed-size dialog that shows an activity indicator until playback
 * can start. The constructor sizes the dialog to the default box and starts the spinner, and the
 * first show calls load(). load() gets a player from the media library factory and starts a
 * timeout. Whichever comes first, a non-end status from the player or the timeout, runs
 * becomeReady() once: it reads the video's size, resizes the dialog to fit, shows the video widget
 * and plays if visible. Hiding or rejecting pauses, a later show resumes, and the destructor stops
 * and deletes the player.
 */
#include "UI/Media/VideoPreview.h"

#include "UI/Look/WindowCloseKeys.h"

#include "UI/Look/RoundGlyphButton.h"
#include "UI/Pages/SheetFrame.h"
#include "Platform/Appearance.h"
#include "Platform/Icons.h"

#include "Platform/MediaKitLoader.h"

#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace {

const QColor kVideoBarColour(28, 28, 28); // white level 0.11

QColor videoWhite(qreal opacity)
{
    return QColor(255, 255, 255, qRound(255 * opacity));
}

} // namespace

VideoPreview::VideoPreview(const QString &url, QWidget *parent)
    : QDialog(parent)
    , m_url(url)
{
    setWindowTitle(QStringLiteral("视频"));
    WindowCloseKeys::install(this, false);
    SheetFrame::applySheetStyle(this);

    m_close = new RoundGlyphButton(QStringLiteral("xmark"), QStringLiteral("关闭（Esc）"), 26, 12, 0.2, this);
    connect(m_close, &QAbstractButton::clicked, this, &VideoPreview::reject);

    m_spinner = new QVariantAnimation(this);
    m_spinner->setStartValue(0);
    m_spinner->setEndValue(12);
    m_spinner->setDuration(1000);
    m_spinner->setLoopCount(-1);
    connect(m_spinner, &QVariantAnimation::valueChanged, this, [this] { update(); });
    m_spinner->start();

    // m_natural is still empty here, so the dialog starts at 640 × 442: the default box plus the
    // title bar.
    setFixedSize(sizeHint());
    layoutChildren();
}

VideoPreview::~VideoPreview()
{
    // Playback is stopped before the player is deleted.
    if (m_player) {
        m_player->stop();
        delete m_player;
    }
}

bool VideoPreview::isPlaying() const
{
    return m_player && m_player->isPlaying();
}

bool VideoPreview::isPaused() const
{
    return m_player && m_player->isPaused();
}

QWidget *VideoPreview::videoWidget() const
{
    return m_player ? m_player->videoWidget() : nullptr;
}

VideoPreview *VideoPreview::present(QWidget *parent, const QString &url)
{
    auto *preview = new VideoPreview(url, parent);
    preview->setAttribute(Qt::WA_DeleteOnClose);
    preview->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    preview->open();
    return preview;
}

QSize VideoPreview::box(const std::optional<QSizeF> &natural)
{
    if (!natural || natural->width() <= 0 || natural->height() <= 0)
        return kDefaultBox;
    const double w = natural->width();
    const double h = natural->height();
    // Scales down to fit 880 × 620, never enlarges, then applies the minimum: 1920 × 1080 gives k
    // ≈ 0.458 and 880 × 495; 720 × 1280 gives k ≈ 0.484, 349 × 620, then 420 × 620; 320 × 240
    // keeps k = 1 and becomes 420 × 300.
    const double k = std::min({880.0 / w, 620.0 / h, 1.0});
    return QSize(int(std::lround(std::max(w * k, 420.0))), int(std::lround(std::max(h * k, 300.0))));
}

QSize VideoPreview::sizeHint() const
{
    const QSize area = videoBox();
    return QSize(area.width(), kTitleHeight + area.height());
}

void VideoPreview::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Later shows resume playback, but only once ready, pairing with the pause in hideEvent.
    if (!m_started) {
        m_started = true;
        load();
    } else if (m_player && m_ready) {
        m_player->play();
    }
}

void VideoPreview::hideEvent(QHideEvent *event)
{
    if (m_player)
        m_player->pause();
    QDialog::hideEvent(event);
}

void VideoPreview::reject()
{
    if (m_player)
        m_player->pause();
    QDialog::reject();
}

void VideoPreview::load()
{
    const QUrl address(m_url, QUrl::StrictMode);
    // An empty or invalid address returns without a player, so m_ready stays false and the spinner
    // keeps running.
    if (m_url.isEmpty() || !address.isValid())
        return; // the activity indicator stays until the sheet is closed

    const MediaKitFactory make = MediaKitLoader::factory();
    if (!make)
        return; // no media library: the indicator stays as for an address that cannot play

    // The video's size decides the box before the picture shows; whatever
    // happens (no video track, an error, no answer in time), it then plays.
    m_wait = new QTimer(this);
    m_wait->setSingleShot(true);
    connect(m_wait, &QTimer::timeout, this, &VideoPreview::becomeReady);
    MediaKitOptions options;
    options.source = address;
    options.showsVideo = true;
    options.parent = this;
    QPointer<VideoPreview> self(this);
    // Any status but Ended, an error included, counts as ready so the preview stops waiting; the
    // QPointer turns null once the preview is deleted, and a late status then does nothing.
    options.onStatus = [self](MediaKitPlayer::Status status) {
        // Taken on the next turn: the player may report while it is made.
        if (self && status != MediaKitPlayer::Status::Ended)
            QMetaObject::invokeMethod(self, &VideoPreview::becomeReady, Qt::QueuedConnection);
    };
    m_player = make(options);
    // If no status arrives within kLoadWaitMs, 15 seconds, the timeout makes the preview ready
    // anyway.
    m_wait->start(kLoadWaitMs);
}

void VideoPreview::becomeReady()
{
    // The status callback and the timeout can both fire; only the first gets past this check.
    if (m_ready || !m_player)
        return;
    m_wait->stop();
    const QSizeF natural = m_player->naturalSize();
    // A missing or empty natural size leaves m_natural unset, so the box stays at the default 640
    // × 400.
    if (natural.width() > 0 && natural.height() > 0)
        m_natural = natural;
    m_ready = true;
    m_spinner->stop();
    // The dialog is resized before the video widget is shown, so the widget appears at its final
    // geometry.
    setFixedSize(sizeHint());
    layoutChildren();
    if (QWidget *video = m_player->videoWidget())
        video->show();
    // If the dialog is hidden at this point, playback waits for the next showEvent.
    if (isVisible())
        m_player->play();
    update();
    Q_EMIT readyChanged();
}

void VideoPreview::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    layoutChildren();
}

void VideoPreview::layoutChildren()
{
    m_close->move(width() - 14 - m_close->width(), (kTitleHeight - m_close->height()) / 2);
    // The video widget, once the player exists, fills everything below the title bar.
    if (QWidget *video = videoWidget())
        video->setGeometry(0, kTitleHeight, width(), height() - kTitleHeight);
}

void VideoPreview::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), Qt::black);

    // Title bar: symbol, "视频", and the close button (a child) at the end.
    p.fillRect(QRect(0, 0, width(), kTitleHeight), kVideoBarColour);
    const qreal ratio = devicePixelRatioF();
    const QPixmap symbol = Icons::pixmap(QStringLiteral("play.rectangle.fill"), 15, videoWhite(0.7), ratio);
    // Dividing by the pixmap's device pixel ratio gives its size in logical units, used to place
    // it and the text beside it.
    const QSizeF symbolSize = QSizeF(symbol.size()) / symbol.devicePixelRatio();
    p.drawPixmap(QPointF(14, (kTitleHeight - symbolSize.height()) / 2), symbol);
    p.setFont(Appearance::font(13, QFont::Medium));
    p.setPen(videoWhite(0.85));
    p.drawText(QRectF(14 + symbolSize.width() + 8, 0, width(), kTitleHeight), Qt::AlignVCenter | Qt::AlignLeft,
               QStringLiteral("视频"));

    if (!m_ready) {
        // The spinner is centred in the video area below the title bar and painted only until
        // ready.
        const QPointF centre(width() / 2.0, kTitleHeight + (height() - kTitleHeight) / 2.0);
        const int head = m_spinner->currentValue().toInt();
        for (int i = 0; i < 12; ++i) {
            // Each spoke's age is its distance behind the head, modulo 12; opacity falls by a
            // twelfth per step, floored at 0.15.
            const int age = (head - i + 12) % 12;
            p.save();
            p.translate(centre);
            p.rotate(i * 30.0);
            p.setPen(QPen(videoWhite(std::max(0.15, 1.0 - age / 12.0)), 2.5, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(0, -7), QPointF(0, -13));
            p.restore();
        }
    }
}

#include "moc_VideoPreview.cpp"
