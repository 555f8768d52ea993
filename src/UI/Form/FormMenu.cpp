/*
 * Turns a label widget into a drop-down menu. FormMenu is the button that wraps the label; opening
 * it creates a FormMenuPopup, a popup frame whose scroll area stacks one widget per item:
 * FormMenuRow for actions, MenuHeader for headers, Hairline for dividers. Action rows call back
 * into FormMenu::choose with their index, which closes the popup before running the item's action.
 * The popup deletes itself on close, and its hideEvent reports back through popupHidden, so m_open
 * and the guarded m_popup pointer stay in step however the popup was dismissed.
 */
#include "UI/Form/FormMenu.h"

#include "UI/Look/FormStyle.h"
#include "Platform/PopupShadow.h"
#include "UI/Look/Hairline.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QFrame>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QtMath>

namespace {

constexpr int kRowHeight = 30;
constexpr int kPad = 6;

// One action row: check mark box, optional icon, title, hover highlight.
class FormMenuRow : public QWidget
{
public:
    // Each row holds a copy of its item and the callback to run. Mouse tracking with WA_Hover lets
    // enter and leave events drive the highlight.
    FormMenuRow(const FormMenuItem &item, std::function<void()> action, QWidget *parent)
        : QWidget(parent), m_item(item), m_action(std::move(action))
    {
        setFixedHeight(kRowHeight);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setAttribute(Qt::WA_Hover);
        setMouseTracking(true);
    }

    bool hover() const { return m_hover; }
    // Hover is set both by the pointer and by the popup's arrow keys, which clear it on every
    // other row. The early return skips a repaint when nothing changed.
    void setHover(bool hover)
    {
        if (m_hover == hover)
            return;
        m_hover = hover;
        update();
    }
    void trigger() { m_action(); }

    QSize sizeHint() const override { return QSize(100, kRowHeight); }

protected:
    void enterEvent(QEnterEvent *) override { setHover(true); }
    void leaveEvent(QEvent *) override { setHover(false); }
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        // The action runs only on a left-button release inside the row, so a press that is dragged
        // off the row does nothing.
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
            trigger();
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const QPalette pal = palette();
        if (m_hover)
            FormStyle::fillRounded(p, rect(), 6, FormStyle::accent(pal, 0.14));
        const QColor fg = m_item.destructive ? FormStyle::red(pal) : FormStyle::primary(pal);
        // Layout is an 8 pad, then a 14-wide check column kept whether or not the item is checked
        // so titles line up, an 8 gap, then an optional 16-wide icon column plus an 8 gap. For a
        // row with an icon, the title starts at x = 8 + 22 + 24 = 54.
        qreal x = 8;
        if (m_item.checked) {
            const qreal box = FormStyle::symbolBox(11);
            FormStyle::checkmark(p, QRectF(x + (14 - box) / 2 + 1, (height() - box) / 2 + 1, box - 2, box - 2),
                               FormStyle::accent(pal), 1.8);
        }
        x += 14 + 8;
        if (!m_item.icon.isEmpty()) {
            const qreal box = FormStyle::symbolBox(12.5);
            FormStyle::symbol(p, m_item.icon, QRectF(x + (16 - box) / 2, (height() - box) / 2, box, box), fg);
            x += 16 + 8;
        }
        const QFont f = FormStyle::font(13.5);
        p.setFont(f);
        p.setPen(fg);
        // The title gets what remains before an 8 right pad. It is floored at 0 so a very narrow
        // row never passes a negative width to elision.
        const qreal w = std::max<qreal>(0, width() - 8 - x);
        p.drawText(QRectF(x, 0, w, height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   QFontMetricsF(f).elidedText(m_item.title, Qt::ElideRight, w));
    }

private:
    FormMenuItem m_item;
    std::function<void()> m_action;
    bool m_hover = false;
};

class MenuHeader : public QWidget
{
public:
    MenuHeader(const QString &text, QWidget *parent) : QWidget(parent), m_text(text)
    {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // The height is 8 above the text, the 11.5 font's line height rounded up, and 3 below.
        // paintEvent draws into the same band by insetting 8 at the top and 11 in total.
        setFixedHeight(8 + qCeil(QFontMetricsF(FormStyle::font(11.5)).height()) + 3);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setFont(FormStyle::font(11.5));
        p.setPen(FormStyle::secondary(palette()));
        p.drawText(QRectF(10, 8, width() - 20, height() - 11), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   m_text);
    }

private:
    QString m_text;
};

} // namespace

// The popover window of a menu.
class FormMenuPopup : public QFrame
{
public:
    // The popup is parented to the menu as a Qt::Popup window, so Qt closes it when the user
    // clicks outside it.
    FormMenuPopup(FormMenu *menu, const QList<FormMenuItem> &items)
        : QFrame(menu, Qt::Popup | Qt::FramelessWindowHint), m_menu(menu)
    {
        setAttribute(Qt::WA_WindowPropagation);
        // Rounded corners need a translucent window; where the desktop cannot
        // show one the popover stays square.
        m_rounded = PopupShadow::supported();
        if (m_rounded)
            setAttribute(Qt::WA_TranslucentBackground);
        setFocusPolicy(Qt::StrongFocus);
        setObjectName(QStringLiteral("FormMenuPopup"));
        auto *outer = new QVBoxLayout(this);
        outer->setContentsMargins(0, 0, 0, 0);
        m_scroll = new QScrollArea(this);
        m_scroll->setFrameShape(QFrame::NoFrame);
        m_scroll->setWidgetResizable(true);
        m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_scroll->setFocusPolicy(Qt::NoFocus);
        m_scroll->viewport()->setAutoFillBackground(false);
        auto *body = new QWidget;
        body->setAutoFillBackground(false);
        auto *column = new QVBoxLayout(body);
        column->setContentsMargins(kPad, kPad, kPad, kPad);
        column->setSpacing(1);
        // SetMinAndMaxSize makes the column's size hint cover every entry; that hint is read below
        // to size the popup.
        column->setSizeConstraint(QLayout::SetMinAndMaxSize);
        for (int i = 0; i < items.size(); ++i) {
            const FormMenuItem &item = items.at(i);
            switch (item.kind) {
            case FormMenuItem::Kind::Action: {
                // Each action row captures its index in the item list, and choose looks that index
                // up in m_items. Only action rows go into m_rows, so keyboard navigation skips
                // headers and dividers.
                auto *row = new FormMenuRow(item, [this, i] { m_menu->choose(i); }, body);
                m_rows.append(row);
                column->addWidget(row);
                break;
            }
            case FormMenuItem::Kind::Header:
                column->addWidget(new MenuHeader(item.title, body));
                break;
            case FormMenuItem::Kind::Divider:
                column->addWidget(new Hairline({.color = Hairline::primary(0.1), .gap = 4}, body));
                break;
            }
        }
        m_scroll->setWidget(body);
        body->setAutoFillBackground(false); // setWidget turned it on
        outer->addWidget(m_scroll);
        // The popup is fixed to the menu width and to the content height capped at kMaxHeight. For
        // example, content 450 tall gives a height of 380 with the vertical bar always on, while
        // content 200 tall gives 200 with no bar.
        const int contentHeight = column->sizeHint().height();
        setFixedSize(qRound(menu->menuWidth()), std::min(contentHeight, FormMenu::kMaxHeight));
        m_scroll->setVerticalScrollBarPolicy(contentHeight > FormMenu::kMaxHeight ? Qt::ScrollBarAlwaysOn
                                                                                : Qt::ScrollBarAlwaysOff);
    }

protected:
    bool isRounded() const { return m_rounded; }

    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const QPalette pal = palette();
        if (m_rounded) {
            FormStyle::fillRounded(p, QRectF(rect()), FormStyle::kPopoverRadius, FormStyle::popoverBackground(pal),
                                 FormStyle::popoverBorder(pal), 1);
            return;
        }
        p.fillRect(rect(), FormStyle::popoverBackground(pal));
        p.setPen(FormStyle::popoverBorder(pal));
        p.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }

    void mousePressEvent(QMouseEvent *e) override
    {
        // A press on the menu's own label closes the popover without the
        // press opening it again.
        const QRect label(m_menu->mapToGlobal(QPoint(0, 0)), m_menu->size());
        // The label rect is in global coordinates, so it is compared with the global press
        // position. WA_NoMouseReplay only applies to this press; other presses outside the popup
        // are left to Qt's default handling.
        if (!rect().contains(e->position().toPoint()) && label.contains(e->globalPosition().toPoint()))
            setAttribute(Qt::WA_NoMouseReplay);
        QFrame::mousePressEvent(e);
    }

    void keyPressEvent(QKeyEvent *e) override
    {
        // The current row is the last one whose hover flag is set, whether the mouse or an earlier
        // arrow key set it. The value is -1 when no row is highlighted.
        int current = -1;
        for (int i = 0; i < m_rows.size(); ++i)
            if (static_cast<FormMenuRow *>(m_rows.at(i))->hover())
                current = i;
        switch (e->key()) {
        case Qt::Key_Escape:
            m_menu->setOpen(false);
            return;
        case Qt::Key_Down:
        case Qt::Key_Up: {
            if (m_rows.isEmpty())
                return;
            const int step = e->key() == Qt::Key_Down ? 1 : -1;
            // With nothing highlighted, Down starts at the first row and Up at the last. Otherwise
            // the step is clamped at either end instead of wrapping; for example, with 3 rows and
            // row 2 current, Down stays on row 2.
            const int next = current < 0 ? (step > 0 ? 0 : int(m_rows.size()) - 1)
                                         : std::clamp(current + step, 0, int(m_rows.size()) - 1);
            for (int i = 0; i < m_rows.size(); ++i)
                static_cast<FormMenuRow *>(m_rows.at(i))->setHover(i == next);
            // The kPad margin scrolls a capped popup far enough that the highlighted row shows
            // together with its padding.
            m_scroll->ensureWidgetVisible(m_rows.at(next), 0, kPad);
            return;
        }
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            // Return, Enter and Space do nothing unless a row is highlighted.
            if (current >= 0)
                static_cast<FormMenuRow *>(m_rows.at(current))->trigger();
            return;
        default:
            QFrame::keyPressEvent(e);
        }
    }

    void hideEvent(QHideEvent *e) override
    {
        QFrame::hideEvent(e);
        // This runs for every way the popup hides: Qt closing it on an outside click, Escape,
        // setOpen(false), or the destructor.
        m_menu->popupHidden();
    }

private:
    FormMenu *m_menu;
    QScrollArea *m_scroll;
    QList<QWidget *> m_rows;
    bool m_rounded = false;
};

FormMenu::FormMenu(QList<FormMenuItem> items, qreal width, std::optional<Qt::Edge> arrowEdge, QWidget *label,
               QWidget *parent)
    : QAbstractButton(parent), m_items(std::move(items)), m_width(width), m_edge(arrowEdge), m_label(label)
{
    setFocusPolicy(Qt::StrongFocus);
    if (m_label) {
        // The label is reparented into the menu and stretched over its whole rect by resizeEvent,
        // so the label's size hint becomes the menu's.
        m_label->setParent(this);
        // The whole rectangle of the label is the hit area.
        m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_label->setFocusPolicy(Qt::NoFocus);
    }
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Each click toggles the popup, and the Down key opens it too (see keyPressEvent).
    connect(this, &QAbstractButton::clicked, this, [this] { setOpen(!m_open); });
}

FormMenu::~FormMenu()
{
    if (m_popup) {
        // Closing from the destructor must not call back into this menu.
        m_open = false;
        // m_popup is a QPointer, so this only deletes a popup that still exists.
        delete m_popup.data();
    }
}

void FormMenu::setItems(QList<FormMenuItem> items)
{
    // Only the stored list changes. An open popup keeps the rows it was built with, and a
    // provider, if set, replaces this list on the next open.
    m_items = std::move(items);
}

QSize FormMenu::sizeHint() const
{
    // Without a label, the menu is a 16×16 target that the popup still anchors to.
    return m_label ? m_label->sizeHint() : QSize(16, 16);
}

void FormMenu::resizeEvent(QResizeEvent *)
{
    if (m_label)
        m_label->setGeometry(rect());
}

void FormMenu::paintEvent(QPaintEvent *)
{
    if (FormStyle::showsFocus(this)) {
        QPainter p(this);
        FormStyle::focusRing(p, rect(), 6, palette());
    }
}

void FormMenu::keyPressEvent(QKeyEvent *e)
{
    // Down opens a closed, enabled menu. Other keys, such as Space, fall through to the button
    // handling that emits clicked.
    if (e->key() == Qt::Key_Down && !m_open && isEnabled()) {
        setOpen(true);
        return;
    }
    QAbstractButton::keyPressEvent(e);
}

QPoint FormMenu::popupPosition(const QSize &size) const
{
    const QRect anchor(mapToGlobal(QPoint(0, 0)), this->size());
    constexpr int gap = 4;
    const Qt::Edge edge = m_edge.value_or(Qt::BottomEdge);
    QPoint pos;
    switch (edge) {
    case Qt::TopEdge:
        // The popup is centered horizontally on the anchor. For example, with an anchor spanning x
        // 100..199, center().x() is 149, so a popup 200 wide starts at x = 49.
        pos = QPoint(anchor.center().x() - size.width() / 2, anchor.top() - gap - size.height());
        break;
    case Qt::LeftEdge:
        pos = QPoint(anchor.left() - gap - size.width(), anchor.center().y() - size.height() / 2);
        break;
    case Qt::RightEdge:
        // QRect right() and bottom() give the last pixel inside the rect, hence the +1 before the
        // 4-pixel gap.
        pos = QPoint(anchor.right() + 1 + gap, anchor.center().y() - size.height() / 2);
        break;
    case Qt::BottomEdge:
        pos = QPoint(anchor.center().x() - size.width() / 2, anchor.bottom() + 1 + gap);
        break;
    }
    QScreen *screen = this->screen();
    if (!screen)
        return pos;
    const QRect avail = screen->availableGeometry();
    // Without a fixed edge the popover may open above when there is no room below.
    if (!m_edge && pos.y() + size.height() > avail.bottom() && anchor.top() - gap - size.height() >= avail.top())
        pos.setY(anchor.top() - gap - size.height());
    // Each coordinate is clamped so the popup stays inside the screen's available area; when the
    // popup is larger than that area, max pins it to the left or top edge. For example, with the
    // area spanning 0..1919 and a popup 300 wide, x 1800 becomes 1620.
    pos.setX(std::clamp(pos.x(), avail.left(), std::max(avail.left(), avail.right() + 1 - size.width())));
    pos.setY(std::clamp(pos.y(), avail.top(), std::max(avail.top(), avail.bottom() + 1 - size.height())));
    return pos;
}

void FormMenu::setOpen(bool open)
{
    if (open == m_open)
        return;
    if (open) {
        // When set, the provider rebuilds the item list on every open, replacing whatever setItems
        // stored.
        if (m_provider)
            m_items = m_provider();
        m_open = true;
        auto *popup = new FormMenuPopup(this, m_items);
        popup->setAttribute(Qt::WA_DeleteOnClose);
        // m_popup is a QPointer and becomes null by itself once the self-deleting popup is
        // destroyed.
        m_popup = popup;
        // The popup's size is already final here, because its constructor fixed it.
        popup->move(popupPosition(popup->size()));
        PopupShadow::attach(popup, FormStyle::kPopoverRadius);
        popup->show();
        // Focus goes to the popup so its keyPressEvent receives arrow keys, Escape and Enter.
        popup->setFocus(Qt::PopupFocusReason);
        Q_EMIT openChanged(true);
    } else {
        // m_open is cleared before close(), so popupHidden, reached from the popup's hideEvent,
        // returns early and openChanged(false) is emitted only once.
        m_open = false;
        if (m_popup)
            m_popup->close();
        m_popup = nullptr;
        Q_EMIT openChanged(false);
    }
}

void FormMenu::popupHidden()
{
    // The framework dismissed the popover (a click outside, Esc).
    if (!m_open)
        return;
    m_open = false;
    m_popup = nullptr; // it deletes itself on close
    Q_EMIT openChanged(false);
}

void FormMenu::choose(int index)
{
    // Out-of-range indexes are ignored without closing the popup.
    if (index < 0 || index >= m_items.size())
        return;
    // Keep the action: running it may rebuild or delete this menu.
    const auto run = m_items.at(index).run;
    // The popup is closed and openChanged(false) is emitted before the action runs.
    setOpen(false);
    if (run)
        run();
}

#include "moc_FormMenu.cpp"
