/*
 * Makes one clickable rail tile whose face is a centered MacRailLabel carrying the icon, title and
 * badge. A tile built from a MacSection switches between the section's icon and its selected icon,
 * and paints a rounded fill when selected, hovered or pressed. A tile built from an icon and a
 * title paints no fill, only the focus ring.
 */
#include "UI/Shell/MacRailItem.h"

#include "UI/Look/MFStyle.h"
#include "UI/Shell/MacRailLabel.h"

#include <QEnterEvent>
#include <QPainter>

MacRailItem::MacRailItem(MacSection section, QWidget *parent)
    : QAbstractButton(parent)
    , m_section(section)
    , m_label(new MacRailLabel(section.icon(), section.title(), this))
{
    init();
    setToolTip(section.title());
    setAccessibleName(section.title());
}

MacRailItem::MacRailItem(const QString &icon, const QString &title, QWidget *parent)
    : QAbstractButton(parent)
    , m_label(new MacRailLabel(icon, title, this))
{
    init();
    setToolTip(title);
    setAccessibleName(title);
}

void MacRailItem::init()
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_Hover);
    // Sized to the label at once, so the tile has the right size before any layout resizes it.
    resize(sizeHint());
}

void MacRailItem::setSelected(bool selected)
{
    // Returns early when nothing changes, which avoids a repaint.
    if (m_selected == selected)
        return;
    m_selected = selected;
    // Only tiles built from a section change their icon.
    if (m_section)
        m_label->setIcon(selected ? m_section->selectedIcon() : m_section->icon());
    m_label->setSelected(selected);
    update();
}

int MacRailItem::badge() const
{
    return m_label->badge();
}

void MacRailItem::setBadge(int badge)
{
    m_label->setBadge(badge);
}

QSize MacRailItem::sizeHint() const
{
    return m_label->sizeHint();
}

void MacRailItem::enterEvent(QEnterEvent *event)
{
    m_hover = true;
    update();
    QAbstractButton::enterEvent(event);
}

void MacRailItem::leaveEvent(QEvent *event)
{
    m_hover = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void MacRailItem::resizeEvent(QResizeEvent *event)
{
    QAbstractButton::resizeEvent(event);
    const QSize face = m_label->sizeHint();
    // Centers the label at its preferred size: for example, a 60x50 face in a 70x50 tile sits at x
    // 5, y 0.
    m_label->setGeometry((width() - face.width()) / 2, (height() - face.height()) / 2, face.width(),
                         face.height());
}

void MacRailItem::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPalette &pal = palette();
    // Inset by half a pixel so the antialiased edges fall on pixel centres.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (m_section) {
        QColor fill;
        if (m_selected)
            fill = MFStyle::accent(pal, 0.16);
        else if (m_hover || isDown())
            fill = MFStyle::primary(pal, 0.06);
        if (fill.isValid())
            MFStyle::fillRounded(p, r, kRadius, fill);
    }
    if (MFStyle::showsFocus(this))
        MFStyle::focusRing(p, r, kRadius, pal);
}

#include "moc_MacRailItem.cpp"
