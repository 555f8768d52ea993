/*
 * Shows a row of image tiles built from a list of addresses, followed by an upload tile while the
 * list is under its maximum, with an error label beneath. Every change to the list tears down and
 * rebuilds the tiles in rebuild. Uploading is handed to a FormUploadBatch, which is given the
 * current count, the maximum and uploadOne; uploadOne turns bytes into an address through the
 * page's Upload function and appends it. urlsChanged follows an upload or a removal, not setUrls.
 */
#include "UI/Form/FormRemoteImages.h"

#include "Core/MediaURL.h"
#include "UI/Form/FormImageTile.h"
#include "UI/Look/FormStyle.h"
#include "UI/Form/FormUploadBatch.h"
#include "UI/Form/FormUploadTile.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

FormRemoteImages::FormRemoteImages(QStringList urls, int max, Upload upload, QWidget *parent)
    : QWidget(parent)
    , m_urls(std::move(urls))
    , m_max(max)
    , m_upload(std::move(upload))
{
    setObjectName(u"FormRemoteImages"_s);
    // The default chooser; setFileChooser can replace it, and an empty one makes the upload tile
    // do nothing.
    m_chooser = &FormUploadBatch::chooseImageFiles;
    // The count is passed as a callback, so each call reads m_urls as it stands at that moment
    // rather than at construction.
    m_batch = new FormUploadBatch([this] { return int(m_urls.size()); }, m_max,
                                [this](QByteArray bytes) { return uploadOne(std::move(bytes)); }, this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    m_row = new QHBoxLayout;
    m_row->setSpacing(10);
    m_row->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_row);
    m_uploadTile = new FormUploadTile(u"photo"_s, u"上传"_s, 72, this);
    connect(m_uploadTile, &QAbstractButton::clicked, this, &FormRemoteImages::chooseFiles);
    m_error = new QLabel(this);
    m_error->setFont(FormStyle::font(12));
    m_error->setWordWrap(true);
    m_error->setTextFormat(Qt::PlainText);
    m_error->hide();
    column->addWidget(m_error);
    // The batch gets the upload tile and the error label; what it does with them is its own
    // business.
    m_batch->bind(m_uploadTile, m_error);
    // A null event makes changeEvent apply the initial red text colour without calling
    // QWidget::changeEvent.
    changeEvent(nullptr);
    rebuild();
}

void FormRemoteImages::setUrls(const QStringList &urls)
{
    m_urls = urls;
    rebuild();
}

QCoro::Task<void> FormRemoteImages::uploadFiles(QStringList files)
{
    return m_batch->run(std::move(files));
}

QCoro::Task<void> FormRemoteImages::uploadOne(QByteArray bytes)
{
    // The widget may be destroyed while the upload is awaited; the guard checks for that before
    // members are touched again.
    QPointer<FormRemoteImages> self(this);
    QCoro::Task<QString> upload = m_upload(std::move(bytes));
    // A failing upload is not caught here; it leaves through the returned task.
    const QString url = co_await std::move(upload);
    if (!self)
        co_return;
    m_urls.append(url);
    rebuild();
    Q_EMIT urlsChanged(m_urls);
}

void FormRemoteImages::chooseFiles()
{
    // Ignored while a batch is running, or when no chooser is set.
    if (m_batch->isUploading() || !m_chooser)
        return;
    const QStringList files = m_chooser(this);
    if (!files.isEmpty())
        uploadFiles(files);
}

void FormRemoteImages::remove(const QString &url)
{
    // Equal addresses go together.
    m_urls.removeAll(url);
    // Rebuilds and emits even when the address was not in the list.
    rebuild();
    Q_EMIT urlsChanged(m_urls);
}

void FormRemoteImages::rebuild()
{
    // Tiles are deleted and recreated on every change instead of being updated in place.
    qDeleteAll(m_tiles);
    m_tiles.clear();
    while (m_row->count() > 0)
        delete m_row->takeAt(0);
    QWidget *previous = nullptr;
    for (const QString &url : std::as_const(m_urls)) {
        auto *tile = new FormImageTile(serverAbsoluteURL(url), false, this);
        // Queued because remove rebuilds and deletes this tile; a direct call would delete it
        // while it is still emitting.
        connect(tile, &FormImageTile::removeRequested, this, [this, url] { remove(url); }, Qt::QueuedConnection);
        m_row->addWidget(tile);
        m_tiles.append(tile);
        // Chains the remove buttons in list order, then the upload tile, so Tab walks the row left
        // to right.
        if (previous)
            QWidget::setTabOrder(previous, tile->removeButton());
        previous = tile->removeButton();
    }
    // E.g. max 3 with 3 addresses hides the upload tile; with 2 it shows.
    const bool room = m_urls.size() < m_max;
    m_uploadTile->setVisible(room);
    if (room) {
        m_row->addWidget(m_uploadTile);
        if (previous)
            QWidget::setTabOrder(previous, m_uploadTile);
    }
    // The stretch keeps tiles packed to the left edge.
    m_row->addStretch(1);
}

void FormRemoteImages::changeEvent(QEvent *event)
{
    // Recolours the error text when the palette changes, so it follows light and dark themes.
    if (!event || event->type() == QEvent::PaletteChange)
        FormStyle::setTextColor(m_error, FormStyle::red(palette()));
    if (event)
        QWidget::changeEvent(event);
}

// Empty while the error label is hidden, whatever text it still holds.
QString FormRemoteImages::errorText() const { return m_error->isHidden() ? QString() : m_error->text(); }

bool FormRemoteImages::isUploading() const { return m_batch->isUploading(); }

#include "moc_FormRemoteImages.cpp"
