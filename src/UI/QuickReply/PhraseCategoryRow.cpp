/*
 * Draws one category row and turns mouse, key, menu and drop input into signals for the column,
 * keeping no link to the model. Name, key and custom category are fixed at construction. Count and
 * selection come through setters that repaint only when the value changes. A left press starts
 * tracking: moving past the drag distance emits dragRequested once, while a release inside the row
 * emits clicked.
 */
#include "UI/QuickReply/PhraseCategoryRow.h"

#include "UI/Look/FormStyle.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int kRowPadX = 10;
constexpr int kRowPadY = 8;
constexpr qreal kNameSize = 13.5;
constexpr qreal kCountSize = 11.5;

} // namespace

PhraseCategoryRow::PhraseCategoryRow(const QString &name, const QString &key,
                                     std::optional<QuickPhraseCategory> custom, QWidget *parent)
    : QWidget(parent)
    , m_name(name)
    , m_key(key)
    , m_custom(std::move(custom))
{
    // Accepts drops so the row can receive category payloads. Focus comes by Tab only, so a mouse
    // click doesn't take focus.
    setAcceptDrops(true);
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(name);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    FormStyle::trackKeyboardFocus();
}

void PhraseCategoryRow::setCount(int count)
{
    if (count == m_count)
        return;
    m_count = count;
    update();
}

void PhraseCategoryRow::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    update();
}

// Height is one line of the semibold name font plus 8 above and below and 2 more; a 19-pixel line
// gives 37. The 120 width is only a hint, since the row expands horizontally.
QSize PhraseCategoryRow::sizeHint() const
{
    const QFontMetrics fm(FormStyle::font(kNameSize, QFont::DemiBold));
    return QSize(120, fm.height() + 2 * kRowPadY + 2);
}

QSize PhraseCategoryRow::minimumSizeHint() const { return QSize(60, sizeHint().height()); }

void PhraseCategoryRow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPalette &pal = palette();
    const QRectF r = QRectF(rect());
    if (m_selected)
        FormStyle::fillRounded(p, r, 8, FormStyle::accent(pal, 0.14));
    if (FormStyle::showsFocus(this))
        FormStyle::focusRing(p, r.adjusted(1, 1, -1, -1), 8, pal);

    // The count is drawn first, right-aligned. Its width plus 4 is taken off the name's rect, so a
    // long name is elided before it reaches the count. Example: a 150-wide inner rect with a
    // 20-wide count leaves 126 for the name.
    const QString count = QString::number(m_count);
    const QFont countFont = FormStyle::font(kCountSize);
    const int countWidth = QFontMetrics(countFont).horizontalAdvance(count);
    const QRect inner = rect().adjusted(kRowPadX, 0, -kRowPadX, 0);
    p.setFont(countFont);
    p.setPen(FormStyle::tertiary(pal));
    p.drawText(inner, Qt::AlignRight | Qt::AlignVCenter, count);

    const QFont nameFont = FormStyle::font(kNameSize, m_selected ? QFont::DemiBold : QFont::Normal);
    const QRect nameRect = inner.adjusted(0, 0, -(countWidth + 4), 0);
    p.setFont(nameFont);
    p.setPen(m_selected ? FormStyle::accent(pal) : FormStyle::primary(pal));
    p.drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(nameFont).elidedText(m_name, Qt::ElideRight, nameRect.width()));
}

// Only the left button arms press tracking; other buttons get the default handling and start
// neither a click nor a drag.
void PhraseCategoryRow::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_pressed = true;
    m_pressPos = event->position().toPoint();
}

void PhraseCategoryRow::mouseMoveEvent(QMouseEvent *event)
{
    // Nothing happens until the pointer has moved at least startDragDistance (Manhattan length)
    // from the press. m_pressed is cleared before emitting, so one press starts at most one drag,
    // and its release is not a click.
    if (!m_pressed || (event->position().toPoint() - m_pressPos).manhattanLength() < QApplication::startDragDistance())
        return;
    m_pressed = false;
    // The column runs the drag in its own event loop and may rebuild the
    // rows meanwhile: nothing of this row is touched afterwards.
    Q_EMIT dragRequested(m_pressPos);
}

void PhraseCategoryRow::mouseReleaseEvent(QMouseEvent *event)
{
    // A click needs a press that didn't turn into a drag and a release inside the row; releasing
    // outside cancels it.
    const bool click = m_pressed && rect().contains(event->position().toPoint());
    m_pressed = false;
    if (click)
        Q_EMIT clicked();
}

// Return, Enter and Space act as a click; every other key passes to QWidget.
void PhraseCategoryRow::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        Q_EMIT clicked();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void PhraseCategoryRow::contextMenuEvent(QContextMenuEvent *event)
{
    Q_EMIT menuRequested(event->globalPos());
}

void PhraseCategoryRow::dragEnterEvent(QDragEnterEvent *event)
{
    // No highlight while a drag hovers; only plain text is considered.
    if (event->mimeData()->hasText())
        event->acceptProposedAction();
}

// Any text is accepted again on each move. The payload itself is judged only at the drop.
void PhraseCategoryRow::dragMoveEvent(QDragMoveEvent *event)
{
    if (event->mimeData()->hasText())
        event->acceptProposedAction();
}

// The receiver decides through the out-parameter. With no connected receiver, `accepted` stays
// false and the drop is ignored.
void PhraseCategoryRow::dropEvent(QDropEvent *event)
{
    bool accepted = false;
    Q_EMIT dropped(event->mimeData()->text(), &accepted);
    if (accepted)
        event->acceptProposedAction();
    else
        event->ignore();
}
