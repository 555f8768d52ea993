#include "UI/ImagePacks/PackImageDelegate.h"

#include "Core/ImageStore.h"
#include "Core/MediaURL.h"
#include "Features/ImagePacks/ImagePackItemsModel.h"
#include "Platform/Appearance.h"
#include "UI/Look/MFStyle.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

using namespace Qt::StringLiterals;

namespace {

const QColor kPackPromptPurple(0xAF, 0x52, 0xDE);

// A white text on a capsule, `anchor` being the corner it sits at.
QRectF packBadgeRect(const QFont &font, const QString &text, const QPointF &anchor, Qt::Corner corner)
{
    const QFontMetricsF fm(font);
    const QSizeF size(fm.horizontalAdvance(text) + 12, fm.height() + 4);
    switch (corner) {
    case Qt::TopRightCorner:
        return QRectF(QPointF(anchor.x() - size.width(), anchor.y()), size);
    case Qt::BottomRightCorner:
        return QRectF(QPointF(anchor.x() - size.width(), anchor.y() - size.height()), size);
    default:
        return QRectF(anchor, size);
    }
}

void paintPackBadge(QPainter &p, const QRectF &r, const QFont &font, const QString &text, const QColor &fill)
{
    QPainterPath capsule;
    capsule.addRoundedRect(r, r.height() / 2, r.height() / 2);
    p.fillPath(capsule, fill);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(r, Qt::AlignCenter, text);
}

} // namespace

PackImageDelegate::PackImageDelegate(QAbstractItemView *view, Look look)
    : QStyledItemDelegate(view)
    , m_view(view)
    , m_look(look)
{
    m_scaled.setMaxCost(kScaledCacheKiB);
    connect(&ImageStore::shared(), &ImageStore::imageLoaded, this,
            [this](const QString &key, const RemoteImage &image) { imageLoaded(key, image.isNull()); });
}

QString PackImageDelegate::useText(qint64 count)
{
    return u"用过 "_s + QString::number(count) + u" 次"_s;
}

QString PackImageDelegate::promptText(qint64 promptId)
{
    return u"#"_s + QString::number(promptId);
}

int PackImageDelegate::captionHeight()
{
    return QFontMetrics(MFStyle::font(12)).height();
}

QRect PackImageDelegate::wellRect(const QRect &cell) const
{
    return QRect(cell.x() + gap() / 2, cell.y() + gap() / 2, m_tileWidth, m_tileWidth);
}

QRect PackImageDelegate::numberRect(const QRect &cell) const
{
    const QRect well = wellRect(cell);
    return QRect(well.right() + 1 - kPickerNumberInset - kPickerNumberSide, well.top() + kPickerNumberInset,
                 kPickerNumberSide, kPickerNumberSide);
}

QRect PackImageDelegate::promptBadgeRect(const QRect &cell, qint64 promptId) const
{
    const QRect well = wellRect(cell);
    return packBadgeRect(MFStyle::font(10.5, QFont::DemiBold), promptText(promptId),
                         QPointF(well.right() + 1 - 7, well.top() + 7), Qt::TopRightCorner)
        .toAlignedRect();
}

QSize PackImageDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    if (m_look == Look::Picker)
        return QSize(m_tileWidth + gap(), m_tileWidth + gap());
    return QSize(m_tileWidth + kGap, m_tileWidth + kCaptionGap + captionHeight() + kGap);
}

void PackImageDelegate::imageLoaded(const QString &key, bool failed)
{
    if (!m_pending.remove(key))
        return;
    if (failed)
        m_failed.insert(key);
    m_view->viewport()->update();
}

QImage PackImageDelegate::thumbnail(const QString &url, qint64 id, const QSize &pixelSize) const
{
    if (url.isEmpty())
        return {};
    // The address is part of the key: a picture replaced under the same id is a new tile.
    const quint64 scaledKey = (quint64(id) << 20) ^ (quint64(qHash(url)) << 12) ^ quint64(pixelSize.width() & 0xFFF);
    if (const QImage *hit = m_scaled.object(scaledKey))
        return *hit;
    auto address = m_addresses.find(id);
    if (address == m_addresses.end() || address->first != url)
        address = m_addresses.insert(id, {url, serverAbsoluteURL(url)});
    const QString absolute = address->second;
    ImageStore &store = ImageStore::shared();
    const int bound = thumbPixels();
    const RemoteImage remote = store.cached(absolute, bound);
    if (remote.isNull()) {
        const QString key = ImageStore::cacheKey(ImageStore::normalize(absolute), bound);
        if (!m_pending.contains(key) && !m_failed.contains(key)) {
            m_pending.insert(key);
            ++m_requests;
            m_requestedIds.insert(id);
            store.image(absolute, bound);
        }
        return {};
    }
    // Fill the square: scale the short side to the tile, crop the middle.
    const QImage &source = remote.image;
    const QSize scaledSize = source.size().scaled(pixelSize, Qt::KeepAspectRatioByExpanding);
    const QImage scaled = source.scaled(scaledSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    auto *kept = new QImage(scaled
                                .copy((scaled.width() - pixelSize.width()) / 2,
                                      (scaled.height() - pixelSize.height()) / 2, pixelSize.width(),
                                      pixelSize.height())
                                .convertToFormat(QImage::Format_ARGB32_Premultiplied));
    const int costKiB = std::max<int>(1, int(kept->sizeInBytes() / 1024));
    const QImage out = *kept;
    m_scaled.insert(scaledKey, kept, costKiB);
    return out;
}

void PackImageDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    ++m_painted;
    const ImagePackItem item = index.data(ImagePackItemsModel::ItemRole).value<ImagePackItem>();
    const bool selected = index.data(ImagePackItemsModel::SelectedRole).toBool();
    const bool anySelected = index.data(ImagePackItemsModel::AnySelectedRole).toBool();
    const QPalette &pal = option.palette;
    QPainter &p = *painter;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    if (m_look == Look::Picker) {
        paintPickerTile(p, option, index, item);
        p.restore();
        return;
    }

    const QRect well = wellRect(option.rect);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(well), kRadius, kRadius);
    p.fillPath(shape, MFStyle::gray(0.12));
    const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    const QSize pixels(qRound(well.width() * dpr), qRound(well.height() * dpr));
    QImage thumb = thumbnail(item.thumbURL, item.id, pixels);
    if (!thumb.isNull()) {
        thumb.setDevicePixelRatio(dpr);
        p.save();
        p.setClipPath(shape);
        p.drawImage(well.topLeft(), thumb);
        p.restore();
    }
    if (selected) {
        p.setPen(QPen(MFStyle::accent(pal), 3));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(well).adjusted(1.5, 1.5, -1.5, -1.5), kRadius - 1.5, kRadius - 1.5);
    }
    // The marks show on every tile while anything is selected.
    if (selected || anySelected) {
        const qreal side = MFStyle::symbolBox(19);
        const QRectF mark(well.left() + 7, well.top() + 7, side, side);
        QColor shadow(0, 0, 0);
        shadow.setAlphaF(0.33f);
        if (selected) {
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::white);
            p.drawEllipse(mark.adjusted(3, 3, -3, -3));
            MFStyle::symbol(p, u"checkmark.circle.fill"_s, mark, MFStyle::accent(pal));
        } else {
            MFStyle::symbol(p, u"circle"_s, mark.adjusted(-0.75, -0.75, 0.75, 0.75), shadow);
            MFStyle::symbol(p, u"circle"_s, mark, Qt::white);
        }
    }
    if (item.promptId) {
        QColor purple = kPackPromptPurple;
        purple.setAlphaF(0.85f);
        paintPackBadge(p, promptBadgeRect(option.rect, *item.promptId), MFStyle::font(10.5, QFont::DemiBold),
                       promptText(*item.promptId), purple);
    }
    if (item.usedCount >= 1) {
        const QFont font = MFStyle::font(10);
        const QString text = useText(item.usedCount);
        const QRectF r = packBadgeRect(font, text, QPointF(well.right() + 1 - 6, well.bottom() + 1 - 6),
                                       Qt::BottomRightCorner);
        paintPackBadge(p, r, font, text, QColor(0, 0, 0, 128));
    }
    const QRect caption(option.rect.x() + kGap / 2, well.bottom() + 1 + kCaptionGap, m_tileWidth, captionHeight());
    const QFont captionFont = MFStyle::font(12);
    p.setFont(captionFont);
    p.setPen(MFStyle::secondary(pal));
    const QString text = QFontMetrics(captionFont).elidedText(ImagePackItemsModel::caption(item), Qt::ElideMiddle,
                                                              caption.width());
    p.drawText(caption, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine, text);
    // Keyboard focus on the grid: a ring round the current tile.
    if ((option.state & QStyle::State_HasFocus) && MFStyle::showsFocus(m_view))
        MFStyle::focusRing(p, QRectF(well).adjusted(-2, -2, 2, 2), kRadius + 2, pal);
    p.restore();
}

void PackImageDelegate::paintPickerTile(QPainter &p, const QStyleOptionViewItem &option, const QModelIndex &index,
                                        const ImagePackItem &item) const
{
    const QPalette &pal = option.palette;
    const QRect well = wellRect(option.rect);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(well), kPickerRadius, kPickerRadius);
    p.fillPath(shape, MFStyle::gray(0.12));
    const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    const QSize pixels(qRound(well.width() * dpr), qRound(well.height() * dpr));
    QImage thumb = thumbnail(item.thumbURL, item.id, pixels);
    if (!thumb.isNull()) {
        thumb.setDevicePixelRatio(dpr);
        p.save();
        p.setClipPath(shape);
        p.drawImage(well.topLeft(), thumb);
        p.restore();
    }
    const int number = index.data(ImagePackItemsModel::PickNumberRole).toInt();
    if (number >= 1) {
        // The frame inside the tile's shape.
        p.setPen(QPen(MFStyle::accent(pal), 2.5));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(well).adjusted(1.25, 1.25, -1.25, -1.25), kPickerRadius - 1.25, kPickerRadius - 1.25);
        const QRectF disc = numberRect(option.rect);
        p.setPen(Qt::NoPen);
        p.setBrush(MFStyle::accent(pal));
        p.drawEllipse(disc);
        p.setFont(MFStyle::font(11, QFont::Bold));
        p.setPen(Qt::white);
        p.drawText(disc, Qt::AlignCenter, QString::number(number));
    }
    if ((option.state & QStyle::State_HasFocus) && MFStyle::showsFocus(m_view))
        MFStyle::focusRing(p, QRectF(well).adjusted(-2, -2, 2, 2), kPickerRadius + 2, pal);
}

bool PackImageDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                                  const QModelIndex &index)
{
    if (event && event->type() == QEvent::ToolTip && index.isValid()) {
        const ImagePackItem item = index.data(ImagePackItemsModel::ItemRole).value<ImagePackItem>();
        if (item.promptId && promptBadgeRect(option.rect, *item.promptId).contains(event->pos())) {
            QToolTip::showText(event->globalPos(),
                               (u"由提示词 #"_s + QString::number(*item.promptId) + u" 生成"_s).toHtmlEscaped(), view);
            return true;
        }
        QToolTip::showText(event->globalPos(), ImagePackItemsModel::caption(item).toHtmlEscaped(), view);
        return true;
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}
