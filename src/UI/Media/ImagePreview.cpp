/*
 * Shows one picture at a time from a list of addresses in a fixed-size dialog whose size follows
 * the decoded picture. The constructor builds the widgets and draws the loading state, but the
 * first download waits for the first show. step() moves the index and calls load(), which asks the
 * image store for a future; when the watcher reports it finished, loaded() keeps the bytes and
 * image or marks a failure. Every change ends in refresh(), which syncs the buttons, spinner,
 * scroll area and window size, then lays out and repaints. Tall pictures in width mode are painted
 * by a scrolling canvas; every other state is painted by the dialog itself.
 */
#include "UI/Media/ImagePreview.h"

#include "UI/Look/FileFolder.h"
#include "UI/Look/ResultAlertBox.h"
#include "UI/Look/WindowCloseKeys.h"
#include "UI/Look/RoundGlyphButton.h"
#include "UI/Pages/SheetFrame.h"
#include "Platform/Appearance.h"
#include "Platform/Icons.h"

#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSaveFile>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QStandardPaths>
#include <QUrl>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kBarSpacing = 10;
constexpr int kSidePadding = 14;
constexpr int kWholePadding = 36;
constexpr int kWholeTopPadding = 56;
constexpr int kTallPadding = 56;
constexpr int kCounterBottom = 14;
const QColor kBarColour(28, 28, 28);      // white level 0.11
const QColor kBackdrop(0, 0, 0, 240);     // black at 0.94

// Maps an opacity in 0..1 to an alpha byte, e.g. 0.7 gives qRound(178.5) = 179.
QColor white(qreal opacity)
{
    return QColor(255, 255, 255, qRound(255 * opacity));
}

// The picture of a tall image, drawn by width inside the scroll area.
class TallCanvas : public QWidget
{
public:
    explicit TallCanvas(QWidget *parent)
        : QWidget(parent)
    {
    }

    // Drops the cached scaled copy so the next paint rescales, and asks the layout to recompute
    // because the picture's height may have changed.
    void setImage(const QImage &image)
    {
        m_image = image;
        m_scaled = QImage();
        updateGeometry();
        update();
    }

    // Where the picture lies in the canvas.
    QRect pictureRect() const
    {
        // A null or zero-width image gives an empty rect, which paintEvent treats as nothing to
        // draw.
        if (m_image.isNull() || m_image.width() <= 0)
            return {};
        // The width is capped at kMaxTallWidth and the height keeps the aspect ratio: a 1400 ×
        // 5000 image gives 700 × 2500, centred horizontally and kTallPadding below the canvas top.
        const int w = std::min(m_image.width(), ImagePreview::kMaxTallWidth);
        const int h = int(std::lround(double(m_image.height()) * w / m_image.width()));
        return QRect((width() - w) / 2, kTallPadding, w, h);
    }

    // Adds padding above and below the picture; for the 700 × 2500 example this is 2612, which
    // layoutChildren uses as the canvas's minimum height so the scroll range covers the whole
    // picture.
    int contentHeight() const { return pictureRect().height() + 2 * kTallPadding; }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        const QRect target = pictureRect();
        if (target.isEmpty())
            return;
        const qreal ratio = devicePixelRatioF();
        const QSize pixels = target.size() * ratio;
        // The smoothly scaled copy is rebuilt only when the device-pixel size changes, so scroll
        // repaints reuse it; when the image already has that size, as 1400 × 5000 shown at 700 ×
        // 2500 on a ratio-2 screen, it is used as is.
        if (m_scaled.size() != pixels)
            m_scaled = m_image.size() == pixels
                           ? m_image
                           : m_image.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        QPainter p(this);
        // Clipping to the exposed rect limits each scroll repaint to the newly visible strip.
        p.setClipRect(event->rect());
        p.drawImage(QRectF(target), m_scaled);
    }

private:
    QImage m_image;
    QImage m_scaled;
};

// m_tallCanvas is declared as a plain QWidget, but the constructor creates it as a TallCanvas, so
// this downcast matches the object it is given here.
TallCanvas *canvasOf(QWidget *widget)
{
    return static_cast<TallCanvas *>(widget);
}

} // namespace

ImagePreview::ImagePreview(const QStringList &urls, int index, QWidget *parent)
    : QDialog(parent)
    , m_urls(urls)
    , m_index(std::clamp(index, 0, std::max(int(urls.size()) - 1, 0)))
{
    setWindowTitle(QStringLiteral("图片预览"));
    WindowCloseKeys::install(this, false);
    setAutoFillBackground(false);
    SheetFrame::applySheetStyle(this);

    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Widget-resizable makes the canvas follow the viewport's width, so pictureRect can centre the
    // picture; its height comes from the minimum height set in layoutChildren.
    m_scroll->setWidgetResizable(true);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    m_tallCanvas = new TallCanvas(m_scroll);
    m_scroll->setWidget(m_tallCanvas);
    m_tallCanvas->setAutoFillBackground(false); // the backdrop shows through
    // Presses on the viewport or the canvas do not reach this dialog's mousePressEvent, so both
    // are filtered to keep backdrop clicks closing the window in width mode.
    m_scroll->viewport()->installEventFilter(this);
    m_tallCanvas->installEventFilter(this);
    m_scroll->hide();

    m_mode = RoundGlyphButton::barButton(QStringLiteral("arrow.down.right.and.arrow.up.left"),
                                         QStringLiteral("整张缩小显示"), this);
    m_copy = RoundGlyphButton::barButton(QStringLiteral("doc.on.doc"), QStringLiteral("复制图片"), this);
    m_save = RoundGlyphButton::barButton(QStringLiteral("square.and.arrow.down"), QStringLiteral("保存图片…"), this);
    m_close = RoundGlyphButton::barButton(QStringLiteral("xmark"), QStringLiteral("关闭（Esc）"), this);
    m_previous = RoundGlyphButton::navButton(QStringLiteral("chevron.left"), QStringLiteral("上一张（←）"), this);
    m_next = RoundGlyphButton::navButton(QStringLiteral("chevron.right"), QStringLiteral("下一张（→）"), this);
    connect(m_mode, &QAbstractButton::clicked, this, &ImagePreview::toggleFitWhole);
    connect(m_copy, &QAbstractButton::clicked, this, &ImagePreview::copyImage);
    connect(m_save, &QAbstractButton::clicked, this, &ImagePreview::save);
    connect(m_close, &QAbstractButton::clicked, this, &QDialog::reject);
    connect(m_previous, &QAbstractButton::clicked, this, [this] { step(-1); });
    connect(m_next, &QAbstractButton::clicked, this, [this] { step(+1); });

    auto *left = new QShortcut(QKeySequence(Qt::Key_Left), this);
    connect(left, &QShortcut::activated, this, [this] { step(-1); });
    auto *right = new QShortcut(QKeySequence(Qt::Key_Right), this);
    connect(right, &QShortcut::activated, this, [this] { step(+1); });

    // Counts from 0 to 12 once a second and loops forever; each new value repaints, and paintEvent
    // uses it as the brightest spoke. refresh() runs it only while a load is in progress.
    m_spinner = new QVariantAnimation(this);
    m_spinner->setStartValue(0);
    m_spinner->setEndValue(12);
    m_spinner->setDuration(1000);
    m_spinner->setLoopCount(-1);
    connect(m_spinner, &QVariantAnimation::valueChanged, this, [this] { update(); });

    // loaded() reads whatever future the watcher holds at that moment, which is the one set by the
    // latest load().
    connect(&m_watcher, &QFutureWatcherBase::finished, this, &ImagePreview::loaded);
    // Sets the loading state and the empty-picture window size before the first show; the download
    // itself starts in showEvent.
    refresh();
}

ImagePreview::~ImagePreview() = default;

ImagePreview *ImagePreview::present(QWidget *parent, const QStringList &urls, int index)
{
    auto *preview = new ImagePreview(urls, index, parent);
    preview->setAttribute(Qt::WA_DeleteOnClose);
    // With no parent the viewer blocks the whole application instead of one window. open() returns
    // at once, so the returned pointer is valid only until the viewer is closed and deleted.
    preview->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    preview->open();
    return preview;
}

QSize ImagePreview::windowSize(const QSizeF &picture, bool fitWhole)
{
    if (picture.width() <= 0 || picture.height() <= 0)
        return kEmptySize;
    // For a tall picture, width mode always uses the fixed kTallSize whatever the picture's exact
    // size, because the scroll area shows the rest.
    if (isTall(picture) && !fitWhole)
        return kTallSize;
    const double w = picture.width();
    const double h = picture.height();
    // Scales down to fit 828 × 608, never enlarges, then adds the padding and applies the minimum:
    // 1000 × 500 gives k = 0.828, so 828 + 72 = 900 wide and 414 + 56 + 36 = 506 high; a 100 × 100
    // picture keeps k = 1 and gets the minimum 460 × 404.
    const double k = std::min({828.0 / w, 608.0 / h, 1.0});
    return QSize(int(std::lround(std::max(w * k + 2 * kWholePadding, 460.0))),
                 int(std::lround(std::max(h * k + kWholeTopPadding + kWholePadding, 404.0))));
}

bool ImagePreview::isTall(const QSizeF &picture)
{
    // A zero width is rejected before the division. 400 × 800 has ratio 2 and is tall; 400 × 680
    // has exactly 1.7 and is not.
    return picture.width() > 0 && picture.height() / picture.width() > kTallRatio;
}

QString ImagePreview::suggestedFileName(const QString &url)
{
    static const QStringList known = {QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                      QStringLiteral("gif"), QStringLiteral("webp")};
    const QUrl parsed(url, QUrl::StrictMode);
    QString extension;
    // Only the path part is examined, so a query string does not affect the suffix; a path ending
    // in .PNG gives png.
    if (parsed.isValid() && !url.isEmpty())
        extension = QFileInfo(parsed.path()).suffix().toLower();
    // An empty, invalid or unlisted extension, such as bmp or none at all, falls back to jpg.
    if (!known.contains(extension))
        extension = QStringLiteral("jpg");
    return QStringLiteral("图片.") + extension;
}

QString ImagePreview::url() const
{
    // Guards the empty list, where the constructor leaves m_index at 0.
    return m_index >= 0 && m_index < m_urls.size() ? m_urls.at(m_index) : QString();
}

bool ImagePreview::showsTallPicture() const
{
    return !m_image.isNull() && isTall(QSizeF(m_image.size()));
}

QString ImagePreview::counterText() const
{
    // The index is shown one-based: index 1 of three gives "2 / 3".
    if (m_urls.size() < 2)
        return {};
    return QStringLiteral("%1 / %2").arg(m_index + 1).arg(m_urls.size());
}

QSize ImagePreview::sizeHint() const
{
    // A null image (loading or failed) gives the empty size; refresh() fixes the window to this
    // value after every change.
    return windowSize(m_image.isNull() ? QSizeF() : QSizeF(m_image.size()), m_fitWhole);
}

void ImagePreview::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only the first show starts a download; showing the dialog again keeps the current picture.
    if (!m_started) {
        m_started = true;
        load();
    }
}

void ImagePreview::step(int delta)
{
    const int next = m_index + delta;
    // A delta of 0 and any move past either end are ignored, so paging never wraps: at the last of
    // three pictures, step(+1) does nothing.
    if (next < 0 || next >= m_urls.size() || next == m_index)
        return;
    m_index = next;
    load();
}

void ImagePreview::load()
{
    // Each picture starts in width mode; the bytes of the last good picture
    // stay until a new one decodes.
    m_fitWhole = false;
    m_image = QImage();
    m_failed = false;
    ++m_generation;
    // setFuture points the watcher at the new request, so a request still running for the previous
    // picture is no longer the one loaded() reads.
    const QFuture<OriginalImage> future = ImageStore::shared().original(url());
    m_watcher.setFuture(future);
    refresh();
}

void ImagePreview::loaded()
{
    const QFuture<OriginalImage> future = m_watcher.future();
    // A future that finished without a result, such as a cancelled one, leaves the viewer as it
    // was, still loading.
    if (future.resultCount() == 0)
        return;
    const OriginalImage result = future.result();
    // A null result marks the failure and keeps the previous m_data.
    if (result.isNull()) {
        m_failed = true;
    } else {
        m_data = result.data;
        m_image = result.image;
    }
    refresh();
}

void ImagePreview::toggleFitWhole()
{
    // Only tall pictures have two modes; for any other picture the call is ignored, matching the
    // hidden mode button.
    if (!showsTallPicture())
        return;
    m_fitWhole = !m_fitWhole;
    refresh();
}

void ImagePreview::copyImage()
{
    if (m_image.isNull())
        return;
    // Copies the decoded image, not the downloaded file bytes.
    QGuiApplication::clipboard()->setImage(m_image);
}

bool ImagePreview::saveTo(const QString &path)
{
    if (m_data.isEmpty() || path.isEmpty())
        return false;
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // open, a short write or a failed commit leaves any existing file at path unchanged.
    if (file.open(QIODevice::WriteOnly) && file.write(m_data) == m_data.size() && file.commit())
        return true;
    // A failure in any of the three steps is reported with the file's own error text; empty data
    // or an empty path returned false earlier without an alert.
    ResultAlertBox::present(ResultAlert(QStringLiteral("保存失败"), file.errorString()), this);
    return false;
}

void ImagePreview::save()
{
    if (m_data.isEmpty())
        return;
    // The dialog opens in the folder from FileFolder::start(), proposing the name
    // suggestedFileName builds from the current address.
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("保存图片"),
                                                      QDir(FileFolder::start()).filePath(suggestedFileName(url())));
    FileFolder::remember(path);
    // An empty path means the dialog was cancelled, so nothing is written.
    if (!path.isEmpty())
        saveTo(path);
}

void ImagePreview::refresh()
{
    const bool picture = !m_image.isNull();
    const bool tall = showsTallPicture();
    // The picture or mode may have changed, so the dialog's scaled cache is dropped and rebuilt at
    // the next paint.
    m_scaled = QImage();
    // The canvas gets the image only in width mode for a tall picture; otherwise it gets a null
    // image and draws nothing.
    canvasOf(m_tallCanvas)->setImage(tall && !m_fitWhole ? m_image : QImage());
    m_scroll->setVisible(tall && !m_fitWhole);
    // Every refresh, including a mode toggle or a step, returns the scroll position to the top of
    // the picture.
    if (m_scroll->isVisible())
        m_scroll->verticalScrollBar()->setValue(0);

    // The mode button shows what a click switches to: in width mode it offers the whole view, in
    // whole mode the scrolling width view.
    m_mode->setVisible(tall);
    m_mode->setSymbolAndHelp(m_fitWhole ? QStringLiteral("arrow.up.and.down.text.horizontal")
                                        : QStringLiteral("arrow.down.right.and.arrow.up.left"),
                             m_fitWhole ? QStringLiteral("按宽度显示（可滚动）") : QStringLiteral("整张缩小显示"));
    m_copy->setVisible(picture);
    m_save->setVisible(picture);
    // The arrows are hidden at the ends, so with a single picture neither shows.
    m_previous->setVisible(m_urls.size() >= 2 && m_index >= 1);
    m_next->setVisible(m_urls.size() >= 2 && m_index < m_urls.size() - 1);

    // isLoading() holds while the image is null and no failure is recorded, that is, between
    // load() and loaded().
    if (isLoading())
        m_spinner->start();
    else
        m_spinner->stop();

    // The window is fixed to the size of the current state, so each picture or mode change resizes
    // it, and the layout follows the new size.
    setFixedSize(sizeHint());
    layoutChildren();
    update();
    Q_EMIT stateChanged();
}

void ImagePreview::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    layoutChildren();
}

void ImagePreview::layoutChildren()
{
    const int w = width();
    const int h = height();
    // The scroll area covers everything below the top bar, which paintEvent keeps drawing.
    m_scroll->setGeometry(0, kTopBarHeight, w, h - kTopBarHeight);
    // The canvas needs a minimum height because a widget-resizable scroll area would otherwise
    // shrink it to the viewport.
    if (m_scroll->isVisible())
        m_tallCanvas->setMinimumHeight(canvasOf(m_tallCanvas)->contentHeight());

    int x = w - kSidePadding;
    // Places buttons right to left starting from close, kBarSpacing apart and vertically centred
    // in the bar; hidden ones are skipped so they leave no gap.
    for (RoundGlyphButton *button : {m_close, m_save, m_copy, m_mode}) {
        if (button->isHidden())
            continue;
        x -= button->width();
        button->move(x, (kTopBarHeight - button->height()) / 2);
        x -= kBarSpacing;
    }
    m_previous->move(kSidePadding, (h - m_previous->height()) / 2);
    m_next->move(w - kSidePadding - m_next->width(), (h - m_next->height()) / 2);
    // The arrows are raised so the scroll area, a sibling covering the same region, does not hide
    // them.
    m_previous->raise();
    m_next->raise();
}

QRectF ImagePreview::wholePictureRect() const
{
    if (m_image.isNull())
        return {};
    // The area inside the padding, with the larger top padding clearing the bar: a 900 × 506
    // window gives 828 × 414.
    const QRectF area = QRectF(rect()).adjusted(kWholePadding, kWholeTopPadding, -kWholePadding, -kWholePadding);
    const QSizeF size(m_image.size());
    // Scaled to fit the area and never enlarged, then centred: a 1000 × 500 picture in the 828 ×
    // 414 area gets k = 0.828 and fills it exactly.
    const double k = std::min({area.width() / size.width(), area.height() / size.height(), 1.0});
    const QSizeF shown = size * k;
    return QRectF(area.center().x() - shown.width() / 2, area.center().y() - shown.height() / 2, shown.width(),
                  shown.height());
}

QRect ImagePreview::tallPictureRect() const
{
    return canvasOf(m_tallCanvas)->pictureRect();
}

void ImagePreview::mousePressEvent(QMouseEvent *event)
{
    const QPointF at = event->position();
    const bool onBar = at.y() < kTopBarHeight;
    // In width mode the picture lies in the scroll area, whose presses go through eventFilter
    // instead.
    const bool onPicture = !m_scroll->isVisible() && wholePictureRect().contains(at);
    // A left press below the bar and outside the whole picture closes the viewer; presses on the
    // bar or the picture, and presses with other buttons, go to QDialog.
    if (event->button() == Qt::LeftButton && !onBar && !onPicture) {
        reject();
        return;
    }
    QDialog::mousePressEvent(event);
}

void ImagePreview::keyPressEvent(QKeyEvent *event)
{
    // The arrow shortcuts act while the window is active; this catches the
    // keys when they reach the viewer itself.
    if (event->modifiers() == Qt::NoModifier && (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right)) {
        step(event->key() == Qt::Key_Left ? -1 : +1);
        return;
    }
    QDialog::keyPressEvent(event);
}

bool ImagePreview::eventFilter(QObject *watched, QEvent *event)
{
    // Handles presses inside the scroll area while it shows a tall picture.
    if (event->type() == QEvent::MouseButtonPress && (watched == m_scroll->viewport() || watched == m_tallCanvas)) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // The point is mapped from whichever widget got the press into canvas coordinates, which
        // is where pictureRect is expressed.
        const QPoint inCanvas = m_tallCanvas->mapFrom(static_cast<QWidget *>(watched), mouse->position().toPoint());
        // A left press beside, above or below the picture closes the viewer and is consumed;
        // presses on the picture pass on.
        if (mouse->button() == Qt::LeftButton && !tallPictureRect().contains(inCanvas)) {
            reject();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void ImagePreview::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The black fill gives the translucent backdrop an opaque base, so what lies behind the window
    // never shows through.
    p.fillRect(rect(), Qt::black);
    p.fillRect(rect(), kBackdrop);

    if (!m_image.isNull() && !m_scroll->isVisible()) {
        const QRectF target = wholePictureRect();
        const QSize pixels = (target.size() * devicePixelRatioF()).toSize();
        // The scaled copy is rebuilt only when the painted device-pixel size changes; refresh()
        // clears it when the picture or mode changes.
        if (m_scaled.size() != pixels)
            m_scaled = m_image.size() == pixels
                           ? m_image
                           : m_image.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        p.drawImage(target, m_scaled);
    } else if (m_image.isNull() && m_failed) {
        const QPixmap icon = Icons::pixmap(QStringLiteral("photo.badge.exclamationmark"), 36, white(0.7),
                                           devicePixelRatioF());
        const QFont font = Appearance::font(12);
        const QFontMetrics fm(font);
        const QString text = QStringLiteral("图片加载失败");
        // The icon, an 8-pixel gap and one line of text are centred as one block: with a 464-high
        // window and a 17-pixel line, the total is 61 and the top is 201.
        const int total = 36 + 8 + fm.height();
        const int top = (height() - total) / 2;
        p.drawPixmap(QPointF((width() - 36) / 2.0, top), icon);
        p.setFont(font);
        p.setPen(white(0.7));
        p.drawText(QRect(0, top + 36 + 8, width(), fm.height()), Qt::AlignCenter, text);
    } else if (isLoading()) {
        // A large activity indicator: twelve spokes, the brightest turning.
        const QPointF centre = QRectF(rect()).center();
        const int head = m_spinner->currentValue().toInt();
        for (int i = 0; i < 12; ++i) {
            // A spoke's age is how many steps it trails the head, wrapping at 12: with head 2,
            // spoke 2 has age 0 and spoke 3 has age 11.
            const int age = (head - i + 12) % 12;
            p.save();
            p.translate(centre);
            p.rotate(i * 30.0);
            // Opacity falls by a twelfth per step from 1 at age 0 and never goes below 0.15: age
            // 11 would give about 0.08 and is raised to 0.15.
            p.setPen(QPen(white(std::max(0.15, 1.0 - age / 12.0)), 3, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(0, -9), QPointF(0, -17));
            p.restore();
        }
    }

    // The top bar.
    p.fillRect(QRect(0, 0, width(), kTopBarHeight), kBarColour);

    // The counter.
    const QString counter = counterText();
    if (!counter.isEmpty()) {
        QFont font = Appearance::font(13, QFont::Medium);
        font.setStyleHint(QFont::Monospace, QFont::PreferDefault);
        const QFontMetricsF fm(font);
        const QSizeF pill(fm.horizontalAdvance(counter) + 24, fm.height() + 10);
        // The pill is the text width plus 24 wide and one line plus 10 high, centred horizontally,
        // kCounterBottom above the bottom edge.
        const QRectF r((width() - pill.width()) / 2, height() - kCounterBottom - pill.height(), pill.width(),
                       pill.height());
        p.setPen(Qt::NoPen);
        p.setBrush(white(0.15));
        // A radius of half the height rounds the ends fully.
        p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
        p.setFont(font);
        p.setPen(white(0.85));
        p.drawText(r, Qt::AlignCenter, counter);
    }
}

#include "moc_ImagePreview.cpp"
