/*
 * A button that hosts a RailLabel child for the icon, caption and badge. It paints only what lies
 * beneath: a section tile's rounded background and the focus ring. The label is sized by its own
 * size hint, which is also the button's, and is re-centred on every resize. Because the label
 * ignores the mouse, hover and clicks reach the button.
 */
#include "UI/Shell/RailItem.h"

#include "UI/Look/FormStyle.h"
#include "UI/Shell/RailLabel.h"

#include <QEnterEvent>
#include <QPainter>

RailItem::RailItem(Section section, QWidget *parent)
    : QAbstractButton(parent)
    , m_section(section)
    , m_label(new RailLabel(section.icon(), section.title(), this))
{
    init();
    setToolTip(section.title());
    setAccessibleName(section.title());
}

RailItem::RailItem(const QString &icon, const QString &title, QWidget *parent)
    : QAbstractButton(parent)
    , m_label(new RailLabel(icon, title, this))
{
    init();
    setToolTip(title);
    setAccessibleName(title);
}

void RailItem::init()
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_Hover);
    // Gives the button a size before any layout places it.
    resize(sizeHint());
}

void RailItem::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    // Only section tiles swap to the selected symbol; plain entries keep theirs.
    if (m_section)
        m_label->setIcon(selected ? m_section->selectedIcon() : m_section->icon());
    m_label->setSelected(selected);
    update();
}

int RailItem::badge() const
{
    return m_label->badge();
}

void RailItem::setBadge(int badge)
{
    m_label->setBadge(badge);
}

QSize RailItem::sizeHint() const
{
    return m_label->sizeHint();
}

void RailItem::enterEvent(QEnterEvent *event)
{
    m_hover = true;
    update();
    QAbstractButton::enterEvent(event);
}

void RailItem::leaveEvent(QEvent *event)
{
    m_hover = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void RailItem::resizeEvent(QResizeEvent *event)
{
    QAbstractButton::resizeEvent(event);
    const QSize face = m_label->sizeHint();
    // Centred by integer halves: a 70 px wide button puts the 62 px label at x = 4.
    m_label->setGeometry((width() - face.width()) / 2, (height() - face.height()) / 2, face.width(),
                         face.height());
}

void RailItem::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPalette &pal = palette();
    // Inset by half a pixel so antialiased edges fall on pixel centres.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (m_section) {
        QColor fill;
        // Selection wins over hover and press. With none of them, fill stays invalid and nothing
        // is drawn.
        if (m_selected)
            fill = FormStyle::accent(pal, 0.16);
        else if (m_hover || isDown())
            fill = FormStyle::primary(pal, 0.06);
        if (fill.isValid())
            FormStyle::fillRounded(p, r, kRadius, fill);
    }
    if (FormStyle::showsFocus(this))
        FormStyle::focusRing(p, r, kRadius, pal);
}

#include "moc_RailItem.cpp"
