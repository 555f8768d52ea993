// MessageRowLayout: painting a laid-out row and finding what lies under a point.
#include "UI/Chat/MessageRowLayout.h"

#include "Core/ThemeStore.h"
#include "UI/Chat/MessageMedia.h"
#include "UI/Look/AvatarView.h"
#include "UI/Look/VideoThumbnail.h"
#include "Platform/Appearance.h"
#include "Platform/Icons.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPaintDevice>
#include <QPixmap>
#include <QPixmapCache>
#include <QTextLayout>
#include <QWidget>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The letter-on-a-disc avatar of a sender without a picture, painted once
// per letter, size, scale and colour: every row of that sender is then a copy
// of pixels (an antialiased disc filled on each row costs far more).
QPixmap placeholderAvatar(const QSizeF &size, const QString &name, const QWidget *widget, qreal dpr)
{
    // The cache key holds the pixel size, not the logical one: a 38×38 avatar at device pixel
    // ratio 2 becomes 76×76, so each screen scale gets its own pixmap.
    const QSize px = (size * dpr).toSize();
    // The secondary colour goes into the key as hex ARGB, so a change of that colour makes a new
    // entry instead of reusing a disc painted in the old one.
    const QString key = u"vm-avatar-placeholder:"_s + AvatarView::initial(name) + u'@' + QString::number(px.width())
                        + u'x' + QString::number(px.height()) + u'#'
                        + QString::number(Appearance::secondary(widget).rgba(), 16);
    QPixmap pm;
    // QPixmapCache may drop entries at any time; on a miss the disc is simply painted again below.
    if (QPixmapCache::find(key, &pm))
        return pm;
    // The image is filled transparent so the corners outside the disc stay see-through. Its device
    // pixel ratio is set so the painter below works in logical units and `size` covers the whole
    // image.
    QImage image(px, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    {
        // The inner braces end this painter before the image is converted to a pixmap.
        QPainter painter(&image);
        AvatarView::paintPlaceholder(painter, QRectF(QPointF(0, 0), size), name, widget);
    }
    pm = QPixmap::fromImage(image);
    QPixmapCache::insert(key, pm);
    return pm;
}

// This is the largest side, in logical pixels, of the glyph shown on a picture that failed to
// load.
constexpr qreal kFailedGlyph = 22;

void drawSpinner(QPainter &p, QPointF centre, const QColor &colour)
{
    p.save();
    QPen pen(colour, 2.2);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // Arc angles are in sixteenths of a degree. The arc starts at the top and sweeps 270° inside
    // an 18×18 square centred on `centre`, leaving a quarter gap. Nothing here animates it.
    p.drawArc(QRectF(centre.x() - 9, centre.y() - 9, 18, 18), 90 * 16, 270 * 16);
    p.restore();
}

} // namespace

QColor MessageRowLayout::colour(Colour c, const QWidget *widget) const
{
    // Fixed colours return straight away. The four bubble colours leave the switch and are looked
    // up in the chat theme below.
    switch (c) {
    case Colour::Primary: return Appearance::primary(widget);
    case Colour::Secondary: return Appearance::secondary(widget);
    case Colour::Red: return Appearance::systemRed(widget);
    case Colour::Orange: return Appearance::isDark(widget) ? QColor(0xFF, 0x9F, 0x0A) : QColor(0xFF, 0x95, 0x00);
    case Colour::White: return Qt::white;
    case Colour::Grey: return QColor(0x8E, 0x8E, 0x93);
    case Colour::Black: return Qt::black;
    case Colour::TextBackground: return Appearance::textBackground(widget);
    case Colour::Separator: return Appearance::separator(widget);
    case Colour::SelfBubble:
    case Colour::SelfText:
    case Colour::OtherBubble:
    case Colour::OtherText: break;
    }
    // The theme is read on each call, so a theme change shows at the next paint without laying the
    // row out again.
    const ChatTheme theme = ThemeStore::shared().current();
    // Only the four bubble colours reach this point; anything not matched by the first three gets
    // `otherText`.
    const DC &pair = c == Colour::SelfBubble  ? theme.selfBubble
                     : c == Colour::SelfText  ? theme.selfText
                     : c == Colour::OtherBubble ? theme.otherBubble
                                                : theme.otherText;
    return pair.live().resolve(widget);
}

void MessageRowLayout::paint(QPainter &p, QPointF origin, const QWidget *widget, MessageMedia *media,
                             int selectionStart, int selectionEnd) const
{
    // The whole loop is wrapped in save and restore, so the antialiasing hint and the pens set by
    // Outline and Text pieces do not reach the caller's painter.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // Pieces paint in list order, so later pieces lie over earlier ones; hitTest walks the list
    // backwards for the same reason.
    for (const Piece &piece : m_pieces) {
        // Piece rectangles are relative to the row's top-left corner.
        const QRectF r = piece.rect.translated(origin);
        switch (piece.kind) {
        case Piece::Fill: {
            QColor fill = colour(piece.colour, widget);
            // The piece's alpha multiplies the colour's own alpha: a colour at 0.5 with a piece
            // alpha of 0.4 is drawn at 0.2.
            fill.setAlphaF(float(fill.alphaF() * piece.alpha));
            QPainterPath shape;
            shape.addRoundedRect(r, piece.radius, piece.radius);
            p.fillPath(shape, fill);
            break;
        }
        case Piece::Outline:
            p.setPen(QPen(colour(piece.colour, widget), 0.5));
            p.setBrush(Qt::NoBrush);
            // A 0.5-wide pen is centred on the path, so insetting by a quarter pixel keeps the
            // whole stroke inside `r`.
            p.drawRoundedRect(r.adjusted(0.25, 0.25, -0.25, -0.25), piece.radius, piece.radius);
            break;
        case Piece::Line:
            // A Line is always one logical pixel high, drawn at the top of its rectangle, whatever
            // the rectangle's height.
            p.fillRect(QRectF(r.left(), r.top(), r.width(), 1), colour(piece.colour, widget));
            break;
        case Piece::Text: {
            p.setPen(colour(piece.colour, widget));
            // A highlight is drawn only on the selectable text and only for a non-empty range.
            // Start and end are character positions in that layout, and an empty or reversed range
            // draws plain text.
            if (piece.selectable && selectionEnd > selectionStart) {
                QTextLayout::FormatRange range;
                range.start = selectionStart;
                range.length = selectionEnd - selectionStart;
                range.format.setBackground(widget->palette().brush(QPalette::Highlight));
                range.format.setForeground(widget->palette().brush(QPalette::HighlightedText));
                piece.text->draw(&p, r.topLeft(), {range});
            } else {
                piece.text->draw(&p, r.topLeft());
            }
            break;
        }
        case Piece::Picture:
            // A sticker is shown by the StickerImage the list lays over its
            // square (it plays animated ones); the row leaves it empty.
            if (m_kind != MessageBubble::Kind::Sticker)
                drawPicture(p, piece, r, widget, media);
            break;
        case Piece::Avatar: {
            QPainterPath circle;
            circle.addEllipse(r);
            // With no media or no url the image is null, and the letter placeholder is drawn
            // instead.
            const QImage image = media && !piece.url.isEmpty() ? media->image(piece.url) : QImage();
            if (!image.isNull()) {
                p.save();
                p.setClipPath(circle);
                drawScaled(p, media, piece.url, image, r, true);
                p.restore();
            } else {
                p.drawPixmap(r.topLeft(), placeholderAvatar(r.size(), piece.name, widget, p.device()->devicePixelRatioF()));
            }
            break;
        }
        case Piece::Symbol: {
            // Icons are requested at a whole-pixel side: a width of 17.6 asks for 18.
            const int side = int(std::lround(r.width()));
            const QPixmap icon =
                Icons::pixmap(piece.symbol, side, colour(piece.colour, widget), p.device()->devicePixelRatioF());
            p.drawPixmap(r.topLeft(), icon);
            break;
        }
        case Piece::Video: {
            QPainterPath shape;
            shape.addRoundedRect(r, piece.radius, piece.radius);
            // The black fill shows until a frame arrives and stays under the rounded corners.
            p.fillPath(shape, Qt::black);
            const QImage frame = media ? media->videoFrame(piece.url) : QImage();
            if (!frame.isNull()) {
                p.save();
                p.setClipPath(shape);
                // The "video:" prefix keeps the scaled copy of a frame under a different key from
                // a picture scaled under the same url.
                drawScaled(p, media, u"video:"_s + piece.url, frame, r, true);
                p.restore();
            }
            // The play glyph is drawn whether or not a frame is available.
            VideoThumbnail::paintPlayGlyph(p, r.center(), VideoThumbnail::kGlyphSize);
            break;
        }
        case Piece::Spinner:
            drawSpinner(p, r.center(), Appearance::secondary(widget));
            break;
        }
    }
    p.restore();
}

void MessageRowLayout::drawPicture(QPainter &p, const Piece &piece, const QRectF &r, const QWidget *widget,
                                   MessageMedia *media) const
{
    QPainterPath shape;
    shape.addRoundedRect(r, piece.radius, piece.radius);
    // The same url and maxPixel pair is used to ask for the image and, below, whether it failed.
    const QImage image = media && !piece.url.isEmpty() ? media->image(piece.url, piece.maxPixel) : QImage();
    if (image.isNull()) {
        QColor grey(0x8E, 0x8E, 0x93);
        grey.setAlphaF(float(piece.alpha));
        p.fillPath(shape, grey);
        // A failed picture gets a glyph. One still loading gets a spinner only in an Ordinary
        // bubble; other kinds show just the grey box.
        if (media && !piece.url.isEmpty() && media->failed(piece.url, piece.maxPixel)) {
            // A picture that could not be had says so, instead of loading forever.
            const int side = int(std::min<qreal>(kFailedGlyph, std::min(r.width(), r.height()) - 4));
            // A box whose shorter side is under 9 gets only the grey fill.
            if (side > 4) {
                const qreal dpr = p.device()->devicePixelRatioF();
                const QPixmap glyph =
                    Icons::pixmap(u"photo.badge.exclamationmark"_s, side, Appearance::secondary(widget), dpr);
                p.drawPixmap(QPointF(r.center().x() - side / 2.0, r.center().y() - side / 2.0), glyph);
            }
        } else if (m_kind == MessageBubble::Kind::Ordinary) {
            drawSpinner(p, r.center(), Appearance::secondary(widget));
        }
        return;
    }
    p.save();
    p.setClipPath(shape);
    drawScaled(p, media, piece.url, image, r, piece.fill);
    p.restore();
}

void MessageRowLayout::drawScaled(QPainter &p, MessageMedia *media, const QString &key, const QImage &image,
                                  const QRectF &r, bool fill)
{
    const qreal dpr = p.device()->devicePixelRatioF();
    // The scaled copy is asked for at physical pixels, so it is drawn one to one without
    // resampling.
    const QSize px = (r.size() * dpr).toSize();
    const QImage scaled = media->scaled(key, image, px, fill, dpr);
    if (!scaled.isNull()) {
        // The usual case: the picture at the size it is shown, a plain copy.
        const QSizeF shown = scaled.deviceIndependentSize();
        p.drawImage(QPointF(r.left() + (r.width() - shown.width()) / 2, r.top() + (r.height() - shown.height()) / 2),
                    scaled);
        return;
    }
    // Until the smooth copy is ready (a frame or two): the picture drawn
    // without smoothing, cheap and in place, so nothing flashes.
    QSizeF target = QSizeF(image.size()).scaled(r.size(), fill ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio);
    const QRectF to(r.left() + (r.width() - target.width()) / 2, r.top() + (r.height() - target.height()) / 2,
                    target.width(), target.height());
    p.save();
    // Smoothing is turned off only between this save and restore.
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.drawImage(to, image);
    p.restore();
}

MessageRowLayout::Hit MessageRowLayout::hitTest(QPointF local) const
{
    // Walking backwards returns the topmost piece under the point.
    for (auto it = m_pieces.crbegin(); it != m_pieces.crend(); ++it) {
        const Piece &piece = *it;
        if (!piece.rect.contains(local))
            continue;
        // A picture counts as an image only in an Ordinary bubble. In other kinds the search goes
        // on to the pieces beneath it.
        if (piece.kind == Piece::Picture && m_kind == MessageBubble::Kind::Ordinary)
            return Hit{Hit::Image, piece.url, -1};
        if (piece.kind == Piece::Video)
            return Hit{Hit::Video, piece.url, -1};
        if (piece.kind == Piece::Text && piece.selectable) {
            const QPointF at = local - piece.rect.topLeft();
            for (int i = 0; i < piece.text->lineCount(); ++i) {
                const QTextLine line = piece.text->lineAt(i);
                // The first line whose bottom lies below the point is chosen. Points below the
                // last line map to the last line, and points above the first line map to the
                // first, since its bottom is already below them.
                if (at.y() < line.y() + line.height() || i == piece.text->lineCount() - 1)
                    return Hit{Hit::Text, {}, line.xToCursor(at.x())};
            }
        }
    }
    return {};
}

int MessageRowLayout::textCursorAt(QPointF local) const
{
    // Only the first selectable text piece is used, and a point outside it is clamped rather than
    // rejected.
    for (const Piece &piece : m_pieces) {
        if (piece.kind != Piece::Text || !piece.selectable)
            continue;
        const QPointF at = local - piece.rect.topLeft();
        const int lines = piece.text->lineCount();
        // An empty layout has no lines, so any point maps to position 0.
        if (lines == 0)
            return 0;
        if (at.y() < 0)
            return 0;
        for (int i = 0; i < lines; ++i) {
            const QTextLine line = piece.text->lineAt(i);
            if (at.y() < line.y() + line.height())
                return line.xToCursor(at.x());
        }
        // A point below every line maps to the end of the text, counted in UTF-16 code units.
        return int(piece.text->text().size());
    }
    return -1;
}

QString MessageRowLayout::selectableText() const
{
    for (const Piece &piece : m_pieces) {
        if (piece.kind == Piece::Text && piece.selectable) {
            QString text = piece.text->text();
            // Line separators in the layout's text are turned into newlines for the returned
            // string.
            text.replace(QChar::LineSeparator, u'\n');
            return text;
        }
    }
    return {};
}
