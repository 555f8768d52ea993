/*
 * Paints material rows for list views as a QStyledItemDelegate. paint draws the hover or selection
 * plate, the focus ring, an optional tick and chevron and a bottom hairline, then passes the
 * remaining rectangle to paintContent, which other painters can also call. paintContent draws the
 * thumbnail tile and a vertically centred text block: up to two title lines, a meta line of id,
 * price, stock, condition and tags, and an optional category line. Thumbnails are read from
 * ImageStore's cache; a miss requests the URL once and paints the plain plate until a later paint
 * finds the image cached. Finished rounded tiles are kept in QPixmapCache so each frame only
 * copies them.
 */
#include "UI/Publishing/MaterialRowContent.h"

#include "Core/ImageStore.h"
#include "Core/MediaURL.h"
#include "Features/Publishing/MaterialPickerModel.h"
#include "Features/Publishing/MaterialRowText.h"
#include "UI/Look/FormStyle.h"
#include "UI/Look/RowChevron.h"
#include "UI/Look/Tag.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPixmapCache>
#include <QTextLayout>
#include <QtMath>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Fixed tag colours that do not depend on the palette, unlike the red tone.
const QColor kMaterialOrange(0xFF, 0x9F, 0x0A);
const QColor kMaterialBlue(0x0A, 0x84, 0xFF);

// Each font helper builds a new QFont on every call; the metrics below are taken from these same
// fonts.
QFont materialTitleFont() { return FormStyle::font(13.5, QFont::Medium); }
QFont materialIdFont() { return FormStyle::monoDigitFont(11); }
QFont materialPriceFont() { return FormStyle::font(12.5, QFont::DemiBold); }
QFont materialMetaFont() { return FormStyle::font(12); }
QFont materialCategoryFont() { return FormStyle::font(11.5); }

// The title broken into at most two lines, the second elided.
QStringList materialTitleLines(const QString &title, int width)
{
    const QFontMetrics fm(materialTitleFont());
    // A title that fits the width is returned whole as a single line.
    if (fm.horizontalAdvance(title) <= width)
        return {title};
    QTextLayout layout(title, materialTitleFont());
    QTextOption option;
    // Word-boundary-or-anywhere wrapping still breaks a long run without spaces, so the first line
    // never exceeds the width.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine first = layout.createLine();
    // If no line can be created, the title falls back to one elided line.
    if (!first.isValid()) {
        layout.endLayout();
        return {fm.elidedText(title, Qt::ElideRight, width)};
    }
    first.setLineWidth(width);
    layout.endLayout();
    // cut is the number of characters that fit on the first line; trimming drops the space at the
    // break from both halves.
    const int cut = first.textLength();
    const QString head = title.left(cut).trimmed();
    const QString rest = title.mid(cut).trimmed();
    // Only whitespace after the cut means the title needs one line after all.
    if (rest.isEmpty())
        return {head};
    // The second line is elided at the same width, so a title never takes more than two lines.
    return {head, fm.elidedText(rest, Qt::ElideRight, width)};
}

// The thumbnail square as rows show it: the picture cut to a rounded square,
// or the grey plate (with the picture symbol when the material has no
// picture). Each is drawn once per picture, scale and colour and then only
// copied: filling through a rounded clip on every frame costs a long list
// more than the copy.
QPixmap materialThumbTile(bool noPicture, const QImage &image, const QPalette &pal, qreal dpr)
{
    const QColor glyphColour = FormStyle::secondary(pal);
    // Plate keys carry noPicture, scale and glyph colour, so a palette change makes a new tile;
    // picture keys use the image's cacheKey and the scale.
    const QString key = image.isNull()
                            ? u"MaterialRowContent/plate/%1/%2/%3"_s.arg(noPicture).arg(dpr).arg(glyphColour.rgba(), 0, 16)
                            : u"MaterialRowContent/%1/%2"_s.arg(image.cacheKey()).arg(dpr);
    QPixmap tile;
    if (QPixmapCache::find(key, &tile))
        return tile;
    const int side = MaterialRowContent::kThumb;
    // Physical size is the 56-point side times the scale, rounded up: 1.5 gives 84 pixels, 1.25
    // gives 70.
    tile = QPixmap(qCeil(side * dpr), qCeil(side * dpr));
    // With the device pixel ratio set, the tile draws at 56 logical points on any screen.
    tile.setDevicePixelRatio(dpr);
    tile.fill(Qt::transparent);
    QPainter p(&tile);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF thumb(0, 0, side, side);
    QPainterPath clip;
    clip.addRoundedRect(thumb, 8, 8);
    if (image.isNull()) {
        p.fillPath(clip, FormStyle::gray(0.15));
        // The picture symbol appears only when the material has no picture at all; a picture still
        // loading shows the bare plate.
        if (noPicture) {
            const QRectF glyph(thumb.center().x() - 11, thumb.center().y() - 11, 22, 22);
            FormStyle::symbol(p, u"photo"_s, glyph, glyphColour);
        }
    } else {
        p.setClipPath(clip);
        // Expanding scale fills the square and the clip cuts the overflow: a 200×100 image becomes
        // 112×56, centred, losing 28 points on each side.
        const QSizeF fill = QSizeF(image.size()).scaled(thumb.size(), Qt::KeepAspectRatioByExpanding);
        p.drawImage(QRectF(thumb.center() - QPointF(fill.width() / 2, fill.height() / 2), fill), image);
    }
    p.end();
    // QPixmapCache may evict the tile later; the next paint then draws it again.
    QPixmapCache::insert(key, tile);
    return tile;
}

QColor materialToneColor(MaterialRowText::TagTone tone, const QPalette &pal)
{
    switch (tone) {
    case MaterialRowText::TagTone::Red: return FormStyle::red(pal);
    case MaterialRowText::TagTone::Orange: return kMaterialOrange;
    case MaterialRowText::TagTone::Blue: return kMaterialBlue;
    }
    // Reached only for a value outside the listed tones.
    return kMaterialBlue;
}

} // namespace

MaterialRowContent::MaterialRowContent(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

QString MaterialRowContent::thumbURL(const Material &material)
{
    const QString cover = MaterialRowText::coverImage(material);
    // No cover image means no URL, which later makes the tile a plate with the picture symbol.
    if (cover.isEmpty())
        return {};
    // Asks the server for the 200-pixel thumbnail of the cover.
    return productThumbURL(cover, kThumbRequest);
}

QSize MaterialRowContent::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    // The height is always 92 whatever the row, which is what the views' uniform item sizes rely
    // on.
    return QSize(option.rect.width(), kRowHeight);
}

QImage MaterialRowContent::thumbnail(const QString &url) const
{
    if (url.isEmpty())
        return {};
    ImageStore &store = ImageStore::shared();
    // Looks for the image decoded at the 240-pixel limit in the shared store.
    const RemoteImage hit = store.cached(url, kThumbPixels);
    if (!hit.isNull())
        return hit.image;
    // m_requested is mutable because paint is const; it makes each URL be requested at most once
    // per delegate, however often the row repaints before the image arrives.
    if (!m_requested.contains(url)) {
        m_requested.insert(url);
        store.image(url, kThumbPixels);
    }
    // A null image makes the caller paint the plate.
    return {};
}

void MaterialRowContent::paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // Counts every paint call for paintedRows.
    ++m_painted;
    const Material material = index.data(MaterialPickerModel::MaterialRole).value<Material>();
    // An invalid QVariant, meaning the model gave no PickedRole value, means no tick is drawn.
    const QVariant picked = index.data(MaterialPickerModel::PickedRole);
    const QPalette &pal = option.palette;
    const QRect r = option.rect;
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    // The plate is inset 6 points at the sides and 2 at top and bottom.
    const QRectF plate = QRectF(r).adjusted(6, 2, -6, -2);
    // The accent plate shows only when selection marking is on; otherwise a selected row gets at
    // most the hover plate.
    if (m_marksSelection && (option.state & QStyle::State_Selected))
        FormStyle::fillRounded(*p, plate, 8, FormStyle::accent(pal, 0.16));
    else if (option.state & QStyle::State_MouseOver)
        FormStyle::fillRounded(*p, plate, 8, FormStyle::primary(pal, 0.04));
    // The focus ring needs both focus and selection.
    if ((option.state & QStyle::State_HasFocus) && (option.state & QStyle::State_Selected))
        FormStyle::focusRing(*p, plate, 8, pal);

    int left = r.left() + kInsetH;
    // A tick takes 20 points plus a 10-point gap: with left at 16 the tick spans 16 to 36 and
    // content starts at 46.
    if (picked.isValid()) {
        const QRectF tick(left, r.center().y() - kTick / 2.0, kTick, kTick);
        if (picked.toBool())
            FormStyle::symbol(*p, u"checkmark.circle.fill"_s, tick, FormStyle::accent(pal));
        else
            FormStyle::symbol(*p, u"circle"_s, tick, FormStyle::secondary(pal));
        left += kTick + 10;
    }
    int right = r.right() - kInsetH;
    // A chevron is drawn only when chevrons are on and no tick is shown.
    if (m_chevrons && !picked.isValid()) {
        const QRectF chevron(right - RowChevron::kWidth + 1, r.center().y() - RowChevron::kHeight / 2.0,
                             RowChevron::kWidth, RowChevron::kHeight);
        RowChevron::draw(*p, chevron, FormStyle::tertiary(pal));
        // Content then stops 10 points before the chevron.
        right = int(chevron.left()) - 10;
    }
    // right is an inclusive edge, hence the +1 in the width.
    paintContent(p, QRect(left, r.top(), right - left + 1, r.height()), material, pal);

    p->setPen(QPen(FormStyle::primary(pal, 0.07), 1));
    // The half-point offset puts the one-pixel separator on a whole pixel row so it stays sharp.
    p->drawLine(QPointF(r.left() + kInsetH, r.bottom() + 0.5), QPointF(r.right() - kInsetH, r.bottom() + 0.5));
    p->restore();
}

void MaterialRowContent::paintContent(QPainter *p, const QRect &rect, const Material &material,
                                      const QPalette &pal) const
{
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    // The thumbnail.
    const QRectF thumb(rect.left(), rect.center().y() - kThumb / 2.0, kThumb, kThumb);
    const QString url = thumbURL(material);
    // Without a paint device the scale falls back to 1.0.
    const qreal dpr = p->device() ? p->device()->devicePixelRatioF() : 1.0;
    // An empty URL asks for the plate with the picture symbol; a URL without a cached image gives
    // the bare plate.
    p->drawPixmap(thumb.topLeft(), materialThumbTile(url.isEmpty(), thumbnail(url), pal, dpr));

    // The texts, centred as one block.
    const int textLeft = int(thumb.right()) + 10;
    // Text gets at least 40 points even in very narrow rows.
    const int width = std::max(40, rect.right() - textLeft);
    const QFontMetrics tm(materialTitleFont());
    const QFontMetrics mm(materialMetaFont());
    const QFontMetrics cm(materialCategoryFont());
    const QStringList lines = materialTitleLines(material.title, width);
    const QString category = MaterialRowText::categoryLine(material);
    // The meta line is as tall as the meta font or a tag plus 2, whichever is larger.
    const int metaHeight = std::max(mm.height(), int(Tag::sizeFor(u"多规格"_s).height()) + 2);
    // The block height sums the title lines, the meta line and the category line with 4-point
    // gaps; y starts half of it above the centre so the whole block is centred.
    int block = int(lines.size()) * tm.height() + 4 + metaHeight;
    if (!category.isEmpty())
        block += 4 + cm.height();
    int y = rect.center().y() - block / 2;

    p->setFont(materialTitleFont());
    p->setPen(FormStyle::primary(pal));
    for (const QString &line : lines) {
        p->drawText(QRect(textLeft, y, width, tm.height()), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += tm.height();
    }
    y += 4;

    int x = textLeft;
    const int right = textLeft + width;
    const QRect metaRow(textLeft, y, width, metaHeight);
    // Each item is elided to the room left, x moves past it plus 8 points, and once x reaches the
    // right edge later items are skipped.
    const auto text = [&](const QString &t, const QFont &font, const QColor &color) {
        if (x >= right)
            return;
        const QFontMetrics fm(font);
        const QString shown = fm.elidedText(t, Qt::ElideRight, right - x);
        const int w = fm.horizontalAdvance(shown);
        p->setFont(font);
        p->setPen(color);
        p->drawText(QRect(x, metaRow.top(), w + 1, metaRow.height()), Qt::AlignLeft | Qt::AlignVCenter, shown);
        x += w + 8;
    };
    text(MaterialRowText::idText(material), materialIdFont(), FormStyle::tertiary(pal));
    text(MaterialRowText::priceText(material), materialPriceFont(), FormStyle::red(pal));
    text(MaterialRowText::stockText(material), materialMetaFont(), FormStyle::secondary(pal));
    text(MaterialRowText::conditionText(material), materialMetaFont(), FormStyle::secondary(pal));
    for (const MaterialRowText::TagText &tag : MaterialRowText::tags(material)) {
        const QSizeF size = Tag::sizeFor(tag.text);
        // Tags are never elided: the first tag that does not fit ends the row.
        if (x + size.width() > right)
            break;
        Tag::paint(*p, QRectF(QPointF(x, metaRow.center().y() - size.height() / 2), size), tag.text,
                      materialToneColor(tag.tone, pal));
        // Tags advance by their width rounded up, plus a 6-point gap.
        x += int(std::ceil(size.width())) + 6;
    }
    y += metaHeight;

    if (!category.isEmpty()) {
        y += 4;
        p->setFont(materialCategoryFont());
        p->setPen(FormStyle::tertiary(pal));
        // The category line is elided to the full text width.
        p->drawText(QRect(textLeft, y, width, cm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                    cm.elidedText(category, Qt::ElideRight, width));
    }
    p->restore();
}
