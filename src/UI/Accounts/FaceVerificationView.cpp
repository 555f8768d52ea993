/*
 * Shows one account's face-verification screenshot page: a header with back and reload, then
 * either the screenshot with its time and a delete button or an empty message, under a page
 * spinner. The model drives it all. Its changed signal runs render, which sets visibility and
 * tinted icons from the model's shot and loading state, and starts fetchImage when the shot's path
 * differs from the one held. fetchImage awaits the image store and applies the result only if no
 * newer fetch or clearing bumped the generation counter meanwhile. Loading starts on the first
 * show, not at construction, and model failures appear as result alerts.
 */
#include "UI/Accounts/FaceVerificationView.h"

#include "UI/Look/ResultAlertBox.h"
#include "Core/ImageStore.h"
#include "Core/MediaURL.h"
#include "UI/Form/ConfirmDialog.h"
#include "UI/Form/FormConfirmBox.h"
#include "UI/Form/FormButton.h"
#include "UI/Look/FormStyle.h"
#include "UI/Look/Spinner.h"
#include "UI/Look/PageContext.h"
#include "Platform/Appearance.h"
#include "Platform/Icons.h"

#include <QEvent>
#include <QFuture>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include <QCoroFuture>

using namespace Qt::StringLiterals;

namespace {

using ImageState = FaceVerificationView::ImageState;

// The screenshot fitted to the width (aspect kept), clipped to a rounded
// rectangle with a hairline; "截图加载失败" or a spinner, padded 40, until
// there is an image.
class ShotFrame : public QWidget
{
public:
    // The frame owns its own spinner, centred in resizeEvent.
    explicit ShotFrame(QWidget *parent) : QWidget(parent), m_spinner(new Spinner(Spinner::Size::Regular, this))
    {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    }

    void setState(ImageState state, const QImage &image)
    {
        m_state = state;
        m_image = image;
        // The spinner runs for None as well as Loading, so the moment before a fetch starts also
        // shows progress.
        m_spinner->setVisible(state == ImageState::Loading || state == ImageState::None);
        // The height depends on the image, so the layout must be told to ask heightForWidth again.
        updateGeometry();
        update();
    }

    bool hasHeightForWidth() const override { return true; }
    // With an image the height follows its aspect at the shown width: a 1080×2340 image shown 480
    // wide gives 2340 × 480 / 1080 = 1040. Without one, the height is 40 above and below either a
    // 32 high spinner or one line of failure text.
    int heightForWidth(int width) const override
    {
        if (m_state == ImageState::Loaded && !m_image.isNull()) {
            const int w = shownWidth(width);
            // The product is taken in 64 bits, so large images do not overflow, and the divisor is
            // at least 1, so a zero width cannot divide by zero.
            return qMax(1, int(qint64(m_image.height()) * w / qMax(1, m_image.width())));
        }
        return 40 + (m_state == ImageState::Failed ? fontMetrics().height() : 32) + 40;
    }
    QSize sizeHint() const override { return QSize(360, heightForWidth(360)); }

protected:
    // The screenshot keeps its own size at most (a phone screenshot is not
    // blown up to the window), and narrows with the window.
    static constexpr int kMaxWidth = 480;
    int shownWidth(int available) const
    {
        // Takes the least of the space given, 480 and the image's own width, never under 1; a 300
        // wide image in a 700 wide frame stays 300.
        return std::min({available, kMaxWidth, std::max(1, m_image.width())});
    }

    void resizeEvent(QResizeEvent *) override
    {
        m_spinner->move((width() - m_spinner->width()) / 2, (height() - m_spinner->height()) / 2);
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // The half-pixel inset lets the 1 pixel outline drawn along the box fall on whole pixels
        // instead of blurring across two.
        QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        if (m_state == ImageState::Loaded && !m_image.isNull()) {
            // With an image the box narrows to the shown width and is centred, so the outline hugs
            // the picture rather than the whole frame.
            const qreal w = shownWidth(width()) - 1;
            box = QRectF(box.center().x() - w / 2, box.top(), w, box.height());
        }
        QPainterPath shape;
        shape.addRoundedRect(box, 10, 10);
        if (m_state == ImageState::Loaded && !m_image.isNull()) {
            p.save();
            // Clipping to the rounded path gives the picture the same rounded corners as the
            // outline.
            p.setClipPath(shape);
            p.drawImage(box, m_image);
            p.restore();
        } else if (m_state == ImageState::Failed) {
            p.setPen(FormStyle::secondary(palette()));
            p.drawText(box, Qt::AlignCenter, u"截图加载失败"_s);
        }
        // The outline is drawn last, over the picture, in every state.
        p.setPen(QPen(Appearance::separator(this), 1));
        p.setBrush(Qt::NoBrush);
        p.drawPath(shape);
    }

private:
    ImageState m_state = ImageState::None;
    QImage m_image;
    Spinner *m_spinner;
};

// The header's background, with a 1 pixel separator along its bottom edge.
class FaceHeaderBar : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), Appearance::textBackground(this));
        p.fillRect(QRect(0, height() - 1, width(), 1), Appearance::separator(this));
    }
};

// Paints the scroll content in the same text background as the header.
class Backdrop : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), Appearance::textBackground(this));
    }
};

} // namespace

FaceVerificationView::FaceVerificationView(const QString &accountId, QWidget *parent)
    : QWidget(parent)
    , m_model(new FaceVerificationModel(accountId, this))
{
    setObjectName(u"faceVerificationView"_s);
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    auto *header = new FaceHeaderBar(this);
    header->setFixedHeight(58);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(24, 0, 24, 0);
    row->setSpacing(10);
    m_back = new QToolButton(header);
    m_back->setText(u"返回"_s);
    m_back->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_back->setAutoRaise(true);
    m_back->setFont(Appearance::font(13.5));
    m_back->setCursor(Qt::PointingHandCursor);
    connect(m_back, &QToolButton::clicked, this, &FaceVerificationView::goBack);
    row->addWidget(m_back);
    auto *title = new QLabel(u"人脸验证"_s, header);
    title->setFont(Appearance::font(17, QFont::DemiBold));
    row->addWidget(title);
    row->addStretch(1);
    m_reload = new QToolButton(header);
    m_reload->setAutoRaise(true);
    m_reload->setToolTip(u"刷新"_s);
    m_reload->setAccessibleName(u"刷新"_s);
    // Reload asks the model directly; render disables the button while the model is loading, so
    // repeated presses cannot stack requests.
    connect(m_reload, &QToolButton::clicked, this, [this] { m_model->load(); });
    row->addWidget(m_reload);
    root->addWidget(header);

    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto *backdrop = new Backdrop;
    auto *column = new QVBoxLayout(backdrop);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(14);

    m_shotBox = new QWidget(backdrop);
    auto *shotColumn = new QVBoxLayout(m_shotBox);
    shotColumn->setContentsMargins(0, 0, 0, 0);
    shotColumn->setSpacing(14);
    m_frame = new ShotFrame(m_shotBox);
    shotColumn->addWidget(m_frame);
    m_time = new QLabel(m_shotBox);
    m_time->setFont(Appearance::font(12));
    m_time->setAlignment(Qt::AlignHCenter);
    m_time->setTextFormat(Qt::PlainText);
    // Labels in m_secondary get their colour reset by render on every palette change.
    m_secondary.append(m_time);
    shotColumn->addWidget(m_time);
    m_delete = new FormButton(u"删除截图"_s, FormButton::Look::Danger, [this] { confirmDelete(); }, m_shotBox);
    shotColumn->addWidget(m_delete, 0, Qt::AlignHCenter);
    column->addWidget(m_shotBox);

    m_empty = new QWidget(backdrop);
    auto *emptyColumn = new QVBoxLayout(m_empty);
    emptyColumn->setContentsMargins(0, 60, 0, 0);
    emptyColumn->setSpacing(8);
    m_emptyIcon = new QLabel(m_empty);
    m_emptyIcon->setAlignment(Qt::AlignCenter);
    emptyColumn->addWidget(m_emptyIcon);
    auto *emptyTitle = new QLabel(u"暂无验证截图"_s, m_empty);
    emptyTitle->setFont(Appearance::font(14, QFont::DemiBold));
    emptyTitle->setAlignment(Qt::AlignCenter);
    emptyColumn->addWidget(emptyTitle);
    auto *emptyNote = new QLabel(u"当需要人脸验证时，截图会自动保存在这里"_s, m_empty);
    emptyNote->setFont(Appearance::font(12));
    emptyNote->setAlignment(Qt::AlignCenter);
    emptyNote->setWordWrap(true);
    m_secondary.append(emptyNote);
    emptyColumn->addWidget(emptyNote);
    column->addWidget(m_empty);
    column->addStretch(1);
    scroll->setWidget(backdrop);
    root->addWidget(scroll, 1);
    m_content = scroll;

    // The page's progress, centred over the content.
    m_spinner = new Spinner(Spinner::Size::Regular, this);
    // Watching the scroll area's own moves and resizes keeps the spinner centred over the content
    // area rather than over the whole view, header included.
    m_content->installEventFilter(this);

    setTabOrder(m_back, m_reload);
    setTabOrder(m_reload, m_delete);
    connect(m_model, &FaceVerificationModel::changed, this, &FaceVerificationView::render);
    connect(m_model, &FaceVerificationModel::failed, this, [this](const QString &title, const QString &message) {
        ResultAlertBox::present(ResultAlert(title, message), this);
    });
    render();
}

void FaceVerificationView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Constructing the page sends no request; the first show loads, and later shows keep what is
    // there until 刷新.
    if (!m_started) {
        m_started = true;
        m_model->load();
    }
}

void FaceVerificationView::changeEvent(QEvent *event)
{
    // The icons are pixmaps tinted from the palette, so a palette change has to rebuild them.
    if (event->type() == QEvent::PaletteChange)
        render();
    QWidget::changeEvent(event);
}

void FaceVerificationView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const QRect area = m_content->geometry();
    m_spinner->move(area.center() - QPoint(m_spinner->width() / 2, m_spinner->height() / 2));
}

bool FaceVerificationView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_content && (event->type() == QEvent::Resize || event->type() == QEvent::Move)) {
        const QRect area = m_content->geometry();
        m_spinner->move(area.center() - QPoint(m_spinner->width() / 2, m_spinner->height() / 2));
    }
    return QWidget::eventFilter(watched, event);
}

// The signal goes out first; the host's back action runs only when one was set.
void FaceVerificationView::goBack()
{
    Q_EMIT backRequested();
    if (const PageContext::Action back = PageContext::backAction(this))
        back();
}

void FaceVerificationView::render()
{
    const QPalette pal = palette();
    const qreal dpr = devicePixelRatioF();
    const std::optional<API::FaceScreenshot> shot = m_model->shot();
    const bool loading = m_model->loading();

    m_back->setIcon(Icons::tinted(u"chevron.left"_s, FormStyle::accent(pal)));
    QPalette backPal = m_back->palette();
    backPal.setColor(QPalette::ButtonText, FormStyle::accent(pal));
    m_back->setPalette(backPal);
    m_reload->setIcon(Icons::tinted(u"arrow.clockwise"_s, FormStyle::primary(pal, 0.8)));
    m_reload->setEnabled(!loading);
    m_spinner->setVisible(loading);
    m_spinner->raise();

    // The shot box shows whenever a shot exists, even during a reload. The empty message needs
    // both no shot and no load, so it does not flash while loading.
    m_shotBox->setVisible(shot.has_value());
    m_empty->setVisible(!shot && !loading);
    m_emptyIcon->setPixmap(Icons::pixmap(u"faceid"_s, 44, FormStyle::secondary(pal), dpr));
    for (QLabel *l : m_secondary)
        FormStyle::setTextColor(l, FormStyle::secondary(pal));

    if (shot) {
        const QString line = FaceVerificationModel::timeLine(shot->time);
        m_time->setText(line);
        m_time->setVisible(!line.isEmpty());
        // Fetches only when the path changed or nothing is held for it yet (state None); a render
        // for any other reason keeps the current image.
        if (shot->path != m_imagePath || m_imageState == ImageState::None) {
            m_imagePath = shot->path;
            fetchImage(shot->path);
        }
    } else {
        // Without a shot the image is dropped and the generation bumped, so a fetch still running
        // for the old shot is thrown away when it finishes.
        m_imagePath.clear();
        m_image = QImage();
        m_imageState = ImageState::None;
        ++m_imageGeneration;
    }
    renderImage();
}

void FaceVerificationView::renderImage()
{
    // m_frame is always created as a ShotFrame in the constructor, which is what makes this cast
    // hold.
    static_cast<ShotFrame *>(m_frame)->setState(m_imageState, m_image);
}

QCoro::Task<void> FaceVerificationView::fetchImage(QString path)
{
    // The coroutine resumes after co_await, when the view may already be gone; the QPointer then
    // reads null.
    QPointer<FaceVerificationView> self(this);
    // Each fetch takes a new generation: if fetches 3 and 4 overlap, the first resumes seeing 3 !=
    // 4 and drops its image.
    const quint64 generation = ++m_imageGeneration;
    m_imageState = ImageState::Loading;
    renderImage();
    // Fetched whole each time (never from the memory cache), so a reload shows
    // a screenshot saved again under the same path.
    const QFuture<OriginalImage> fetch = ImageStore::shared().original(serverAbsoluteURL(path));
    const OriginalImage picture = co_await fetch;
    const QImage image = picture.image;
    // self is checked first, so no member is read once the view has been deleted.
    if (!self || generation != m_imageGeneration)
        co_return;
    m_image = image;
    // A null image counts as a failure, which the frame shows as "截图加载失败".
    m_imageState = image.isNull() ? ImageState::Failed : ImageState::Loaded;
    renderImage();
}

void FaceVerificationView::confirmDelete()
{
    // The model's remove runs only after 删除 is confirmed; its changed signal then re-renders the
    // page.
    ConfirmDialog::present(this, u"确认删除验证截图？"_s, QString(), u"删除"_s, [this] { m_model->remove(); });
}

QString FaceVerificationView::timeText() const
{
    // isHidden reads the label's own flag, so this answers even while the page or the shot box is
    // not shown.
    return m_time->isHidden() ? QString() : m_time->text();
}

bool FaceVerificationView::showsEmptyState() const
{
    return !m_empty->isHidden();
}

bool FaceVerificationView::showsSpinner() const
{
    return !m_spinner->isHidden();
}

QMessageBox *FaceVerificationView::shownDialog() const
{
    // Returns the first QMessageBox found anywhere under the view, or null when none is open.
    return findChild<QMessageBox *>();
}

FormConfirmBox *FaceVerificationView::shownConfirm() const
{
    return findChild<FormConfirmBox *>();
}

