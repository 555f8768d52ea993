/*
 * Draws a small coloured label: a rounded rectangle filled with a faint copy of the colour, with
 * the text in the full colour on top. Sizing and painting share the same per-look padding and
 * font. The static sizeFor and paint let row painters draw a tag without a widget, and the widget
 * itself just calls them with its own text, colour and look.
 */
#include "UI/Look/Tag.h"

#include "Platform/Appearance.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace {

struct TagMetrics {
    qreal padH;
    qreal padV;
    qreal fillOpacity;
};

TagMetrics tagMetrics(Tag::Look look)
{
    // Compact pads 6 × 2 px with a 15 % fill; regular pads 5 × 1.5 px with a 14 % fill.
    return look == Tag::Look::Compact ? TagMetrics{6, 2, 0.15} : TagMetrics{5, 1.5, 0.14};
}

} // namespace

Tag::Tag(const QString &text, const QColor &color, QWidget *parent)
    : Tag(Look::Regular, text, color, parent)
{
}

Tag::Tag(Look look, const QString &text, const QColor &color, QWidget *parent)
    : QWidget(parent)
    , m_look(look)
    , m_text(text)
    , m_color(color)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(text);
}

QFont Tag::tagFont(Look look)
{
    return look == Look::Compact ? Appearance::font(11) : Appearance::font(10.5, QFont::Medium);
}

void Tag::setText(const QString &text)
{
    if (m_text == text)
        return;
    m_text = text;
    setAccessibleName(text);
    // The size hint follows the text, so the layout must be told; setColor only repaints.
    updateGeometry();
    update();
}

void Tag::setColor(const QColor &color)
{
    m_color = color;
    update();
}

QSizeF Tag::sizeFor(const QString &text, Look look)
{
    const QFontMetricsF fm(tagFont(look));
    const TagMetrics m = tagMetrics(look);
    // An empty compact chip keeps its padding (a 12 × 4 px chip); the
    // regular tag keeps its line height.
    const bool bare = text.isEmpty() && look == Look::Compact;
    const qreal width = bare ? 0 : fm.horizontalAdvance(text);
    const qreal height = bare ? 0 : fm.height();
    return QSizeF(width + 2 * m.padH, height + 2 * m.padV);
}

QSize Tag::sizeHint() const
{
    const QSizeF size = sizeFor(m_text, m_look);
    // Rounded up so the text is not clipped: 37.2 × 16.1 becomes 38 × 17.
    return QSize(qCeil(size.width()), qCeil(size.height()));
}

void Tag::paint(QPainter &p, const QRectF &rect, const QString &text, const QColor &color, Look look)
{
    const TagMetrics m = tagMetrics(look);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(rect, 4, 4);
    QColor fill = color;
    // The fill multiplies the colour's own alpha, so a half-transparent colour gives a compact
    // fill of 7.5 %.
    fill.setAlphaF(color.alphaF() * m.fillOpacity);
    p.fillPath(shape, fill);
    if (!text.isEmpty()) {
        p.setFont(tagFont(look));
        p.setPen(color);
        p.drawText(rect.adjusted(m.padH, m.padV, -m.padH, -m.padV), Qt::AlignCenter | Qt::TextSingleLine, text);
    }
    p.restore();
}

void Tag::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paint(p, QRectF(rect()), m_text, m_color, m_look);
}

#include "moc_Tag.cpp"
