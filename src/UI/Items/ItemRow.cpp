/*
 * Paints each row of the items list from the ShopItem in the model's item role, with all rows of
 * one fixed height from rowHeight. A row is a rounded plate (accent fill for the chosen id, tint
 * under the pointer, focus ring), a square-cropped thumbnail from ImageStore, then a vertically
 * centred text column of title lines, price pieces, the id line and tags. A thumbnail not yet
 * cached is requested while painting, and the store's imageLoaded repaints the owning view. Title
 * line breaks are cached by text and width.
 */
#include "UI/Items/ItemRow.h"

#include "Core/ImageStore.h"
#include "Core/RemoteImage.h"
#include "Features/Items/ItemRowText.h"
#include "Platform/Icons.h"
#include "UI/Look/FormStyle.h"
#include "UI/Look/RowChevron.h"
#include "UI/Look/CompactTag.h"

#include <QAbstractScrollArea>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QtMath>

using namespace Qt::StringLiterals;

namespace {

constexpr qreal kItemThumbRadius = 8;
// Gap between the four text blocks; rowHeight and paint both count three of them.
constexpr qreal kItemLineGap = 4;

// The fonts are shared by rowHeight and paint so measured and painted heights agree.
QFont itemTitleFont() { return FormStyle::font(16.8, QFont::Medium); }
QFont itemPriceFont() { return FormStyle::font(16.8, QFont::DemiBold); }
QFont itemMetaFont() { return FormStyle::font(13.44); }
QFont itemIdFont() { return FormStyle::monoDigitFont(12.88); }

// The title's lines at a width (two at most, the second elided), laid out
// once per text and width.
QStringList itemTitleLines(const QString &text, qreal width)
{
    // Static, so one cache serves every row of every list.
    static QHash<QString, QStringList> itemRowLines;
    // An empty title or a zero or negative width gives no lines.
    if (text.isEmpty() || width <= 0)
        return {};
    // Width is keyed to one decimal, so widths of 300.04 and 300.0 share one entry.
    const QString key = text + QChar(0x1f) + QString::number(width, 'f', 1);
    const auto found = itemRowLines.constFind(key);
    if (found != itemRowLines.cend())
        return *found;
    // Past 8192 entries the whole cache is dropped rather than trimmed.
    if (itemRowLines.size() > 8192)
        itemRowLines.clear();
    QStringList lines;
    const QFont font = itemTitleFont();
    QTextLayout layout(text, font);
    layout.beginLayout();
    int start = 0;
    // At most two lines are laid out; start ends as the offset of the last line made.
    while (lines.size() < 2) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        start = line.textStart();
        lines.append(text.mid(start, line.textLength()));
    }
    layout.endLayout();
    // If text remains after the second line, that line becomes the whole rest of the title elided
    // to the width: a title needing three lines shows its second and third lines' text cut with an
    // ellipsis.
    if (lines.size() == 2 && start + lines.last().size() < text.size())
        lines.last() = QFontMetricsF(font).elidedText(text.mid(start), Qt::ElideRight, width);
    for (QString &line : lines)
        line = line.trimmed();
    itemRowLines.insert(key, lines);
    return lines;
}

} // namespace

ItemRow::ItemRow(QAbstractScrollArea *view)
    : QStyledItemDelegate(view)
    , m_view(view)
{
    // Any loaded image repaints the whole viewport; the QPointer turns a destroyed view into a
    // no-op.
    connect(&ImageStore::shared(), &ImageStore::imageLoaded, this, [this] {
        if (m_view)
            m_view->viewport()->update();
    });
}

// Height is the larger of the thumbnail and two title lines plus price, id, a tag and three gaps,
// rounded up, plus top and bottom padding: a column of 110.2 px gives 111 + 20 = 131; one under 78
// gives 78 + 20 = 98.
int ItemRow::rowHeight()
{
    const qreal title = QFontMetricsF(itemTitleFont()).lineSpacing() * 2;
    const qreal price = QFontMetricsF(itemPriceFont()).height();
    const qreal id = QFontMetricsF(itemIdFont()).height();
    const qreal tags = CompactTag::sizeFor(u"AI"_s).height();
    const qreal column = title + price + id + tags + 3 * kItemLineGap;
    return int(std::ceil(std::max<qreal>(kThumb, column))) + 2 * kPadV;
}

QSize ItemRow::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    // Width follows the option and height is the same for every index, as the view's uniform sizes
    // require.
    return QSize(option.rect.width(), rowHeight());
}

void ItemRow::paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    ++m_paints;
    const ShopItem item = index.data(kItemRole).value<ShopItem>();
    const QPalette &pal = option.palette;
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->setRenderHint(QPainter::SmoothPixmapTransform);
    // The plate sits 6 px in from each side of the row.
    const QRectF plate = QRectF(option.rect).adjusted(6, 0, -6, 0);
    // The chosen mark wins over hover; an empty chosen id never matches.
    if (!m_selected.isEmpty() && item.id() == m_selected)
        FormStyle::fillRounded(*p, plate, 9, FormStyle::accent(pal, 0.16));
    else if (option.state & QStyle::State_MouseOver)
        FormStyle::fillRounded(*p, plate, 9, FormStyle::primary(pal, 0.055));
    if (option.state & QStyle::State_HasFocus)
        FormStyle::focusRing(*p, plate.adjusted(1, 1, -1, -1), 8, pal);

    // Thumbnail.
    const QRectF thumb(plate.left() + kPadH, option.rect.top() + (option.rect.height() - kThumb) / 2.0, kThumb,
                       kThumb);
    QPainterPath clip;
    clip.addRoundedRect(thumb, kItemThumbRadius, kItemThumbRadius);
    const QString url = ItemRowText::imageURL(item.image);
    ImageStore &images = ImageStore::shared();
    // Only an image already decoded at kThumbDecode is drawn; a row without a URL skips the store.
    const RemoteImage picture = url.isEmpty() ? RemoteImage() : images.cached(url, kThumbDecode);
    if (!picture.isNull()) {
        p->save();
        p->setClipPath(clip);
        const QSizeF size = picture.size();
        // Centre-crops to a square: a 400×300 image uses the 300×300 source starting at x = 50.
        const qreal side = std::min(size.width(), size.height());
        const QRectF source((size.width() - side) / 2, (size.height() - side) / 2, side, side);
        p->drawImage(thumb, picture.image, source);
        p->restore();
    } else {
        p->fillPath(clip, FormStyle::gray(0.15));
        // No URL shows a photo glyph on the grey plate; a URL not yet cached asks the store
        // instead, and the imageLoaded connection repaints when an image arrives.
        if (url.isEmpty()) {
            const qreal s = 26;
            const QRectF glyph(thumb.center().x() - s / 2, thumb.center().y() - s / 2, s, s);
            p->drawPixmap(glyph.toRect(),
                          Icons::pixmap(u"photo"_s, int(s), FormStyle::secondary(pal), p->device()->devicePixelRatioF()));
        } else {
            images.image(url, kThumbDecode);
        }
    }

    // Text column.
    const qreal left = thumb.right() + kGap;
    qreal textRight = plate.right() - kPadH;
    // The chevron takes the right end, and the text stops 8 px before it.
    if (m_chevrons) {
        const QRectF chevron(textRight - RowChevron::kWidth, option.rect.center().y() - RowChevron::kHeight / 2.0,
                             RowChevron::kWidth, RowChevron::kHeight);
        RowChevron::draw(*p, chevron, FormStyle::tertiary(pal));
        textRight = chevron.left() - 8;
    }
    // Clamped so a very narrow row gives a zero width, never a negative one.
    const qreal width = std::max<qreal>(0, textRight - left);
    const QStringList lines = itemTitleLines(ItemRowText::title(item), width);
    const QFontMetricsF titleMetrics(itemTitleFont());
    // The column is centred beside the thumbnail, whatever its title's lines.
    const qreal columnHeight = lines.size() * titleMetrics.lineSpacing() + QFontMetricsF(itemPriceFont()).height()
                               + QFontMetricsF(itemIdFont()).height() + CompactTag::sizeFor(u"AI"_s).height()
                               + 3 * kItemLineGap;
    // Never starts above kPadV; with a single title line the column is shorter and sits lower to
    // stay centred.
    qreal y = option.rect.top() + std::max<qreal>(kPadV, (option.rect.height() - columnHeight) / 2.0);
    p->setFont(itemTitleFont());
    p->setPen(FormStyle::primary(pal));
    for (const QString &line : lines) {
        p->drawText(QRectF(left, y, width, titleMetrics.lineSpacing()), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += titleMetrics.lineSpacing();
    }
    y += kItemLineGap;

    const qreal priceHeight = QFontMetricsF(itemPriceFont()).height();
    qreal x = left;
    // Draws pieces left to right, 8 px apart, each at most its text width plus 1 and never past
    // the column edge; empty pieces and those starting past the edge are skipped. With 40 px left,
    // a 60 px stock text is elided into 40 px and the status is skipped.
    const auto drawPiece = [&](const QString &text, const QFont &font, const QColor &color) {
        if (text.isEmpty() || x >= left + width)
            return;
        const QFontMetricsF fm(font);
        const qreal w = std::min(fm.horizontalAdvance(text) + 1, left + width - x);
        p->setFont(font);
        p->setPen(color);
        p->drawText(QRectF(x, y, w, priceHeight), Qt::AlignLeft | Qt::AlignBottom,
                    fm.elidedText(text, Qt::ElideRight, w));
        x += w + 8;
    };
    drawPiece(ItemRowText::price(item), itemPriceFont(), FormStyle::red(pal));
    drawPiece(ItemRowText::stock(item), itemMetaFont(), FormStyle::secondary(pal));
    drawPiece(item.statusDesc, itemMetaFont(), FormStyle::secondary(pal));
    y += priceHeight + kItemLineGap;

    const QFontMetricsF idMetrics(itemIdFont());
    p->setFont(itemIdFont());
    p->setPen(FormStyle::tertiary(pal));
    p->drawText(QRectF(left, y, width, idMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                idMetrics.elidedText(ItemRowText::idLine(item), Qt::ElideRight, width));
    y += idMetrics.height() + kItemLineGap;

    qreal tx = left;
    // Tags go left to right 4 px apart; the first that would overflow stops the rest.
    for (const auto &[text, color] : ItemRowText::tags(item)) {
        const QSizeF size = CompactTag::sizeFor(text);
        if (tx + size.width() > left + width)
            break;
        CompactTag::paint(*p, QPointF(tx, y), text, color);
        tx += size.width() + 4;
    }
    // Matches the save at the top, so the painter leaves in its original state.
    p->restore();
}

#include "moc_ItemRow.cpp"
