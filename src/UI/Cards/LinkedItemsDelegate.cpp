/*
 * Paints each row of a linked-items list from the row info of a CardLinkedItemsModel, picking a
 * layout by row kind, and exposes static header rectangles that match where paint draws the fold
 * control and the clear action. Item thumbnails come from the shared image store. On a miss,
 * thumbnail files the row under the picture's cache key and requests the address, and
 * pictureLanded repaints the filed rows when the store signals that key. Every row reports the
 * same fixed height.
 */
#include "UI/Cards/LinkedItemsDelegate.h"

#include "Core/ImageStore.h"
#include "Core/MediaURL.h"
#include "Features/Cards/CardLinkedItemsModel.h"
#include "Platform/Icons.h"
#include "UI/Look/FormStyle.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

using namespace Qt::StringLiterals;

namespace {

using Kind = CardLinkedItemsModel::RowKind;

const QColor kGreen(0x34, 0xC7, 0x59);
const QColor kOrange(0xFF, 0x9F, 0x0A);

QFont headerFont() { return FormStyle::font(14, QFont::DemiBold); }
QFont linkedTitleFont() { return FormStyle::font(13.5); }
QFont metaFont() { return FormStyle::font(12); }
QFont markFont() { return FormStyle::font(12.5, QFont::Medium); }

} // namespace

LinkedItemsDelegate::LinkedItemsDelegate(QAbstractItemView *view)
    : QStyledItemDelegate(view)
    , m_view(view)
{
    // A picture that lands repaints the rows that showed its gray plate.
    connect(&ImageStore::shared(), &ImageStore::imageLoaded, this, &LinkedItemsDelegate::pictureLanded);
}

// Takes the rows filed under the key, so each landing empties its entry. Rows whose model entries
// were removed since painting are invalid and are skipped, and nothing is repainted once the
// guarded view is gone.
void LinkedItemsDelegate::pictureLanded(const QString &key)
{
    const QList<QPersistentModelIndex> rows = m_waiting.take(key);
    if (!m_view)
        return;
    for (const QPersistentModelIndex &row : rows) {
        if (row.isValid())
            m_view->update(row);
    }
}

// An empty image yields an empty address, which thumbnail treats as no picture. Otherwise the
// server-relative path is made absolute and turned into a thumbnail address of kThumbPixels.
QString LinkedItemsDelegate::thumbURL(const QString &image)
{
    if (image.isEmpty())
        return {};
    return productThumbURL(serverAbsoluteURL(image), kThumbPixels);
}

// Anchored to the bottom: the control starts 30 px above the row's bottom and is 24 px tall,
// leaving the rest of the row as space above. The 16 px beyond the title's advance are the 10 px
// chevron plus the 6 px gap, which paint adds by moving x 16.
QRect LinkedItemsDelegate::foldRect(const QRect &rect, const QString &title)
{
    const QFontMetrics fm(headerFont());
    return QRect(rect.left() + kInsetH, rect.bottom() - 30, 16 + fm.horizontalAdvance(title), 24);
}

// Ends kInsetH inside the right edge. For a row spanning 0..599 and a width of 68, left is 599 -
// 24 - 68 + 1 = 508, so right() is 575. The width uses the 12.5 font paint draws the text in, plus
// 8 px.
QRect LinkedItemsDelegate::clearRect(const QRect &rect)
{
    const QFontMetrics fm(FormStyle::font(12.5));
    const int w = fm.horizontalAdvance(u"清空已关联"_s) + 8;
    return QRect(rect.right() - kInsetH - w + 1, rect.bottom() - 30, w, 24);
}

// Ignores the index: one height for every row kind lets the view skip measuring rows one by one.
QSize LinkedItemsDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    return QSize(option.rect.width(), kRowHeight);
}

// On a cache miss the row is filed once under the normalized cache key, which is the key
// imageLoaded reports. The request itself is deduplicated by the raw address in m_requested, so
// each address is asked for at most once in the delegate's life. The null image returned makes
// paint draw the gray plate.
QImage LinkedItemsDelegate::thumbnail(const QString &url, const QModelIndex &index) const
{
    if (url.isEmpty())
        return {};
    ImageStore &store = ImageStore::shared();
    const RemoteImage hit = store.cached(url, kThumbPixels);
    if (!hit.isNull())
        return hit.image;
    QList<QPersistentModelIndex> &waiting = m_waiting[ImageStore::cacheKey(ImageStore::normalize(url), kThumbPixels)];
    if (!waiting.contains(index))
        waiting.append(QPersistentModelIndex(index));
    if (!m_requested.contains(url)) {
        m_requested.insert(url);
        store.image(url, kThumbPixels);
    }
    return {};
}

void LinkedItemsDelegate::paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // Rows of any other model draw nothing.
    const auto *model = qobject_cast<const CardLinkedItemsModel *>(index.model());
    if (!model)
        return;
    const CardLinkedItemsModel::RowInfo info = model->rowInfo(index.row());
    const QPalette &pal = option.palette;
    const QRect r = option.rect;
    // Every branch changes fonts, pens and transforms inside this save, which is restored once at
    // the end.
    p->save();
    p->setRenderHint(QPainter::Antialiasing);

    switch (info.kind) {
    case Kind::LinkedHeader:
    case Kind::UnlinkedHeader: {
        const bool linked = info.kind == Kind::LinkedHeader;
        const QColor tint = linked ? kGreen : kOrange;
        const QRect fold = foldRect(r, info.text);
        int x = fold.left();
        // Only the linked header has a chevron, so only it shifts the title right by 16 px.
        if (linked) {
            const QRectF chevron(x, fold.center().y() - 5, 10, 10);
            p->save();
            p->translate(chevron.center());
            // The V is drawn pointing down. Rotating by -90 degrees moves its tip from (0, 2) to
            // (2, 0), so a collapsed section's chevron points right.
            if (model->isCollapsed())
                p->rotate(-90);
            p->setPen(QPen(FormStyle::secondary(pal), 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p->drawPolyline(QList<QPointF>{{-4, -2}, {0, 2}, {4, -2}});
            p->restore();
            x += 16;
        }
        p->setFont(headerFont());
        p->setPen(FormStyle::primary(pal));
        const QFontMetrics fm(headerFont());
        const int titleWidth = fm.horizontalAdvance(info.text);
        p->drawText(QRect(x, fold.top(), titleWidth + 1, fold.height()), Qt::AlignLeft | Qt::AlignVCenter, info.text);
        x += titleWidth + 8;
        // An absent count shows a dash, not zero.
        const QString count = info.count ? QString::number(*info.count) : u"–"_s;
        const QFont badgeFont = FormStyle::font(12, QFont::DemiBold);
        const QFontMetrics bm(badgeFont);
        // A pill as wide as the count's advance plus 8 px on each side and as tall as the font
        // height plus 4, with a radius of half its height, centered on the fold line.
        const QRectF badge(x, fold.center().y() - (bm.height() + 4) / 2.0, bm.horizontalAdvance(count) + 16,
                           bm.height() + 4);
        FormStyle::fillRounded(*p, badge, badge.height() / 2, FormStyle::withAlpha(tint, 0.14));
        p->setFont(badgeFont);
        p->setPen(tint);
        p->drawText(badge, Qt::AlignCenter, count);
        // Drawn only for the linked header of an editable model with a nonempty selection, at
        // clearRect's position.
        if (linked && !model->isReadonly() && !model->selected().isEmpty()) {
            p->setFont(FormStyle::font(12.5));
            p->setPen(FormStyle::red(pal));
            p->drawText(clearRect(r), Qt::AlignRight | Qt::AlignVCenter, u"清空已关联"_s);
        }
        break;
    }
    case Kind::LinkedEmpty:
    case Kind::Empty:
        p->setFont(FormStyle::font(13));
        p->setPen(FormStyle::tertiary(pal));
        p->drawText(r.adjusted(kInsetH, 0, -kInsetH, 0), Qt::AlignCenter, info.text);
        break;
    case Kind::Failed: {
        // The failure in red, and "重试" at the end (activating the row asks again).
        p->setFont(FormStyle::font(13));
        const QString retry = u"重试"_s;
        // Retry is laid out first so the message gets what is left: the row minus both insets, the
        // retry width and a 12 px gap, elided at the right.
        const int retryWidth = p->fontMetrics().horizontalAdvance(retry);
        const QRect retryRect(r.right() - kInsetH - retryWidth, r.top(), retryWidth, r.height());
        p->setPen(FormStyle::accent(pal));
        p->drawText(retryRect, Qt::AlignVCenter | Qt::AlignRight, retry);
        const QRect textRect = r.adjusted(kInsetH, 0, -(kInsetH + retryWidth + 12), 0);
        p->setPen(FormStyle::red(pal));
        p->drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
                    p->fontMetrics().elidedText(info.text, Qt::ElideRight, textRect.width()));
        break;
    }
    case Kind::Loading:
        p->setFont(FormStyle::font(12.5));
        p->setPen(FormStyle::secondary(pal));
        p->drawText(r, Qt::AlignCenter, u"加载中…"_s);
        break;
    case Kind::Linked:
    case Kind::Unlinked: {
        const bool linked = info.kind == Kind::Linked;
        // The plate keeps kInsetH on each side and stops 1 px short of the bottom, where the
        // separator line is drawn.
        const QRectF plate = QRectF(r).adjusted(kInsetH, 0, -kInsetH, -1);
        if (linked)
            FormStyle::fillRounded(*p, plate, 8, FormStyle::withAlpha(kGreen, 0.06));
        if (option.state & QStyle::State_MouseOver)
            FormStyle::fillRounded(*p, plate, 8, FormStyle::primary(pal, 0.04));
        // The ring needs both focus and selection; hover or focus alone does not draw it.
        if ((option.state & QStyle::State_HasFocus) && (option.state & QStyle::State_Selected))
            FormStyle::focusRing(*p, plate, 8, pal);
        const QRectF thumb(plate.left() + 10, plate.center().y() - kThumb / 2.0, kThumb, kThumb);
        QPainterPath clip;
        clip.addRoundedRect(thumb, 6, 6);
        const QImage image = thumbnail(thumbURL(info.item.image), index);
        if (image.isNull()) {
            p->fillPath(clip, FormStyle::gray(0.15));
        } else {
            p->save();
            p->setClipPath(clip);
            // Scaling by expanding covers the whole square, and centering crops the overflow
            // evenly. A 160x80 image becomes 88x44, starts 22 px left of the square and is clipped
            // to its rounded corners.
            const QSizeF fill = QSizeF(image.size()).scaled(thumb.size(), Qt::KeepAspectRatioByExpanding);
            p->drawImage(QRectF(thumb.center() - QPointF(fill.width() / 2, fill.height() / 2), fill), image);
            p->restore();
        }

        // The mark at the trailing end.
        int right = int(plate.right()) - 10;
        // Read-only lists draw no mark, so the text column runs to 10 px inside the plate.
        // Otherwise right walks leftwards: the label ends at right, the 14 px icon sits 4 px
        // before it, and a further 8 px gap bounds the text column.
        if (!model->isReadonly()) {
            const QString mark = linked ? u"取消关联"_s : u"关联"_s;
            const QColor color = linked ? FormStyle::red(pal, 0.85) : FormStyle::accent(pal);
            const QFontMetrics mm(markFont());
            const int w = mm.horizontalAdvance(mark);
            p->setFont(markFont());
            p->setPen(color);
            p->drawText(QRect(right - w, r.top(), w + 1, r.height()), Qt::AlignRight | Qt::AlignVCenter, mark);
            const QPixmap icon = Icons::pixmap(linked ? u"minus.circle"_s : u"plus.circle.fill"_s, 14, color,
                                               p->device() ? p->device()->devicePixelRatioF() : 1.0);
            right -= w + 4 + 14;
            p->drawPixmap(QPointF(right, r.center().y() - 7), icon);
            right -= 8;
        }

        const int textLeft = int(thumb.right()) + 12;
        // Kept at 20 px or more, so a very narrow row still lays out its text.
        const int textWidth = std::max(20, right - textLeft);
        const QFontMetrics tm(linkedTitleFont());
        const QFontMetrics mm(metaFont());
        // The title and meta lines, with 3 px between them, are centered on the row's middle as
        // one block.
        const int block = tm.height() + 3 + mm.height();
        const int top = r.center().y() - block / 2;
        p->setFont(linkedTitleFont());
        p->setPen(FormStyle::primary(pal));
        p->drawText(QRect(textLeft, top, textWidth, tm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                    tm.elidedText(CardLinkedItemsModel::titleText(info.item), Qt::ElideRight, textWidth));
        p->setFont(metaFont());
        int x = textLeft;
        const int metaTop = top + tm.height() + 3;
        // Places meta pieces left to right with 8 px gaps, each elided to the width still free.
        // Once x reaches the column's end, later pieces are dropped.
        const auto meta = [&](const QString &text, const QColor &color) {
            if (x >= textLeft + textWidth)
                return;
            const QString shown = mm.elidedText(text, Qt::ElideRight, textLeft + textWidth - x);
            const int w = mm.horizontalAdvance(shown);
            p->setPen(color);
            p->drawText(QRect(x, metaTop, w + 1, mm.height()), Qt::AlignLeft | Qt::AlignVCenter, shown);
            x += w + 8;
        };
        meta(u"ID "_s + info.item.id, FormStyle::secondary(pal));
        // The price is shown only when priceText returns a nonempty string.
        if (const QString price = CardLinkedItemsModel::priceText(info.item.price); !price.isEmpty())
            meta(price, FormStyle::red(pal));
        if (info.orphan)
            meta(u"商品已不存在（保留原关联）"_s, kOrange);

        p->setPen(QPen(FormStyle::primary(pal, 0.07), 1));
        // The half-pixel offset puts the 1 px separator on the row's last pixel line instead of
        // blurring it across two lines.
        p->drawLine(QPointF(plate.left(), r.bottom() + 0.5), QPointF(plate.right(), r.bottom() + 0.5));
        break;
    }
    }
    p->restore();
}
