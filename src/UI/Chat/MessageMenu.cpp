/*
 * Builds a popup menu widget from a list of actions. The constructor sorts the actions by group
 * and computes each row's top and each divider's y once; rowRect, rowAt, paintEvent and sizeHint
 * all read those positions. Mouse and key input move the hover index and choose a row. Choosing
 * copies the dismiss callback and the action's callback, calls dismiss, then runs the action. The
 * static height returns the same value as sizeHint's height from the action list alone, so a
 * caller can place the menu before building it.
 */
#include "UI/Chat/MessageMenu.h"

#include "Platform/Appearance.h"
#include "Platform/Icons.h"

#include <QFontMetricsF>
#include <QGraphicsDropShadowEffect>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kIconBox = 20;
constexpr int kIconSize = 15;
constexpr int kGap = 12;
constexpr int kMinTrailing = 28;
constexpr int kRowInset = 10;
constexpr qreal kTitleSize = 14.5;

QFont menuTitleFont() { return Appearance::font(kTitleSize); }

} // namespace

MessageMenu::MessageMenu(QList<MenuAction> actions, std::function<void()> dismiss, QWidget *parent)
    : QWidget(parent)
    , m_dismiss(std::move(dismiss))
{
    // The stable sort keeps the caller's order inside each group. Making each group contiguous is
    // also what makes the dividers number exactly distinct groups minus one, as height() assumes.
    std::stable_sort(actions.begin(), actions.end(),
                     [](const MenuAction &a, const MenuAction &b) { return a.group < b.group; });
    m_actions = std::move(actions);
    int y = kPadding;
    for (int i = 0; i < m_actions.size(); ++i) {
        // With groups 0,0,1 the row tops are 6 and 44; the divider line is at 82+4 = 86 and the
        // third row's top is 91. Total height is 129+6 = 135, which matches height().
        if (i > 0 && m_actions.at(i).group != m_actions.at(i - 1).group) {
            m_dividers.append(y + kDivider / 2);
            y += kDivider;
        }
        m_rowTops.append(y);
        y += kRowHeight;
    }
    // Mouse tracking lets hover follow the pointer with no button held; strong focus lets the
    // arrow, Return and Esc keys arrive.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    auto *shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(18);
    shadow->setOffset(0, 6);
    shadow->setColor(QColor(0, 0, 0, 46));
    setGraphicsEffect(shadow);
    // The widget sizes itself from its own hint, since no layout manages it.
    resize(sizeHint());
}

qreal MessageMenu::height(const QList<MenuAction> &actions)
{
    QSet<int> groups;
    for (const MenuAction &a : actions)
        groups.insert(a.group);
    // The divider count is clamped at 0, so an empty list is 12 high: the padding alone.
    return kRowHeight * qreal(actions.size()) + kDivider * qreal(std::max<qsizetype>(groups.size() - 1, 0))
           + 2 * kPadding;
}

int MessageMenu::naturalWidth() const
{
    const QFontMetricsF fm(menuTitleFont());
    qreal widest = 0;
    for (const MenuAction &a : m_actions)
        widest = std::max(widest, fm.horizontalAdvance(a.title));
    // Padding and row inset on both sides, the icon box, the gap, the widest title and the
    // trailing space, rounded up to a whole pixel.
    return int(std::ceil(2 * kPadding + 2 * kRowInset + kIconBox + kGap + widest + kMinTrailing));
}

QSize MessageMenu::sizeHint() const { return QSize(naturalWidth(), int(height(m_actions))); }

QRect MessageMenu::rowRect(int index) const
{
    if (index < 0 || index >= m_rowTops.size())
        return {};
    // An index out of range yields an empty rectangle, which contains no point.
    return QRect(kPadding, m_rowTops.at(index), width() - 2 * kPadding, kRowHeight);
}

int MessageMenu::rowAt(QPoint p) const
{
    for (int i = 0; i < m_rowTops.size(); ++i) {
        if (rowRect(i).contains(p))
            return i;
    }
    // -1 when the point lies on the padding or on a divider gap.
    return -1;
}

void MessageMenu::choose(int index)
{
    if (index < 0 || index >= m_actions.size())
        return;
    // The menu may go away in `dismiss`: keep what runs.
    const std::function<void()> run = m_actions.at(index).run;
    // Both callbacks are copied into locals, so nothing reads the menu's members once dismiss has
    // run.
    const std::function<void()> dismiss = m_dismiss;
    if (dismiss)
        dismiss();
    if (run)
        run();
}

void MessageMenu::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    // The half-pixel inset puts the 1 px border on pixel centres so it draws crisp.
    card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    p.fillPath(card, Appearance::textBackground(this));
    p.setPen(QPen(Appearance::primary(this, 0.08), 1));
    p.drawPath(card);

    p.setPen(QPen(Appearance::separator(this), 1));
    for (const int y : std::as_const(m_dividers))
        p.drawLine(QPointF(8, y + 0.5), QPointF(width() - 8, y + 0.5));

    const QFont font = menuTitleFont();
    const QColor iconColor = Appearance::secondary(this);
    for (int i = 0; i < m_actions.size(); ++i) {
        const QRect r = rowRect(i);
        if (i == m_hover) {
            QPainterPath shape;
            shape.addRoundedRect(QRectF(r), 8, 8);
            p.fillPath(shape, Appearance::primary(this, 0.07));
        }
        const QPixmap icon = Icons::pixmap(m_actions.at(i).icon, kIconSize, iconColor, devicePixelRatioF());
        const int ix = r.left() + kRowInset + (kIconBox - kIconSize) / 2;
        // The 15 px icon is centred in the 20 px box ((20-15)/2 = 2 px in) and nudged 1 px down
        // from the row's vertical centre.
        p.drawPixmap(QPoint(ix, r.center().y() - kIconSize / 2 + 1), icon);
        p.setFont(font);
        p.setPen(Appearance::primary(this));
        const QRect text(r.left() + kRowInset + kIconBox + kGap, r.top(),
                         r.width() - 2 * kRowInset - kIconBox - kGap, r.height());
        p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, m_actions.at(i).title);
    }
}

void MessageMenu::mouseMoveEvent(QMouseEvent *event)
{
    const int row = rowAt(event->position().toPoint());
    if (row != m_hover) {
        m_hover = row;
        update();
    }
}

void MessageMenu::mousePressEvent(QMouseEvent *event)
{
    // Remembers the row under a left press; any other button stores -1, so its release can never
    // choose.
    m_pressed = event->button() == Qt::LeftButton ? rowAt(event->position().toPoint()) : -1;
    event->accept();
}

void MessageMenu::mouseReleaseEvent(QMouseEvent *event)
{
    const int row = rowAt(event->position().toPoint());
    const int pressed = m_pressed;
    m_pressed = -1;
    event->accept();
    // A row is chosen only when the left button was pressed and released over that same row;
    // dragging off the row cancels.
    if (event->button() == Qt::LeftButton && row >= 0 && row == pressed)
        choose(row);
}

void MessageMenu::leaveEvent(QEvent *)
{
    m_hover = -1;
    update();
}

void MessageMenu::keyPressEvent(QKeyEvent *event)
{
    const int count = int(m_actions.size());
    switch (event->key()) {
    case Qt::Key_Down:
        // Down wraps, and from no hover (-1) it goes to the first row. Up from -1 or from 0 goes
        // to the last row. An empty menu stays at -1.
        m_hover = count ? (m_hover + 1) % count : -1;
        update();
        return;
    case Qt::Key_Up:
        m_hover = count ? (m_hover <= 0 ? count - 1 : m_hover - 1) : -1;
        update();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // With no hovered row (-1), choose does nothing.
        choose(m_hover);
        return;
    case Qt::Key_Escape:
        if (m_dismiss)
            m_dismiss();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}
