/*
 * The quick-image manager sheet: a header with search, upload and done, a scrolling grid with a
 * spinner or empty text stacked over it, a footer hint, and a drop overlay across the whole sheet.
 * The model's changed signal queues a single refresh, which copies the visible images, loading
 * state, empty text and upload busy flag into the widgets. Each tile's actions are wired to
 * preview, download, rename, delete and move-to-front operations on the model. Loading starts on
 * the first show. Drags are accepted only when they carry local files, and they show the overlay
 * while over the sheet.
 */
#include "UI/Look/SheetReturnKey.h"
#include "UI/QuickReply/ImagesManagerSheet.h"

#include "UI/Look/FileFolder.h"

#include "Core/MediaURL.h"
#include "Features/QuickReply/ImagesManagerModel.h"
#include "Features/QuickReply/QuickImageImport.h"
#include "Features/QuickReply/QuickImageList.h"
#include "UI/Look/ChatText.h"
#include "UI/Form/ConfirmDialog.h"
#include "UI/Form/FormButton.h"
#include "UI/Look/FormStyle.h"
#include "UI/Look/SearchBox.h"
#include "UI/Look/Spinner.h"
#include "UI/Media/ImagePreview.h"
#include "UI/Look/PageContext.h"
#include "UI/QuickReply/ImagesDropOverlay.h"
#include "UI/QuickReply/ManageTile.h"
#include "UI/QuickReply/QuickImageGrid.h"
#include "UI/QuickReply/QuickImageRenameDialog.h"
#include "UI/QuickReply/QuickImageUploadButton.h"
#include "UI/Look/ResultAlertBox.h"
#include "UI/Pages/SheetFrame.h"
#include "UI/Look/Hairline.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QScrollArea>
#include <QStackedLayout>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The local files a drag carries (none when it carries no file address).
QStringList localFiles(const QMimeData *mime)
{
    // A null mime or one without URLs gives an empty list, and non-local URLs are skipped.
    QStringList out;
    if (!mime || !mime->hasUrls())
        return out;
    for (const QUrl &url : mime->urls()) {
        if (url.isLocalFile())
            out.append(url.toLocalFile());
    }
    return out;
}

QString chooseSaveFile(QWidget *parent, const QString &suggested)
{
    // The dialog opens in the remembered folder with the suggested name, and it returns an empty
    // path when cancelled; remember is called in both cases.
    const QString path = QFileDialog::getSaveFileName(parent, u"保存图片"_s, QDir(FileFolder::start()).filePath(suggested));
    FileFolder::remember(path);
    return path;
}

} // namespace

ImagesManagerSheet::ImagesManagerSheet(QWidget *parent)
    : QWidget(parent)
    , m_model(new ImagesManagerModel(this))
{
    setObjectName(u"ImagesManagerSheet"_s);
    setWindowTitle(u"管理快捷图片"_s);
    setFixedSize(kSize);
    setAcceptDrops(true);
    PageContext::markSelfChrome(this);
    // download asks this function for the save path; by default it opens the save dialog over the
    // sheet.
    m_chooseSave = [this](const QString &suggested) { return chooseSaveFile(this, suggested); };

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Header.
    auto *header = new QHBoxLayout;
    header->setContentsMargins(20, 13, 20, 13);
    header->setSpacing(12);
    auto *title = new QLabel(u"管理快捷图片"_s, this);
    title->setFont(FormStyle::font(17, QFont::DemiBold));
    header->addWidget(title);
    header->addStretch(1);
    m_search = new SearchBox(u"搜索图片名称"_s, false, this);
    m_search->setFixedWidth(240);
    header->addWidget(m_search);
    m_upload = new QuickImageUploadButton(this);
    header->addWidget(m_upload);
    m_done = new FormButton(u"完成"_s, FormButton::Look::Plain, [this] { close(); }, this);
    m_done->setObjectName(u"quickImagesDone"_s);
    header->addWidget(m_done);
    column->addLayout(header);
    column->addWidget(new Hairline({.color = Hairline::mid()}, this));
    connect(m_search, &SearchBox::textChanged, m_model, &ImagesManagerModel::setSearch);
    connect(m_upload, &QAbstractButton::clicked, this, &ImagesManagerSheet::chooseFiles);
    // "完成" is the sheet's default: Return anywhere but in a tile (which
    // opens the viewer) or in the search field closes it.
    SheetReturnKey::install(this, [this] { close(); });

    // The grid, with the spinner or the empty text over it.
    auto *body = new QWidget(this);
    auto *stack = new QStackedLayout(body);
    // StackAll keeps the overlay and the scroll area both visible, one over the other.
    stack->setStackingMode(QStackedLayout::StackAll);
    m_scroll = new QScrollArea(body);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_scroll->setWidgetResizable(true);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_grid = new QuickImageGrid(m_scroll);
    m_grid->setTileFactory([this](ManageTile *tile) { setUpTile(tile); });
    m_scroll->setWidget(m_grid);

    auto *overlay = new QWidget(body);
    // The overlay passes the mouse through, so clicks reach the grid beneath it.
    overlay->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *overlayLayout = new QVBoxLayout(overlay);
    overlayLayout->addStretch(1);
    m_spinner = new Spinner(Spinner::Size::Regular, overlay);
    overlayLayout->addWidget(m_spinner, 0, Qt::AlignCenter);
    m_empty = new ChatText({}, 13, [](const QPalette &pal) { return FormStyle::secondary(pal); }, overlay);
    m_empty->setObjectName(u"quickImagesEmpty"_s);
    m_empty->setAlignment(Qt::AlignCenter);
    overlayLayout->addWidget(m_empty, 0, Qt::AlignHCenter);
    overlayLayout->addStretch(1);
    stack->addWidget(overlay);
    stack->addWidget(m_scroll);
    // The overlay was added before the scroll area, so raising it puts the spinner and empty text
    // on top.
    overlay->raise();
    column->addWidget(body, 1);
    column->addWidget(new Hairline({.color = Hairline::mid()}, this));

    // Footer.
    auto *hint = new ChatText(kHint, 12, [](const QPalette &pal) { return FormStyle::tertiary(pal); }, this);
    hint->setObjectName(u"quickImagesHint"_s);
    hint->setAlignment(Qt::AlignCenter);
    auto *footer = new QHBoxLayout;
    footer->setContentsMargins(16, 9, 16, 9);
    footer->addWidget(hint);
    column->addLayout(footer);

    // The overlay is a child of the sheet, not the body, so it covers the header and footer too;
    // resizeEvent keeps it sized to the sheet.
    m_overlay = new ImagesDropOverlay(this);
    m_overlay->setGeometry(rect());

    setTabOrder(m_search, m_upload);
    setTabOrder(m_upload, m_done);
    connect(m_model, &ImagesManagerModel::changed, this, &ImagesManagerSheet::scheduleRefresh);
    connect(m_model, &ImagesManagerModel::alertRaised, this, &ImagesManagerSheet::showAlert);
    // This first refresh shows the widgets before any load; loading starts in showEvent.
    refresh();
}

ImagesManagerSheet::~ImagesManagerSheet()
{
    // An alert still open when the sheet is destroyed is deleted later.
    if (m_alertBox)
        m_alertBox->deleteLater();
}

SheetFrame *ImagesManagerSheet::present(QWidget *parent)
{
    return SheetFrame::present(parent, new ImagesManagerSheet, SheetFrame::SizeClass::Plain);
}

QList<ManageTile *> ImagesManagerSheet::tiles() const { return m_grid->tiles(); }

// Searches the grid's tiles by image id and returns null when none matches.
ManageTile *ImagesManagerSheet::tileOf(qint64 id) const
{
    for (ManageTile *tile : m_grid->tiles()) {
        if (tile->image().id == id)
            return tile;
    }
    return nullptr;
}

// The text is reported only while it is visible; otherwise the result is empty.
QString ImagesManagerSheet::emptyText() const { return m_empty->isVisible() ? m_empty->text() : QString(); }

bool ImagesManagerSheet::showsSpinner() const { return m_spinner->isVisible(); }

bool ImagesManagerSheet::showsDropOverlay() const { return m_overlay->isVisible(); }

void ImagesManagerSheet::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // m_loaded makes only the first show load; later showings keep what is loaded.
    if (!m_loaded) {
        m_loaded = true;
        m_model->load();
    }
}

void ImagesManagerSheet::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_overlay->setGeometry(rect());
}

void ImagesManagerSheet::scheduleRefresh()
{
    // Changes are coalesced: three changed signals before the event loop runs give one refresh.
    // The flag is cleared at the start of refresh, so a change after that queues another.
    if (m_refreshQueued)
        return;
    m_refreshQueued = true;
    QMetaObject::invokeMethod(this, &ImagesManagerSheet::refresh, Qt::QueuedConnection);
}

void ImagesManagerSheet::refresh()
{
    m_refreshQueued = false;
    m_grid->setImages(m_model->visible());
    m_spinner->setVisible(m_model->loading());
    const QString empty = m_model->emptyText();
    m_empty->setText(empty);
    m_empty->setVisible(!empty.isEmpty());
    m_upload->setBusy(m_model->uploadBusy());
}

void ImagesManagerSheet::setUpTile(ManageTile *tile)
{
    // The guard makes a deleted tile yield an empty QuickImage. The image is read when an action
    // fires, not when it is wired.
    QPointer<ManageTile> guard(tile);
    const auto image = [guard] { return guard ? guard->image() : QuickImage{}; };
    connect(tile, &ManageTile::previewRequested, this, [this, image] { preview(image()); });
    connect(tile, &ManageTile::downloadRequested, this, [this, image] { download(image()); });
    connect(tile, &ManageTile::renameRequested, this, [this, image] { rename(image()); });
    connect(tile, &ManageTile::deleteRequested, this, [this, image] { confirmDelete(image()); });
    connect(tile, &ManageTile::frontRequested, this, [this, image] { m_model->moveToFront(image().id); });
    // The drop handler's result is whatever the model's drop returns for the text and this tile's
    // id.
    tile->setDropHandler([this, image](const QString &text) { return m_model->drop(text, image().id); });
}

void ImagesManagerSheet::showAlert(const QString &title, const QString &message)
{
    // The newest outcome replaces an alert still on screen.
    if (m_alertBox)
        m_alertBox->close();
    m_alertTitle = title;
    m_alertMessage = message;
    m_alertBox = ResultAlertBox::present(ResultAlert(title, message), this);
}

void ImagesManagerSheet::preview(const QuickImage &image)
{
    const QList<QuickImage> shown = m_model->visible();
    // An image no longer among the visible ones opens no viewer.
    const qsizetype at = shown.indexOf(image);
    if (at < 0)
        return;
    QStringList urls;
    urls.reserve(shown.size());
    // Every visible image goes to the viewer as an absolute server URL, so the viewer can page
    // through them, starting at the chosen one.
    for (const QuickImage &one : shown)
        urls.append(serverAbsoluteURL(one.imageUrl));
    ImagePreview::present(this, urls, int(at));
    Q_EMIT previewOpened(urls, int(at));
}

void ImagesManagerSheet::rename(const QuickImage &image)
{
    auto *dialog = new QuickImageRenameDialog(image.title, this);
    // The dialog deletes itself on close. The model pointer is guarded, so a confirm after the
    // model is gone does nothing.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    QPointer<ImagesManagerModel> model(m_model);
    connect(dialog, &QuickImageRenameDialog::confirmed, this, [model, image](const QString &text) {
        if (model)
            model->rename(image, text);
    });
    dialog->open();
}

void ImagesManagerSheet::confirmDelete(const QuickImage &image)
{
    QPointer<ImagesManagerModel> model(m_model);
    // The delete runs only after confirmation, and only if the model still exists.
    ConfirmDialog::present(this, u"删除这张快捷图片？"_s, QString(), u"删除"_s, [model, image] {
        if (model)
            model->remove(image);
    });
}

// The image is taken by value so the coroutine frame keeps its own copy across the await. The self
// check after each step stops work on a sheet destroyed while waiting.
QCoro::Task<void> ImagesManagerSheet::download(QuickImage image)
{
    QPointer<ImagesManagerSheet> self(this);
    const std::optional<ImagesManagerModel::Download> fetched = co_await m_model->fetchDownload(image);
    if (!self || !fetched)
        co_return;
    const QString path = m_chooseSave(fetched->suggestedName);
    // An empty path means the save was cancelled, and nothing is written.
    if (!self || path.isEmpty())
        co_return;
    m_model->saveDownload(*fetched, path);
}

void ImagesManagerSheet::chooseFiles()
{
    // A new upload cannot start while one is busy.
    if (m_model->uploadBusy())
        return;
    auto *dialog = new QFileDialog(this, u"上传图片"_s);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFiles);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    QStringList patterns;
    // Each extension is added in both cases, so the ten give twenty patterns such as "*.png
    // *.PNG".
    for (const QString &ext : {u"png"_s, u"jpg"_s, u"jpeg"_s, u"gif"_s, u"webp"_s, u"heic"_s, u"heif"_s, u"tiff"_s,
                               u"tif"_s, u"bmp"_s}) {
        patterns.append(u"*."_s + ext);
        patterns.append(u"*."_s + ext.toUpper());
    }
    dialog->setNameFilter(u"图片 (%1)"_s.arg(patterns.join(u' ')));
    dialog->setDirectory(FileFolder::start());
    QPointer<ImagesManagerModel> model(m_model);
    connect(dialog, &QFileDialog::filesSelected, this, [model](const QStringList &files) {
        FileFolder::remember(files);
        // The chosen folder is remembered even when the model is gone, but the upload needs a live
        // model and at least one file.
        if (model && !files.isEmpty())
            model->upload(files);
    });
    dialog->open();
}

void ImagesManagerSheet::close()
{
    // If the page context supplies a close action, the local action named close is called.
    // Otherwise the whole window closes.
    if (const PageContext::Action close = PageContext::pageClose(this))
        close();
    else
        window()->close();
}

void ImagesManagerSheet::setDropTargeted(bool targeted)
{
    if (targeted) {
        // Re-placing and raising the overlay on each show keeps it across the sheet and above any
        // widget raised since.
        m_overlay->setGeometry(rect());
        m_overlay->raise();
    }
    m_overlay->setVisible(targeted);
}

void ImagesManagerSheet::dragEnterEvent(QDragEnterEvent *event)
{
    // Drags without local files are refused, so they never show the overlay.
    if (localFiles(event->mimeData()).isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    setDropTargeted(true);
}

void ImagesManagerSheet::dragMoveEvent(QDragMoveEvent *event)
{
    // The check repeats on each move, since acceptance is decided per event.
    if (localFiles(event->mimeData()).isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
}

void ImagesManagerSheet::dragLeaveEvent(QDragLeaveEvent *event)
{
    setDropTargeted(false);
    QWidget::dragLeaveEvent(event);
}

void ImagesManagerSheet::dropEvent(QDropEvent *event)
{
    // The overlay hides before the model decides; the drop is accepted only when dropFiles reports
    // success.
    setDropTargeted(false);
    if (m_model->dropFiles(localFiles(event->mimeData())))
        event->acceptProposedAction();
    else
        event->ignore();
}
