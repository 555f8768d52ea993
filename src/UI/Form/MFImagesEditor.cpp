/*
 * An image grid editor: tiles for the current images, followed by an upload tile and, when a
 * library picker exists, a library tile, while there is room below the maximum. Uploads go through
 * an MFUploadBatch whose callback appends each stored image at once. Library picks come back
 * through appendFromLibrary(). Every change rebuilds the grid from `m_images` and emits
 * imagesChanged(). A process-wide default library picker stands in when an editor has none of its
 * own.
 */
#include "UI/Form/MFImagesEditor.h"

#include "Core/MediaURL.h"
#include "Core/Services/PublishServices.h"
#include "UI/Form/MFImageTile.h"
#include "UI/Look/MFStyle.h"
#include "UI/Form/MFUploadBatch.h"
#include "UI/Form/MFUploadTile.h"

#include <QAbstractButton>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// One function-local static shared by every editor, created on first use.
MFImagesEditor::DefaultLibraryPicker &mfDefaultLibraryPicker()
{
    static MFImagesEditor::DefaultLibraryPicker picker;
    return picker;
}

} // namespace

void MFImagesEditor::setDefaultLibraryPicker(DefaultLibraryPicker picker)
{
    mfDefaultLibraryPicker() = std::move(picker);
}

bool MFImagesEditor::hasDefaultLibraryPicker()
{
    return bool(mfDefaultLibraryPicker());
}

MFImagesEditor::MFImagesEditor(QList<PubImage> images, int maxCount, QWidget *parent)
    : QWidget(parent)
    , m_images(std::move(images))
    , m_max(maxCount)
{
    setObjectName(u"MFImagesEditor"_s);
    // The default chooser opens the image file dialog.
    m_chooser = &MFUploadBatch::chooseImageFiles;
    // The count callback reads the live list, so images added during a batch are checked against
    // the maximum.
    m_batch = new MFUploadBatch(
        [this] { return int(m_images.size()); }, m_max,
        [this](QByteArray bytes) { return uploadOne(std::move(bytes)); }, this);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    m_grid = new QWidget(this);
    m_grid->setFixedWidth(kGridWidth);
    m_gridLayout = new QGridLayout(m_grid);
    m_gridLayout->setContentsMargins(0, 0, 0, 0);
    m_gridLayout->setHorizontalSpacing(kGap);
    m_gridLayout->setVerticalSpacing(kGap);
    m_gridLayout->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    column->addWidget(m_grid);
    m_upload = new MFUploadTile(u"photo"_s, u"上传"_s, 72, m_grid);
    connect(m_upload, &QAbstractButton::clicked, this, &MFImagesEditor::chooseFiles);
    m_library = new MFUploadTile(u"folder"_s, u"图片库"_s, 72, m_grid);
    connect(m_library, &QAbstractButton::clicked, this, &MFImagesEditor::openLibrary);
    m_count = new QLabel(this);
    m_count->setFont(MFStyle::font(12));
    column->addWidget(m_count);
    m_error = new QLabel(this);
    m_error->setFont(MFStyle::font(12));
    m_error->setWordWrap(true);
    m_error->setTextFormat(Qt::PlainText);
    m_error->hide();
    column->addWidget(m_error);
    m_batch->bind(m_upload, m_error);
    // Colours are set before the first rebuild, which fills the grid and the count text.
    restyle();
    rebuild();
}

void MFImagesEditor::setImages(const QList<PubImage> &images)
{
    m_images = images;
    rebuild();
}

void MFImagesEditor::setLibraryPicker(LibraryPicker picker)
{
    m_picker = std::move(picker);
    rebuild();
}

void MFImagesEditor::openLibrary()
{
    // The editor's own picker wins; the default picker also gets this widget as its parent.
    if (m_picker)
        m_picker(librarySelectionLimit());
    else if (const DefaultLibraryPicker picker = mfDefaultLibraryPicker())
        picker(this, librarySelectionLimit());
}

int MFImagesEditor::librarySelectionLimit() const
{
    // Never below 1: with a maximum of 9, four images allow 5 more, and a full list still allows
    // 1.
    return std::max(1, m_max - int(m_images.size()));
}

void MFImagesEditor::appendFromLibrary(const QStringList &addresses)
{
    bool added = false;
    for (const QString &address : addresses) {
        // Never past the maximum, whatever the picker allowed meanwhile.
        if (m_images.size() >= m_max)
            break;
        // A library image gets a fresh id, and its address serves as both URL and path.
        m_images.append(PubImage{QUuid::createUuid(), address, address});
        added = true;
    }
    // Nothing added means no rebuild and no signal.
    if (!added)
        return;
    rebuild();
    Q_EMIT imagesChanged(m_images);
}

QCoro::Task<void> MFImagesEditor::uploadFiles(QStringList files)
{
    return m_batch->run(std::move(files));
}

QCoro::Task<void> MFImagesEditor::uploadOne(QByteArray bytes)
{
    QPointer<MFImagesEditor> self(this);
    // An upload failure propagates out of this coroutine, and the batch shows its message.
    const API::ProductImageUpload stored = co_await API::uploadProductImage(std::move(bytes));
    if (!self)
        co_return;
    // Shown at once, while later files are still being sent.
    m_images.append(PubImage{QUuid::createUuid(), stored.url, stored.path});
    rebuild();
    Q_EMIT imagesChanged(m_images);
}

void MFImagesEditor::chooseFiles()
{
    // A click during a running batch, or with no chooser, does nothing.
    if (m_batch->isUploading() || !m_chooser)
        return;
    const QStringList files = m_chooser(this);
    if (!files.isEmpty())
        uploadFiles(files);
}

void MFImagesEditor::remove(const QUuid &id)
{
    // Removal is by id, not index, so it stays correct after a rebuild reorders tiles.
    m_images.removeIf([&id](const PubImage &image) { return image.id == id; });
    rebuild();
    Q_EMIT imagesChanged(m_images);
}

void MFImagesEditor::rebuild()
{
    // Every image tile is destroyed and recreated, and their connections go with them.
    qDeleteAll(m_tiles);
    m_tiles.clear();
    QList<QWidget *> cells;
    for (int i = 0; i < m_images.size(); ++i) {
        const PubImage &image = m_images.at(i);
        // The first image's tile is built with its own flag set (i == 0).
        auto *tile = new MFImageTile(productThumbURL(image.url, 240), i == 0, m_grid);
        const QUuid id = image.id;
        // Queued: the tile goes away with the rebuild the removal causes.
        connect(tile, &MFImageTile::removeRequested, this, [this, id] { remove(id); }, Qt::QueuedConnection);
        m_tiles.append(tile);
        cells.append(tile);
    }
    // The upload and library tiles appear only while there is room below the maximum.
    const bool room = m_images.size() < m_max;
    m_upload->setVisible(room);
    const bool library = m_picker || hasDefaultLibraryPicker();
    m_library->setVisible(room && library);
    if (room) {
        cells.append(m_upload);
        if (library)
            cells.append(m_library);
    }
    // Only the layout items are deleted; the upload and library tiles survive and are placed
    // again.
    while (m_gridLayout->count() > 0)
        delete m_gridLayout->takeAt(0);
    for (int i = 0; i < cells.size(); ++i) {
        // Cell i goes to row i / kColumns, column i % kColumns, so the grid fills row by row.
        m_gridLayout->addWidget(cells.at(i), i / kColumns, i % kColumns);
        cells.at(i)->show();
    }
    // For example "3/9 张".
    m_count->setText(QString::number(m_images.size()) + u"/"_s + QString::number(m_max) + u" 张"_s);
    // Keyboard order follows the grid.
    QWidget *previous = nullptr;
    for (QWidget *cell : std::as_const(cells)) {
        QWidget *focus = cell;
        // An image tile takes part in the tab chain through its remove button.
        if (auto *tile = qobject_cast<MFImageTile *>(cell))
            focus = tile->removeButton();
        if (previous)
            QWidget::setTabOrder(previous, focus);
        previous = focus;
    }
}

void MFImagesEditor::changeEvent(QEvent *event)
{
    // A palette change, such as a light/dark switch, recolours the count and error labels.
    if (event->type() == QEvent::PaletteChange)
        restyle();
    QWidget::changeEvent(event);
}

void MFImagesEditor::restyle()
{
    MFStyle::setTextColor(m_count, MFStyle::tertiary(palette()));
    MFStyle::setTextColor(m_error, MFStyle::red(palette()));
}

QString MFImagesEditor::countText() const { return m_count->text(); }

// A hidden error label reports empty text even if it still holds an old message.
QString MFImagesEditor::errorText() const { return m_error->isHidden() ? QString() : m_error->text(); }

bool MFImagesEditor::isUploading() const { return m_batch->isUploading(); }

#include "moc_MFImagesEditor.cpp"
