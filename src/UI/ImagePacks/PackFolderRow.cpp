/*
 * Implements one folder row of the sidebar on top of RowButton: a cover well drawn by a file-local
 * widget that holds a grid of up to four cached preview images, two elided labels, and
 * drag-and-drop that is handed to the two callbacks. setPack stores the folder, re-elides both
 * texts and rebuilds the cover only when needed; a resize re-elides. Drag enter asks DragCheck,
 * and only an accepted enter sets the drop-target flag, which drag move then relies on and paint
 * shows as an accent frame. Leave and drop clear the flag, and drop passes this folder's id to
 * DropHandler.
 */
#include "UI/ImagePacks/PackFolderRow.h"

#include "Core/MediaURL.h"
#include "Platform/Appearance.h"
#include "UI/Look/CachedImage.h"
#include "UI/Look/FormStyle.h"
#include "UI/Look/PlainText.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The cover's well: gray at 12 %, rounded 9; the orange folder when empty.
class PackCoverWell : public QWidget
{
public:
    explicit PackCoverWell(QWidget *parent)
        : QWidget(parent)
    {
        setFixedSize(PackFolderRow::kCoverSize, PackFolderRow::kCoverSize);
        // Mouse events pass through the well, and through its preview cells, to the row button
        // beneath.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    // rebuildCover sets this to true only when there are no previews, so the folder symbol never
    // shows under images.
    bool showsSymbol = true;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 9, 9);
        p.fillPath(shape, FormStyle::gray(0.12));
        if (showsSymbol) {
            QColor orange(0xFF, 0x95, 0x00);
            orange.setAlphaF(0.8f);
            // For the 44-pixel well, rect().center() is (21, 21), so the 23-pixel box spans 10 to
            // 33 on each axis.
            const QRectF box(rect().center().x() - 11.5 + 0.5, rect().center().y() - 11.5 + 0.5, 23, 23);
            FormStyle::symbol(p, u"folder.fill"_s, box, orange);
        }
    }
};

} // namespace

PackFolderRow::PackFolderRow(const ImagePack &pack, DragCheck check, DropHandler drop, QWidget *parent)
    : RowButton(nullptr, parent)
    , m_check(std::move(check))
    , m_drop(std::move(drop))
{
    setAcceptDrops(true);
    auto *content = new QWidget(this);
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(11);
    m_cover = new PackCoverWell(content);
    // The grid is laid out on the well itself, so preview cells fill it edge to edge with 1-pixel
    // gaps.
    m_coverGrid = new QGridLayout(m_cover);
    m_coverGrid->setContentsMargins(0, 0, 0, 0);
    m_coverGrid->setSpacing(1);
    row->addWidget(m_cover, 0, Qt::AlignVCenter);

    auto *texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(3);
    m_name = new QLabel(content);
    PlainText::setPlain(m_name);
    m_name->setFont(FormStyle::font(14.5, QFont::DemiBold));
    m_count = new QLabel(content);
    PlainText::setPlain(m_count);
    m_count->setFont(FormStyle::font(12));
    // An Ignored horizontal policy and a minimum width of 10 keep long names from widening the
    // row; elideTexts sets the real widths.
    for (QLabel *label : {m_name, m_count}) {
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        label->setMinimumWidth(10);
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    }
    texts->addWidget(m_name);
    texts->addWidget(m_count);
    row->addLayout(texts, 1);
    setContent(content);
    // The content takes the row's whole width, so long names are elided at its end.
    layout()->setAlignment(content, Qt::AlignVCenter);
    content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    applyColors();
    // setPack runs last, once the labels and the cover grid exist, because it fills both.
    setPack(pack);
}

QString PackFolderRow::countText(const ImagePack &pack)
{
    QString text = QString::number(pack.imageCount) + u" 张"_s;
    // The material part appears only from 1 up, e.g. 12 images and 0 materials give "12 张", with 3
    // materials "12 张 · 关联 3 个素材".
    if (pack.materialCount >= 1)
        text += u" · 关联 "_s + QString::number(pack.materialCount) + u" 个素材"_s;
    return text;
}

QString PackFolderRow::countText() const
{
    return countText(m_pack);
}

void PackFolderRow::setPack(const ImagePack &pack)
{
    // Before any cell exists the well's only child is its grid layout, so children().size() <= 1
    // forces a rebuild whenever there are no preview cells, e.g. on the constructor's call where
    // both preview lists are empty.
    const bool coverChanged = pack.previews != m_pack.previews || m_cover->children().size() <= 1;
    m_pack = pack;
    elideTexts();
    setToolTip(PlainText::toolTip(pack.name));
    setAccessibleName(pack.name);
    if (coverChanged)
        rebuildCover();
}

void PackFolderRow::rebuildCover()
{
    // The taken items' widgets are deleted with the items, so earlier preview cells do not linger
    // as children of the well.
    while (QLayoutItem *item = m_coverGrid->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const QStringList previews = m_pack.previews.mid(0, 4);
    static_cast<PackCoverWell *>(m_cover)->showsSymbol = previews.isEmpty();
    // One preview fills a 1×1 grid; otherwise cells go two per row, e.g. index 2 of three lands at
    // row 1, column 0.
    const int columns = previews.size() == 1 ? 1 : 2;
    for (int i = 0; i < previews.size(); ++i) {
        auto *cell = new CachedImage(serverAbsoluteURL(previews.at(i)), CachedImage::ContentMode::Fill, kPreviewPixels,
                                     CachedImage::grayPlaceholder(0.15), m_cover);
        cell->setAttribute(Qt::WA_TransparentForMouseEvents);
        cell->setObjectName(u"packPreview"_s);
        // Cells of the outer corners follow the well's rounding.
        cell->setCornerRadius(previews.size() == 1 ? 9 : 0);
        m_coverGrid->addWidget(cell, i / columns, i % columns);
    }
    // Three previews leave the last cell of the grid empty, as a grid does.
    m_cover->update();
}

void PackFolderRow::elideTexts()
{
    // The row's width less its margins, the cover and the gap beside it.
    const int width = std::max(10, this->width() - 2 * (kInset + 10) - kCoverSize - 11);
    // Both labels get the same fixed width and text elided to it with ElideRight; the width never
    // drops below 10 pixels on a narrow row.
    m_name->setFixedWidth(width);
    m_count->setFixedWidth(width);
    m_name->setText(QFontMetrics(m_name->font()).elidedText(m_pack.name, Qt::ElideRight, width));
    m_count->setText(QFontMetrics(m_count->font()).elidedText(countText(m_pack), Qt::ElideRight, width));
}

void PackFolderRow::resizeEvent(QResizeEvent *event)
{
    RowButton::resizeEvent(event);
    // The available width comes from this->width(), so the texts are elided again after each
    // resize.
    elideTexts();
}

void PackFolderRow::paintEvent(QPaintEvent *event)
{
    RowButton::paintEvent(event);
    if (!m_dropTarget)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Appearance::accent(this), 2));
    p.setBrush(Qt::NoBrush);
    // The frame is inset by kInset + 1 horizontally and 1 vertically, so the 2-pixel pen stays
    // inside the row's inset area.
    p.drawRoundedRect(QRectF(rect()).adjusted(kInset + 1, 1, -kInset - 1, -1), kRadius, kRadius);
}

void PackFolderRow::changeEvent(QEvent *event)
{
    RowButton::changeEvent(event);
    // The label colors are set explicitly from the palette, so they must be applied again when the
    // palette changes.
    if (event->type() == QEvent::PaletteChange)
        applyColors();
}

void PackFolderRow::applyColors()
{
    FormStyle::setTextColor(m_name, FormStyle::primary(palette()));
    FormStyle::setTextColor(m_count, FormStyle::secondary(palette()));
}

void PackFolderRow::setDropTarget(bool on)
{
    // An unchanged state returns early, so repeated calls during a drag cause no extra repaints.
    if (on == m_dropTarget)
        return;
    m_dropTarget = on;
    update();
}

void PackFolderRow::dragEnterEvent(QDragEnterEvent *event)
{
    // A non-null source means the drag started in this application; without a DragCheck every drag
    // is ignored.
    if (m_check && m_check(event->mimeData(), event->source() != nullptr)) {
        event->acceptProposedAction();
        setDropTarget(true);
    } else {
        event->ignore();
    }
}

void PackFolderRow::dragMoveEvent(QDragMoveEvent *event)
{
    // Move events are accepted only after an accepted enter, so a drag refused on entry stays
    // refused while it hovers.
    if (m_dropTarget)
        event->acceptProposedAction();
    else
        event->ignore();
}

void PackFolderRow::dragLeaveEvent(QDragLeaveEvent *)
{
    setDropTarget(false);
}

void PackFolderRow::dropEvent(QDropEvent *event)
{
    // The frame is cleared before the handler runs, whatever the handler then returns.
    setDropTarget(false);
    if (m_drop && m_drop(event->mimeData(), event->source() != nullptr, m_pack.id))
        event->acceptProposedAction();
    else
        event->ignore();
}
