/*
 * Paints the square upload tile: a rounded, dashed, faintly filled square with a 20-pixel symbol
 * and an optional 11-point caption centred as one block. setLook() swaps symbol and caption and
 * repaints, keeping the accessible name in step with the caption.
 */
#include "UI/Form/FormUploadTile.h"

#include "UI/Look/FormStyle.h"
#include "Platform/Icons.h"

#include <QPainter>
#include <QFontMetricsF>
#include <QPainterPath>

FormUploadTile::FormUploadTile(const QString &icon, const QString &title, qreal size, QWidget *parent)
    : QAbstractButton(parent)
    , m_icon(icon)
    , m_title(title)
    , m_size(qRound(size))
{
    // The size is rounded once in the constructor, and sizeHint() reports the same square.
    setFixedSize(m_size, m_size);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(title);
    FormStyle::trackKeyboardFocus();
}

void FormUploadTile::setLook(const QString &icon, const QString &title)
{
    m_icon = icon;
    m_title = title;
    setAccessibleName(title);
    update();
}

void FormUploadTile::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPalette pal = palette();
    // A half-pixel inset puts the 1-pixel dashed stroke on pixel centres, so it stays sharp and
    // inside the widget.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(r, 7, 7);
    // Pressed wins over hover; hover tints only when enabled. Resting fill is 0.03.
    p.fillPath(shape, FormStyle::primary(pal, isDown() ? 0.08 : underMouse() && isEnabled() ? 0.05 : 0.03));
    QPen dash(FormStyle::primary(pal, 0.25), 1);
    dash.setDashPattern({4, 4});
    p.setPen(dash);
    p.drawPath(shape);
    if (FormStyle::showsFocus(this))
        FormStyle::focusRing(p, r, 7, pal);

    const QColor ink = FormStyle::secondary(pal, isEnabled() ? 1.0 : 0.5);
    const QFont caption = FormStyle::font(11);
    const qreal captionHeight = m_title.isEmpty() ? 0 : QFontMetricsF(caption).height();
    const qreal glyph = 20;
    // Symbol and caption are centred as one block: with a 72-pixel tile and a 14-pixel caption,
    // total is 20 + 4 + 14 = 38 and the symbol starts at (72 − 38) / 2 = 17.
    const qreal total = glyph + (m_title.isEmpty() ? 0 : 4 + captionHeight);
    const qreal top = (height() - total) / 2;
    p.drawPixmap(QPointF((width() - glyph) / 2, top), Icons::pixmap(m_icon, int(glyph), ink, devicePixelRatioF()));
    if (!m_title.isEmpty()) {
        p.setFont(caption);
        p.setPen(ink);
        p.drawText(QRectF(0, top + glyph + 4, width(), captionHeight), Qt::AlignCenter, m_title);
    }
}

#include "moc_FormUploadTile.cpp"
