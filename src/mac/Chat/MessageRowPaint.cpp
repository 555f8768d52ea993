// MessageRowLayout: painting a laid-out row and finding what lies under a point.
#include "mac/Chat/MessageRowLayout.h"

#include "Core/ThemeStore.h"
#include "mac/Chat/MessageMedia.h"
#include "mac/Media/AvatarView.h"
#include "mac/Media/VideoThumbnail.h"
#include "platform/Appearance.h"
#include "platform/Icons.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPaintDevice>
#include <QTextLayout>
#include <QWidget>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Avatars repeat on every row of a sender: one scaled copy per address, size
// and scale for the whole list.
QPixmap scaledAvatar(const QImage &image, const QString &url, qreal side, qreal dpr)
{
    // One static cache is shared by every row and every layout. The key holds the address and the
    // physical side, so a 32-pixel avatar at scale 2 is stored under "url@64". Past 400 entries
    // the whole cache is emptied, not trimmed.
    static QHash<QString, QPixmap> cache;
    const QString key = url + u'@' + QString::number(side * dpr);
    const auto it = cache.constFind(key);
    if (it != cache.cend())
        return *it;
    if (cache.size() > 400)
        cache.clear();
    const int px = int(std::ceil(side * dpr));
    // The image is scaled to cover the square and then cropped around its middle: a 200×100 image
    // at px 64 becomes 128×64, and the copy starts at x 32.
    QImage scaled = image.scaled(px, px, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    scaled = scaled.copy((scaled.width() - px) / 2, (scaled.height() - px) / 2, px, px);
    QPixmap pm = QPixmap::fromImage(scaled);
    pm.setDevicePixelRatio(dpr);
    cache.insert(key, pm);
    return pm;
}

void drawSpinner(QPainter &p, QPointF centre, const QColor &colour)
{
    p.save();
    QPen pen(colour, 2.2);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // Qt arc angles are in sixteenths of a degree. The arc starts at the top and sweeps 270
    // degrees, leaving a quarter gap in an 18-pixel circle around the centre.
    p.drawArc(QRectF(centre.x() - 9, centre.y() - 9, 18, 18), 90 * 16, 270 * 16);
    p.restore();
}

} // namespace

// Fixed colours resolve straight from the appearance, and orange has a separate shade for dark
// mode. The four bubble and text colours break out of the switch and are looked up in the current
// chat theme.
QColor MessageRowLayout::colour(Colour c, const QWidget *widget) const
{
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
    const ChatTheme theme = ThemeStore::shared().current();
    // Only the four theme colours reach this point, so the last branch stands for `OtherText`.
    const DC &pair = c == Colour::SelfBubble  ? theme.selfBubble
                     : c == Colour::SelfText  ? theme.selfText
                     : c == Colour::OtherBubble ? theme.otherBubble
                                                : theme.otherText;
    return pair.live().resolve(widget);
}

void MessageRowLayout::paint(QPainter &p, QPointF origin, const QWidget *widget, MessageMedia *media,
                             int selectionStart, int selectionEnd) const
{
    // Save and restore keep the pens, brushes and render hints set in the loop from leaking to the
    // caller's painter.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // Pieces paint in list order, so later pieces cover earlier ones. `hitTest` walks the same
    // list backwards to agree with this.
    for (const Piece &piece : m_pieces) {
        const QRectF r = piece.rect.translated(origin);
        switch (piece.kind) {
        case Piece::Fill: {
            QColor fill = colour(piece.colour, widget);
            // The piece's alpha multiplies the colour's own alpha: a colour at 0.5 and a piece
            // alpha of 0.4 give 0.2.
            fill.setAlphaF(float(fill.alphaF() * piece.alpha));
            QPainterPath shape;
            shape.addRoundedRect(r, piece.radius, piece.radius);
            p.fillPath(shape, fill);
            break;
        }
        case Piece::Outline:
            p.setPen(QPen(colour(piece.colour, widget), 0.5));
            p.setBrush(Qt::NoBrush);
            // The half-pixel pen is centred on the path, so pulling the rectangle in by a quarter
            // pixel keeps the whole stroke inside the piece.
            p.drawRoundedRect(r.adjusted(0.25, 0.25, -0.25, -0.25), piece.radius, piece.radius);
            break;
        case Piece::Line:
            // The line is always one pixel high at the top of the rect, whatever the rect's
            // height.
            p.fillRect(QRectF(r.left(), r.top(), r.width(), 1), colour(piece.colour, widget));
            break;
        case Piece::Text: {
            p.setPen(colour(piece.colour, widget));
            // The selection is drawn only when the end lies past the start. An empty or reversed
            // range paints plain text.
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
            drawPicture(p, piece, r, widget, media);
            break;
        case Piece::Avatar: {
            QPainterPath circle;
            circle.addEllipse(r);
            // With no media source or no address, the avatar falls back to the placeholder drawn
            // from the sender's name.
            const QImage image = media && !piece.url.isEmpty() ? media->image(piece.url) : QImage();
            if (!image.isNull()) {
                p.save();
                p.setClipPath(circle);
                // The device pixel ratio is passed so the cached copy is scaled to physical pixels
                // and stays sharp on high-density screens.
                p.drawPixmap(r.topLeft(), scaledAvatar(image, piece.url, r.width(), p.device()->devicePixelRatioF()));
                p.restore();
            } else {
                AvatarView::paintPlaceholder(p, r, piece.name, widget);
            }
            break;
        }
        case Piece::Symbol: {
            // The symbol is requested as a square whose side is the rect's width, rounded to whole
            // pixels.
            const int side = int(std::lround(r.width()));
            const QPixmap icon =
                Icons::pixmap(piece.symbol, side, colour(piece.colour, widget), p.device()->devicePixelRatioF());
            p.drawPixmap(r.topLeft(), icon);
            break;
        }
        case Piece::Video: {
            QPainterPath shape;
            shape.addRoundedRect(r, piece.radius, piece.radius);
            // The black fill shows while the frame is still loading and behind any uncovered edge.
            p.fillPath(shape, Qt::black);
            const QImage frame = media ? media->videoFrame(piece.url) : QImage();
            if (!frame.isNull()) {
                p.save();
                p.setClipPath(shape);
                const qreal dpr = p.device()->devicePixelRatioF();
                const QString key = u"video:"_s + piece.url;
                // `operator[]` inserts an empty pixmap the first time a key is seen. The copy is
                // rebuilt only when empty or when the device pixel ratio changed, for example
                // after moving to a screen with another scale.
                QPixmap &pm = m_scaled[key];
                if (pm.isNull() || !qFuzzyCompare(pm.devicePixelRatio(), dpr)) {
                    const QSize px = (r.size() * dpr).toSize();
                    QImage scaled = frame.scaled(px, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
                    scaled = scaled.copy((scaled.width() - px.width()) / 2, (scaled.height() - px.height()) / 2,
                                         px.width(), px.height());
                    pm = QPixmap::fromImage(scaled);
                    pm.setDevicePixelRatio(dpr);
                }
                p.drawPixmap(r.topLeft(), pm);
                p.restore();
            }
            // The play glyph is drawn whether or not a frame has arrived.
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
    const QImage image = media && !piece.url.isEmpty() ? media->image(piece.url, piece.maxPixel) : QImage();
    if (image.isNull()) {
        QColor grey(0x8E, 0x8E, 0x93);
        grey.setAlphaF(float(piece.alpha));
        p.fillPath(shape, grey);
        if (m_kind == MessageBubble::Kind::Ordinary)
            drawSpinner(p, r.center(), Appearance::secondary(widget));
        return;
    }
    const qreal dpr = p.device()->devicePixelRatioF();
    const QSize px = (r.size() * dpr).toSize();
    // The key includes the physical size, so a 100×80 piece at scale 2 is cached as "url@200x160",
    // separately from other sizes of the same address.
    const QString key = piece.url + u'@' + QString::number(px.width()) + u'x' + QString::number(px.height());
    QPixmap &pm = m_scaled[key];
    if (pm.isNull()) {
        QImage scaled;
        // Fill pieces are scaled to cover and then cropped to the centre. Other pieces are scaled
        // to fit inside and may come out narrower or shorter than the rect.
        if (piece.fill) {
            scaled = image.scaled(px, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
            scaled = scaled.copy((scaled.width() - px.width()) / 2, (scaled.height() - px.height()) / 2, px.width(),
                                 px.height());
        } else {
            scaled = image.scaled(px, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        }
        pm = QPixmap::fromImage(scaled);
        pm.setDevicePixelRatio(dpr);
    }
    const QSizeF shown = pm.deviceIndependentSize();
    p.save();
    p.setClipPath(shape);
    // A fitted image is centred in the piece: a 150-wide pixmap in a 200-wide rect starts 25
    // pixels in.
    p.drawPixmap(QPointF(r.left() + (r.width() - shown.width()) / 2, r.top() + (r.height() - shown.height()) / 2), pm);
    p.restore();
}

// Walks pieces from last to first so the topmost one under the point answers. A picture in a
// bubble that is not ordinary reports nothing and lets lower pieces be tested. A point on no piece
// returns a default `Hit`.
MessageRowLayout::Hit MessageRowLayout::hitTest(QPointF local) const
{
    for (auto it = m_pieces.crbegin(); it != m_pieces.crend(); ++it) {
        const Piece &piece = *it;
        if (!piece.rect.contains(local))
            continue;
        if (piece.kind == Piece::Picture && m_kind == MessageBubble::Kind::Ordinary)
            return Hit{Hit::Image, piece.url, -1};
        if (piece.kind == Piece::Video)
            return Hit{Hit::Video, piece.url, -1};
        if (piece.kind == Piece::Text && piece.selectable) {
            const QPointF at = local - piece.rect.topLeft();
            for (int i = 0; i < piece.text->lineCount(); ++i) {
                const QTextLine line = piece.text->lineAt(i);
                // The first line whose bottom lies below the point is taken. A point below every
                // line is treated as being on the last line, and `xToCursor` converts the x
                // position into a cursor position in that text.
                if (at.y() < line.y() + line.height() || i == piece.text->lineCount() - 1)
                    return Hit{Hit::Text, {}, line.xToCursor(at.x())};
            }
        }
    }
    return {};
}

// Only the first selectable text piece is consulted. Points above it give 0 and points below its
// last line give the text length, so a drag past either edge selects to that end. The result is -1
// when no selectable text exists.
int MessageRowLayout::textCursorAt(QPointF local) const
{
    for (const Piece &piece : m_pieces) {
        if (piece.kind != Piece::Text || !piece.selectable)
            continue;
        const QPointF at = local - piece.rect.topLeft();
        const int lines = piece.text->lineCount();
        if (lines == 0)
            return 0;
        if (at.y() < 0)
            return 0;
        for (int i = 0; i < lines; ++i) {
            const QTextLine line = piece.text->lineAt(i);
            if (at.y() < line.y() + line.height())
                return line.xToCursor(at.x());
        }
        return int(piece.text->text().size());
    }
    return -1;
}

QString MessageRowLayout::selectableText() const
{
    for (const Piece &piece : m_pieces) {
        if (piece.kind == Piece::Text && piece.selectable) {
            QString text = piece.text->text();
            // Line separator characters in the laid-out text become ordinary newlines in the
            // returned string.
            text.replace(QChar::LineSeparator, u'\n');
            return text;
        }
    }
    return {};
}
