/*
 * Builds one picker tile: a square CachedImage thumbnail of fixed width with a TileFrame laid over
 * it, and a centred title below. QuickPickerItem drives the behaviour through hoverChanged and
 * startDrag: hover switches the frame to its accent look and tints the title, focus changes
 * repaint the frame so its focus ring follows, and a drag carries the image payload with a small
 * preview.
 */
#include "UI/QuickReply/QuickImageTile.h"

#include "Core/MediaURL.h"
#include "Features/QuickReply/QuickReplyPayload.h"
#include "UI/Look/ChatText.h"
#include "UI/Look/FormStyle.h"
#include "UI/Look/CachedImage.h"
#include "UI/Look/PlainText.h"
#include "Platform/Appearance.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Corner radius shared by the thumbnail and the frame strokes so their corners line up.
constexpr qreal kRadius = 10;

// The frame over the thumbnail: a hairline in the separator colour, or the
// accent colour at 2 px and the paper-plane badge while hovered.
class TileFrame : public QWidget
{
public:
    TileFrame(QWidget *tile, QWidget *parent)
        : QWidget(parent)
        , m_tile(tile)
    {
        // Mouse events pass through to the tile below, so hover, clicks and drags still reach it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    // Set by the tile when the hover state changes and read by paintEvent.
    bool hover = false;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QPalette &pal = palette();
        const QRectF r = QRectF(rect());
        if (hover) {
            p.setPen(QPen(FormStyle::accent(pal), 2));
            // The 2 px pen is inset 1 px with a radius 1 smaller, so the stroke stays inside the
            // rect and follows the thumbnail's corner.
            p.drawRoundedRect(r.adjusted(1, 1, -1, -1), kRadius - 1, kRadius - 1);
            // The 24 px badge sits 6 px in from the bottom-right corner.
            const QRectF badge(r.right() - 6 - 24, r.bottom() - 6 - 24, 24, 24);
            p.setPen(Qt::NoPen);
            p.setBrush(FormStyle::accent(pal));
            p.drawEllipse(badge);
            const qreal box = FormStyle::symbolBox(11);
            FormStyle::symbol(p, u"paperplane.fill"_s,
                            QRectF(badge.center().x() - box / 2, badge.center().y() - box / 2, box, box),
                            Qt::white);
        } else {
            p.setPen(QPen(FormStyle::withAlpha(Appearance::separator(this), 0.5), 0.6));
            p.drawRoundedRect(r.adjusted(0.3, 0.3, -0.3, -0.3), kRadius, kRadius);
        }
        // The tile, not the frame, holds the focus, so the check is made on m_tile.
        if (FormStyle::showsFocus(m_tile))
            FormStyle::focusRing(p, r.adjusted(1, 1, -1, -1), kRadius - 1, pal);
    }

private:
    QWidget *m_tile;
};

} // namespace

QuickImageTile::QuickImageTile(const QuickImage &image, int width, QWidget *parent)
    : QuickPickerItem(parent)
    , m_image(image)
{
    setObjectName(u"QuickImageTile"_s);
    setAccessibleName(image.title);
    setToolTip(PlainText::toolTip(image.title));
    setCursor(Qt::PointingHandCursor);
    FormStyle::trackKeyboardFocus();

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kSpacing);
    // The square: a faint grey base under the picture, which fills it.
    m_thumb = new CachedImage(serverAbsoluteURL(image.imageUrl), CachedImage::ContentMode::Fill, kMaxPixel,
                              [](QPainter &p, const QPainterPath &shape, const QWidget *) {
                                  p.fillPath(shape, FormStyle::gray(0.10));
                                  p.fillPath(shape, FormStyle::gray(0.15));
                              },
                              this);
    // The picture is clipped to the same radius the frame draws.
    m_thumb->setCornerRadius(kRadius);
    m_thumb->setFixedSize(width, width);
    m_thumb->setAttribute(Qt::WA_TransparentForMouseEvents);
    column->addWidget(m_thumb);
    // A child of the thumbnail at its full size, so the frame paints above the picture.
    m_frame = new TileFrame(this, m_thumb);
    m_frame->setGeometry(0, 0, width, width);

    m_title = new ChatText(image.title, 12, [](const QPalette &pal) { return FormStyle::secondary(pal); }, this);
    m_title->setObjectName(u"quickImageTitle"_s);
    m_title->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    m_title->setAttribute(Qt::WA_TransparentForMouseEvents);
    column->addWidget(m_title);
    // Only the width is fixed; the height comes from the layout: square, kSpacing and the title.
    setFixedWidth(width);
}

void QuickImageTile::hoverChanged()
{
    const bool hover = isHovered();
    // m_frame is always the TileFrame made in the constructor, so the cast holds.
    static_cast<TileFrame *>(m_frame)->hover = hover;
    m_frame->update();
    if (hover)
        m_title->setColor([](const QPalette &pal) { return FormStyle::accent(pal); });
    else
        m_title->setColor([](const QPalette &pal) { return FormStyle::secondary(pal); });
}

void QuickImageTile::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    m_frame->update(); // the focus ring is drawn on the thumbnail
}

void QuickImageTile::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    m_frame->update();
}

void QuickImageTile::startDrag()
{
    // Tiles can be dragged while searching too; the drop is refused then.
    auto *mime = new QMimeData;
    mime->setText(QuickReplyPayload::image(m_image.id));
    auto *drag = new QDrag(this);
    drag->setMimeData(mime);
    // The grab is scaled to 64 × 64 logical pixels at the device pixel ratio and then tagged with
    // that ratio, so it shows sharp at 64 points with its centre as the hot spot.
    const QPixmap preview = m_thumb->grab().scaled(QSize(64, 64) * devicePixelRatioF(), Qt::KeepAspectRatio,
                                                   Qt::SmoothTransformation);
    if (!preview.isNull()) {
        QPixmap shown = preview;
        shown.setDevicePixelRatio(devicePixelRatioF());
        drag->setPixmap(shown);
        drag->setHotSpot(QPoint(32, 32));
    }
    // Only a move is offered; exec returns once the drag ends.
    drag->exec(Qt::MoveAction);
}
