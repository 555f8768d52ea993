/*
 * Lays out a folder's image tab: an action bar, a ListBanner whose retry reloads the items, and a
 * grid area holding a PackImageGrid with four floating children over it — spinner, empty hint,
 * drop frame and upload capsule. refresh reads the view model's items, loading state, error and
 * progress to set which of these show, and runs on stateChanged and on reset, insert and remove of
 * the items model. place re-centres the overlays on every refresh, resize and drag change and
 * raises them so the capsule ends on top. The drop frame and capsule are painted by this widget's
 * event filter.
 */
#include "UI/ImagePacks/PackImagesPane.h"

#include "Features/ImagePacks/ImagePacksViewModel.h"
#include "Platform/Appearance.h"
#include "Platform/Icons.h"
#include "UI/ImagePacks/PackActionBar.h"
#include "UI/ImagePacks/PackImageGrid.h"
#include "UI/Look/FormStyle.h"
#include "UI/Look/Spinner.h"
#include "UI/Look/PlainText.h"
#include "UI/Pages/ListBanner.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QColor packGridBackground(const QPalette &pal)
{
    // Fixed colours for the grid: used for the area, the grid and its viewport, and for the plate
    // behind the drop text.
    return FormStyle::isDark(pal) ? QColor(0x1E, 0x1E, 0x1E) : QColor(0xFF, 0xFF, 0xFF);
}

} // namespace

PackImagesPane::PackImagesPane(ImagePacksViewModel *vm, QWidget *parent)
    : QWidget(parent)
    , m_vm(vm)
{
    setObjectName(u"PackImagesPane"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_bar = new PackActionBar(vm, this);
    column->addWidget(m_bar);
    m_banner = new ListBanner(u"packImages"_s, [this] { m_vm->loadItems(); }, this);
    column->addWidget(m_banner);

    m_area = new QWidget(this);
    m_area->setObjectName(u"PackGridArea"_s);
    m_area->setAutoFillBackground(true);
    auto *areaLayout = new QVBoxLayout(m_area);
    areaLayout->setContentsMargins(0, 0, 0, 0);
    m_grid = new PackImageGrid(vm, m_area);
    areaLayout->addWidget(m_grid);
    column->addWidget(m_area, 1);

    m_spinner = new Spinner(Spinner::Size::Regular, m_area);

    // The hint ignores the mouse so clicks and drops reach the grid beneath.
    m_empty = new QWidget(m_area);
    m_empty->setObjectName(u"packEmptyHint"_s);
    m_empty->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *hint = new QVBoxLayout(m_empty);
    hint->setContentsMargins(0, 0, 0, 0);
    hint->setSpacing(10);
    m_emptySymbol = new QLabel(m_empty);
    m_emptySymbol->setAlignment(Qt::AlignCenter);
    m_emptyTitle = new QLabel(u"把图片或文件夹拖到这里批量上传"_s, m_empty);
    m_emptyNote = new QLabel(u"也可以点右上角「上传图片」多选"_s, m_empty);
    m_emptyTitle->setFont(FormStyle::font(13));
    m_emptyNote->setFont(FormStyle::font(11));
    for (QLabel *l : {m_emptyTitle, m_emptyNote}) {
        PlainText::setPlain(l);
        l->setAlignment(Qt::AlignCenter);
    }
    hint->addWidget(m_emptySymbol);
    hint->addWidget(m_emptyTitle);
    hint->addWidget(m_emptyNote);

    // The drop frame: accent stroke inset 10, radius 14, the text in the middle.
    m_dropFrame = new QWidget(m_area);
    m_dropFrame->setObjectName(u"packDropFrame"_s);
    m_dropFrame->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The frame has no paint code of its own; eventFilter draws it.
    m_dropFrame->installEventFilter(this);
    m_dropFrame->hide();

    m_progress = new QWidget(m_area);
    m_progress->setObjectName(u"packProgress"_s);
    // The capsule's rounded background is drawn in eventFilter; its spinner and label come from
    // the layout.
    m_progress->installEventFilter(this);
    auto *capsule = new QHBoxLayout(m_progress);
    capsule->setContentsMargins(16, 9, 16, 9);
    capsule->setSpacing(10);
    capsule->addWidget(new Spinner(Spinner::Size::Small, m_progress));
    m_progressText = new QLabel(m_progress);
    PlainText::setPlain(m_progressText);
    m_progressText->setFont(FormStyle::font(13));
    capsule->addWidget(m_progressText);
    m_progress->hide();

    connect(m_grid, &PackImageGrid::fileDragHover, this, &PackImagesPane::setFileDragOver);
    // Files are dropped only into the open pack; with no pack open the drop is ignored.
    connect(m_grid, &PackImageGrid::filesDropped, this, [this](const QMimeData *mime) {
        if (const std::optional<ImagePack> pack = m_vm->pack())
            m_vm->drop(mime, false, pack->id);
    });
    connect(vm, &ImagePacksViewModel::stateChanged, this, &PackImagesPane::refresh);
    // Item changes refresh too, so the empty hint and spinner flip as soon as rows arrive or go.
    connect(vm->itemsModel(), &QAbstractItemModel::modelReset, this, &PackImagesPane::refresh);
    connect(vm->itemsModel(), &QAbstractItemModel::rowsInserted, this, &PackImagesPane::refresh);
    connect(vm->itemsModel(), &QAbstractItemModel::rowsRemoved, this, &PackImagesPane::refresh);
    applyColors();
    refresh();
}

QString PackImagesPane::dropText() const
{
    const std::optional<ImagePack> pack = m_vm->pack();
    // With no open pack the brackets are left empty.
    return u"松开上传到「"_s + (pack ? pack->name : QString()) + u"」"_s;
}

QString PackImagesPane::progressText() const
{
    const auto progress = m_vm->progress();
    if (!progress)
        return {};
    // A progress of (3, 10) reads "正在上传 3/10"; no progress gives an empty text.
    return u"正在上传 "_s + QString::number(progress->first) + u"/"_s + QString::number(progress->second);
}

void PackImagesPane::setFileDragOver(bool over)
{
    // Repeated hover signals with the same state do nothing, so the frame is not re-placed on
    // every drag move.
    if (over == m_pageDrop)
        return;
    m_pageDrop = over;
    m_dropFrame->setVisible(over);
    m_dropFrame->update();
    place();
}

void PackImagesPane::refresh()
{
    const bool empty = m_vm->items().isEmpty();
    // The spinner shows only while loading with no images yet; images already shown are not
    // covered.
    m_spinner->setVisible(empty && m_vm->isItemsLoading());
    // A failed load speaks in the strip; the upload hint is for a folder
    // known to be empty.
    const std::optional<QString> error = m_vm->itemsError();
    m_empty->setVisible(empty && !m_vm->isItemsLoading() && !error);
    // While items load the error is withheld, so a retry clears the strip until it fails again.
    m_banner->render(true, {}, m_vm->isItemsLoading() ? std::nullopt : error, palette());
    m_progress->setVisible(m_vm->progress().has_value());
    m_progressText->setText(progressText());
    place();
}

void PackImagesPane::place()
{
    const QRect area = m_area->rect();
    m_spinner->move(area.center() - QPoint(m_spinner->width() / 2, m_spinner->height() / 2));
    m_empty->adjustSize();
    m_empty->move(area.center() - QPoint(m_empty->width() / 2, m_empty->height() / 2));
    m_dropFrame->setGeometry(area);
    m_progress->adjustSize();
    // The capsule is centred horizontally and its bottom sits 20 pixels above the area's bottom
    // edge.
    m_progress->move(area.center().x() - m_progress->width() / 2, area.bottom() - 20 - m_progress->height());
    // Raise order fixes the stacking: spinner, hint, drop frame, then the capsule on top.
    m_spinner->raise();
    m_empty->raise();
    m_dropFrame->raise();
    m_progress->raise();
}

void PackImagesPane::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
}

bool PackImagesPane::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Paint && watched == m_dropFrame) {
        QPainter p(m_dropFrame);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor accent = Appearance::accent(this);
        p.setPen(QPen(accent, 2.5));
        p.setBrush(Qt::NoBrush);
        // The 2.5-wide pen straddles the path, so insetting by 10 + 1.25 puts the stroke's outer
        // edge 10 from the widget's edge.
        const QRectF frame = QRectF(m_dropFrame->rect()).adjusted(11.25, 11.25, -11.25, -11.25);
        p.drawRoundedRect(frame, 14, 14);
        p.setFont(FormStyle::font(16, QFont::DemiBold));
        const QFontMetrics fm(p.font());
        // The text is elided in the middle to leave 24 pixels on each side inside the frame.
        const QString text = fm.elidedText(dropText(), Qt::ElideMiddle, int(frame.width()) - 48);
        // The text on a plate of the grid's background, readable over any picture.
        QRectF plate(0, 0, fm.horizontalAdvance(text) + 32, fm.height() + 16);
        plate.moveCenter(frame.center());
        QColor back = packGridBackground(palette());
        back.setAlphaF(0.92f);
        p.setPen(Qt::NoPen);
        p.setBrush(back);
        p.drawRoundedRect(plate, plate.height() / 2, plate.height() / 2);
        p.setPen(accent);
        p.drawText(frame, Qt::AlignCenter, text);
        // Returning true stops the default paint of the frame widget.
        return true;
    }
    if (event->type() == QEvent::Paint && watched == m_progress) {
        QPainter p(m_progress);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath capsule;
        // The half-pixel inset keeps the 1-wide border inside the widget so it is not clipped; the
        // radius of half the height makes it a pill.
        const QRectF r = QRectF(m_progress->rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        capsule.addRoundedRect(r, r.height() / 2, r.height() / 2);
        QColor fill = FormStyle::popoverBackground(palette());
        fill.setAlphaF(0.96f);
        p.fillPath(capsule, fill);
        p.setPen(QPen(FormStyle::popoverBorder(palette()), 1));
        p.drawPath(capsule);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void PackImagesPane::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // A palette change recolours the widgets and re-renders the banner, which takes the palette.
    if (event->type() == QEvent::PaletteChange) {
        applyColors();
        refresh();
    }
}

void PackImagesPane::applyColors()
{
    const QColor background = packGridBackground(palette());
    QPalette pal = m_area->palette();
    pal.setColor(QPalette::Window, background);
    pal.setColor(QPalette::Base, background);
    m_area->setPalette(pal);
    // The grid and its viewport get the same palette and fill it, so the viewport shows the grid
    // background between tiles.
    m_grid->setPalette(pal);
    m_grid->viewport()->setPalette(pal);
    m_grid->viewport()->setAutoFillBackground(true);
    m_grid->setAutoFillBackground(true);
    // The symbol is a pixmap, so it is redrawn in the new tertiary colour at the screen's pixel
    // ratio.
    m_emptySymbol->setPixmap(Icons::pixmap(u"square.and.arrow.down.on.square"_s, 44, FormStyle::tertiary(palette()),
                                           devicePixelRatioF()));
    FormStyle::setTextColor(m_emptyTitle, FormStyle::secondary(palette()));
    FormStyle::setTextColor(m_emptyNote, FormStyle::tertiary(palette()));
    FormStyle::setTextColor(m_progressText, FormStyle::primary(palette()));
}
