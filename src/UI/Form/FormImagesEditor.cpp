/*
 * A picture-list editor. m_images is the source of truth: setImages, a library pick, each finished
 * upload and each removal change it and then call rebuild. rebuild recreates every tile and
 * refills the flow layout with the tiles, followed by the upload and library tiles while there is
 * room. It also updates the count and the tab order. Only changes made by the user emit
 * imagesChanged. Uploads run through a FormUploadBatch that is handed the current count, the
 * maximum and uploadOne for each file. The library opens through this editor's own picker or, if
 * it has none, through a process-wide default kept in a function-local static.
 */
#include "UI/Form/FormImagesEditor.h"

#include "Core/MediaURL.h"
#include "Core/Services/PublishServices.h"
#include "UI/Form/FormFieldWidth.h"
#include "UI/Form/FormFlowLayout.h"
#include "UI/Form/FormImageTile.h"
#include "UI/Look/FormStyle.h"
#include "UI/Form/FormUploadBatch.h"
#include "UI/Form/FormUploadTile.h"
#include "UI/Look/PlainText.h"

#include <QAbstractButton>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

FormImagesEditor::DefaultLibraryPicker &formDefaultLibraryPicker()
{
    // One picker is shared by every editor; it is empty until setDefaultLibraryPicker is called.
    static FormImagesEditor::DefaultLibraryPicker picker;
    return picker;
}

} // namespace

void FormImagesEditor::setDefaultLibraryPicker(DefaultLibraryPicker picker)
{
    formDefaultLibraryPicker() = std::move(picker);
}

bool FormImagesEditor::hasDefaultLibraryPicker()
{
    return bool(formDefaultLibraryPicker());
}

FormImagesEditor::FormImagesEditor(QList<PubImage> images, int maxCount, QWidget *parent)
    : QWidget(parent)
    , m_images(std::move(images))
    , m_max(maxCount)
{
    setObjectName(u"FormImagesEditor"_s);
    // The default file chooser; setFileChooser replaces it.
    m_chooser = &FormUploadBatch::chooseImageFiles;
    // The count is passed as a callback rather than a number, so it is read when called and
    // reflects pictures added since.
    m_batch = new FormUploadBatch(
        [this] { return int(m_images.size()); }, m_max,
        [this](QByteArray bytes) { return uploadOne(std::move(bytes)); }, this);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    m_grid = new QWidget(this);
    // Five tiles fill a line of the grid's full width; a narrower page
    // puts fewer on each line.
    m_grid->setMaximumWidth(kGridWidth);
    m_gridLayout = new FormFlowLayout(kGap, kGap, m_grid);
    FormFieldWidth::shrinkable(this, QSizePolicy::Preferred);
    column->addWidget(m_grid);
    // The upload and library tiles are created once and kept across rebuilds; they are only shown,
    // hidden and re-added to the layout.
    m_upload = new FormUploadTile(u"photo"_s, u"上传"_s, 72, m_grid);
    connect(m_upload, &QAbstractButton::clicked, this, &FormImagesEditor::chooseFiles);
    m_library = new FormUploadTile(u"folder"_s, u"图片库"_s, 72, m_grid);
    connect(m_library, &QAbstractButton::clicked, this, &FormImagesEditor::openLibrary);
    m_count = new QLabel(this);
    PlainText::setPlain(m_count);
    m_count->setFont(FormStyle::font(12));
    column->addWidget(m_count);
    m_error = new QLabel(this);
    m_error->setFont(FormStyle::font(12));
    m_error->setWordWrap(true);
    m_error->setTextFormat(Qt::PlainText);
    m_error->hide();
    column->addWidget(m_error);
    m_batch->bind(m_upload, m_error);
    // Colours are set before the first rebuild.
    restyle();
    rebuild();
}

void FormImagesEditor::setImages(const QList<PubImage> &images)
{
    m_images = images;
    // Setting images from the page does not emit imagesChanged.
    rebuild();
}

void FormImagesEditor::setLibraryPicker(LibraryPicker picker)
{
    m_picker = std::move(picker);
    // Rebuilt because the library tile's visibility depends on whether a picker exists.
    rebuild();
}

void FormImagesEditor::openLibrary()
{
    // The editor's own picker wins. The default one gets this editor so it can call
    // appendFromLibrary. With neither set, nothing happens.
    if (m_picker)
        m_picker(librarySelectionLimit());
    else if (const DefaultLibraryPicker picker = formDefaultLibraryPicker())
        picker(this, librarySelectionLimit());
}

int FormImagesEditor::librarySelectionLimit() const
{
    // For example, 3 of 9 allows 6 picks. A full editor (9 of 9) still allows 1, and
    // appendFromLibrary drops any pick beyond the room left.
    return std::max(1, m_max - int(m_images.size()));
}

void FormImagesEditor::appendFromLibrary(const QStringList &addresses)
{
    bool added = false;
    for (const QString &address : addresses) {
        // Never past the maximum, whatever the picker allowed meanwhile.
        if (m_images.size() >= m_max)
            break;
        // Each picture gets a fresh id, so the same address added twice gives two pictures that
        // can be removed separately.
        m_images.append(PubImage{QUuid::createUuid(), address, address});
        added = true;
    }
    // An empty list, or a full editor, neither rebuilds nor emits.
    if (!added)
        return;
    rebuild();
    Q_EMIT imagesChanged(m_images);
}

QCoro::Task<void> FormImagesEditor::uploadFiles(QStringList files)
{
    return m_batch->run(std::move(files));
}

QCoro::Task<void> FormImagesEditor::uploadOne(QByteArray bytes)
{
    // The editor may be destroyed during the await; the guard then returns without touching
    // members.
    QPointer<FormImagesEditor> self(this);
    const API::ProductImageUpload stored = co_await API::uploadProductImage(std::move(bytes));
    if (!self)
        co_return;
    // Shown at once, while later files are still being sent.
    m_images.append(PubImage{QUuid::createUuid(), stored.url, stored.path});
    rebuild();
    Q_EMIT imagesChanged(m_images);
}

void FormImagesEditor::chooseFiles()
{
    // Clicks are ignored while a batch is running or when no chooser is set.
    if (m_batch->isUploading() || !m_chooser)
        return;
    const QStringList files = m_chooser(this);
    if (!files.isEmpty())
        uploadFiles(files);
}

void FormImagesEditor::remove(const QUuid &id)
{
    // Removes every picture with this id. An unknown id removes nothing, but the editor still
    // rebuilds and emits.
    m_images.removeIf([&id](const PubImage &image) { return image.id == id; });
    rebuild();
    Q_EMIT imagesChanged(m_images);
}

void FormImagesEditor::rebuild()
{
    // All picture tiles are recreated from m_images each time.
    qDeleteAll(m_tiles);
    m_tiles.clear();
    QList<QWidget *> cells;
    for (int i = 0; i < m_images.size(); ++i) {
        const PubImage &image = m_images.at(i);
        // Only the first picture is the cover, so removing it makes the next one the cover after
        // the rebuild.
        auto *tile = new FormImageTile(productThumbURL(image.url, 240), i == 0, m_grid);
        const QUuid id = image.id;
        // Queued: the tile goes away with the rebuild the removal causes.
        connect(tile, &FormImageTile::removeRequested, this, [this, id] { remove(id); }, Qt::QueuedConnection);
        m_tiles.append(tile);
        cells.append(tile);
    }
    // With 9 of 9 pictures both the upload tile and the library tile are hidden.
    const bool room = m_images.size() < m_max;
    m_upload->setVisible(room);
    const bool library = m_picker || hasDefaultLibraryPicker();
    m_library->setVisible(room && library);
    if (room) {
        cells.append(m_upload);
        if (library)
            cells.append(m_library);
    }
    // Empties the layout so that it holds exactly `cells`, in order.
    while (m_gridLayout->count() > 0)
        delete m_gridLayout->takeAt(0);
    for (int i = 0; i < cells.size(); ++i) {
        m_gridLayout->addWidget(cells.at(i));
        // Widgets created under an already visible parent need an explicit show().
        cells.at(i)->show();
    }
    // For example, 3 pictures of 9 read "3/9 张".
    m_count->setText(QString::number(m_images.size()) + u"/"_s + QString::number(m_max) + u" 张"_s);
    // Keyboard order follows the grid.
    QWidget *previous = nullptr;
    for (QWidget *cell : std::as_const(cells)) {
        QWidget *focus = cell;
        if (auto *tile = qobject_cast<FormImageTile *>(cell))
            focus = tile->removeButton();
        if (previous)
            QWidget::setTabOrder(previous, focus);
        previous = focus;
    }
}

// At the grid's full width a line holds exactly kColumns tiles.
static_assert(FormImagesEditor::kColumns * FormImageTile::kSide + (FormImagesEditor::kColumns - 1) * FormImagesEditor::kGap
                  <= FormImagesEditor::kGridWidth
              && (FormImagesEditor::kColumns + 1) * FormImageTile::kSide + FormImagesEditor::kColumns * FormImagesEditor::kGap
                     > FormImagesEditor::kGridWidth);

QSize FormImagesEditor::sizeHint() const
{
    // At 480 a line holds 5 tiles (5 × 72 + 4 × 10 = 400); a sixth would need 482.
    return QSize(kGridWidth, QWidget::sizeHint().height());
}

QSize FormImagesEditor::minimumSizeHint() const
{
    // min(480, 160) = 160, which still fits two tiles per line: 72 + 10 + 72 = 154.
    return QSize(FormFieldWidth::minimum(kGridWidth), QWidget::minimumSizeHint().height());
}

int FormImagesEditor::heightForWidth(int width) const
{
    // A layout may offer more than the grid takes: its lines break at kGridWidth.
    return QWidget::heightForWidth(std::min(width, kGridWidth));
}

void FormImagesEditor::changeEvent(QEvent *event)
{
    // A palette change re-derives the label colours from the new palette.
    if (event->type() == QEvent::PaletteChange)
        restyle();
    QWidget::changeEvent(event);
}

void FormImagesEditor::restyle()
{
    FormStyle::setTextColor(m_count, FormStyle::tertiary(palette()));
    FormStyle::setTextColor(m_error, FormStyle::red(palette()));
}

QString FormImagesEditor::countText() const { return m_count->text(); }

// A hidden error reads as empty, whatever text it last held.
QString FormImagesEditor::errorText() const { return m_error->isHidden() ? QString() : m_error->text(); }

bool FormImagesEditor::isUploading() const { return m_batch->isUploading(); }

#include "moc_FormImagesEditor.cpp"
