/*
 * Draws a round avatar on top of CachedImage. The constructor makes the widget circular and
 * installs a placeholder that calls the same static paintPlaceholder that painting delegates use,
 * so list rows and standalone avatars look alike. paintAvatar chooses between the picture, clipped
 * by CachedImage::paintImage, and that placeholder.
 */
#include "UI/Look/AvatarView.h"

#include "Core/ImageStore.h"
#include "Platform/Appearance.h"

#include <QPainter>
#include <QTextBoundaryFinder>

namespace {

// Centres a square with the shorter side in `rect`, so the circle never stretches into an ellipse;
// a 40 × 30 rectangle at the origin gives a 30 × 30 square starting at x 5.
QRectF circleIn(const QRectF &rect)
{
    const qreal side = std::min(rect.width(), rect.height());
    return QRectF(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side);
}

} // namespace

AvatarView::AvatarView(const QString &url, const QString &name, QWidget *parent)
    : CachedImage(url, ContentMode::Fill, ImageStore::kDefaultMaxPixel, {}, parent)
    , m_name(name)
{
    setCircular(true);
    // The placeholder reads the current name, so renaming needs no new function.
    setPlaceholder([this](QPainter &painter, const QPainterPath &shape, const QWidget *widget) {
        paintPlaceholder(painter, shape.boundingRect(), m_name, widget);
    });
}

void AvatarView::setName(const QString &name)
{
    // An unchanged name skips the repaint.
    if (name == m_name)
        return;
    m_name = name;
    update();
}

QString AvatarView::initial(const QString &name)
{
    if (name.isEmpty())
        return {};
    // Grapheme boundaries keep a surrogate pair or an emoji with its modifiers together, where
    // left(1) would split them. The one-unit fallback covers a finder that reports no boundary.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, name);
    const qsizetype end = finder.toNextBoundary();
    return end > 0 ? name.left(end) : name.left(1);
}

void AvatarView::paintPlaceholder(QPainter &painter, const QRectF &rect, const QString &name, const QWidget *widget)
{
    const QRectF circle = circleIn(rect);
    QColor gray(0x8E, 0x8E, 0x93);
    gray.setAlphaF(0.25f);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(gray);
    painter.drawEllipse(circle);
    const QString letter = initial(name);
    if (!letter.isEmpty()) {
        painter.setFont(Appearance::font(13, QFont::DemiBold)); // the headline font
        painter.setPen(Appearance::secondary(widget));
        painter.drawText(circle, Qt::AlignCenter | Qt::TextSingleLine, letter);
    }
    painter.restore();
}

void AvatarView::paintAvatar(QPainter &painter, const QRectF &rect, const QImage &image, const QString &name,
                             const QWidget *widget)
{
    if (image.isNull()) {
        paintPlaceholder(painter, rect, name, widget);
        return;
    }
    QPainterPath circle;
    circle.addEllipse(circleIn(rect));
    paintImage(painter, circle, image, ContentMode::Fill);
}

#include "moc_AvatarView.cpp"
