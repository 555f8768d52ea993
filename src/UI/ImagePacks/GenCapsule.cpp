/*
 * Draws a single line of text on a pill-shaped fill, with an optional leading widget at the left
 * padding. sizeHint() and paintEvent use the same measure, text advance plus the leading widget
 * and its spacing inside the padding, so the text lands where the hint made room for it.
 */
#include "UI/ImagePacks/GenCapsule.h"

#include "UI/Look/FormStyle.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

GenCapsule::GenCapsule(const QString &text, qreal fontPx, QFont::Weight weight, const QColor &textColor,
                       const QColor &fill, QMargins padding, QWidget *parent)
    : QWidget(parent)
    , m_font(FormStyle::font(fontPx, weight))
    , m_text(text)
    , m_textColor(textColor)
    , m_fill(fill)
    , m_padding(padding)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // A duration of -1 lets Qt base the tooltip's display time on the length of its text.
    setToolTipDuration(-1);
}

void GenCapsule::setLeading(QWidget *widget, int spacing)
{
    m_leading = widget;
    m_leadingSpacing = spacing;
    // Reparenting makes the widget a child, positioned by resizeEvent.
    widget->setParent(this);
    updateGeometry();
}

QSize GenCapsule::sizeHint() const
{
    const QFontMetricsF fm(m_font);
    // Example: advance 40.2 gives 41 and line height 15.4 gives 16. A 12 by 12 leading widget with
    // spacing 4 makes it 57 by 16, and padding of 8 and 3 makes the hint 73 by 22.
    qreal w = std::ceil(fm.horizontalAdvance(m_text));
    qreal h = std::ceil(fm.height());
    if (m_leading) {
        const QSize lead = m_leading->sizeHint();
        w += lead.width() + m_leadingSpacing;
        // The taller of the text line and the leading widget sets the height.
        h = std::max<qreal>(h, lead.height());
    }
    return QSize(int(w) + m_padding.left() + m_padding.right(), int(h) + m_padding.top() + m_padding.bottom());
}

void GenCapsule::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_leading) {
        const QSize lead = m_leading->sizeHint();
        // Placed at the left padding and centred vertically.
        m_leading->setGeometry(m_padding.left(), (height() - lead.height()) / 2, lead.width(), lead.height());
    }
}

void GenCapsule::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect());
    QPainterPath capsule;
    // A radius of half the height makes the ends fully round.
    capsule.addRoundedRect(r, r.height() / 2, r.height() / 2);
    p.fillPath(capsule, m_fill);
    p.setFont(m_font);
    p.setPen(m_textColor);
    QRectF textRect = r.marginsRemoved(QMarginsF(m_padding));
    // Shifts the text past the leading widget and its spacing, just as sizeHint() counted them.
    if (m_leading)
        textRect.setLeft(textRect.left() + m_leading->sizeHint().width() + m_leadingSpacing);
    p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_text);
}
