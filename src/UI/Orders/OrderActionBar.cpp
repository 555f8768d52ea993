/*
 * Builds the order page's bottom bar and turns its presses into signals. The constructor lays out
 * the contact button, a stretch, the "更多" pill and then one pill per item that
 * OrderPageText::pills returns for the status. Each pill and each menu action emits itemPressed
 * with its item's kind. buildMenu fills the menu from m_status and runs again on every palette
 * change, so the icon tints follow the palette.
 */
#include "UI/Orders/OrderActionBar.h"

#include "Platform/Icons.h"
#include "UI/Look/FormStyle.h"
#include "UI/Orders/OrderPill.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// "联系买家": the conversation symbol at 22 px over the text at 12 px.
class ActionBarContact : public QAbstractButton
{
public:
    explicit ActionBarContact(QWidget *parent)
        : QAbstractButton(parent)
    {
        setText(u"联系买家"_s);
        setAccessibleName(u"联系买家"_s);
        setObjectName(u"orderContact"_s);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        FormStyle::trackKeyboardFocus();
    }

    QSize sizeHint() const override
    {
        const QFontMetricsF fm(FormStyle::font(12));
        // The width is the text's advance rounded up plus 8, but at least 64. For example, an
        // advance of 48.3 gives 49 + 8 = 57, which rises to 64.
        const int w = std::max(64, int(std::ceil(fm.horizontalAdvance(text()))) + 8);
        // The height stacks 1 px, the symbol box, a 3 px gap, the font height and 1 px, in the
        // same order paintEvent draws them.
        return QSize(w, int(std::ceil(FormStyle::symbolBox(22) + 3 + fm.height())) + 2);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor ink = FormStyle::primary(palette());
        // A disabled or pressed button draws both the symbol and the text at half opacity.
        if (!isEnabled() || isDown())
            ink.setAlphaF(0.5f);
        const qreal icon = FormStyle::symbolBox(22);
        FormStyle::symbol(p, u"bubble.left.and.bubble.right"_s, QRectF((width() - icon) / 2, 1, icon, icon), ink);
        p.setFont(FormStyle::font(12));
        p.setPen(ink);
        // The text box starts 1 + icon + 3 from the top, below the symbol, which matches the
        // layout in sizeHint.
        p.drawText(QRectF(0, 1 + icon + 3, width(), height() - icon - 4), Qt::AlignHCenter | Qt::AlignTop, text());
        // The ring appears only when FormStyle::showsFocus allows it, inset 1 px with radius 6.
        if (FormStyle::showsFocus(this))
            FormStyle::focusRing(p, QRectF(rect()).adjusted(1, 1, -1, -1), 6, palette());
    }
};

} // namespace

OrderActionBar::OrderActionBar(const QString &status, QWidget *parent)
    : QWidget(parent)
    , m_status(status)
{
    setObjectName(u"orderActionBar"_s);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 10, 16, 8);
    row->setSpacing(10);
    m_contact = new ActionBarContact(this);
    // The press is passed straight on; the bar itself does nothing else with it.
    connect(m_contact, &QAbstractButton::clicked, this, &OrderActionBar::contactPressed);
    row->addWidget(m_contact, 0, Qt::AlignVCenter);
    row->addStretch(1);

    m_more = new OrderPill(u"更多"_s, false, this);
    m_more->setObjectName(u"orderMore"_s);
    m_menu = new QMenu(this);
    m_menu->setObjectName(u"orderMoreMenu"_s);
    // Needs m_menu to exist already. It reads m_status, which the initializer list has set.
    buildMenu();
    connect(m_more, &QAbstractButton::clicked, this, [this] {
        // Opens the menu above the pill: the popup's top is moved up by the menu's hint height
        // plus 4. With a 120 px menu, it opens 124 px above the pill's top-left corner.
        m_menu->popup(m_more->mapToGlobal(QPoint(0, -m_menu->sizeHint().height() - 4)));
    });
    row->addWidget(m_more, 0, Qt::AlignVCenter);

    for (const OrderPageText::BarItem &item : OrderPageText::pills(status)) {
        auto *pill = new OrderPill(item.title, item.filled, this);
        // The kind is copied to a local so the lambda captures a value, not the loop variable.
        const auto kind = item.kind;
        connect(pill, &QAbstractButton::clicked, this, [this, kind] { Q_EMIT itemPressed(kind); });
        row->addWidget(pill, 0, Qt::AlignVCenter);
        m_pills.append(pill);
    }
}

void OrderActionBar::buildMenu()
{
    // Clearing first keeps a rebuild from adding a second set of actions.
    m_menu->clear();
    const QColor ink = FormStyle::primary(palette());
    for (const OrderPageText::BarItem &item : OrderPageText::menuItems(m_status)) {
        // Destructive items are tinted red, the others in the primary ink of the current palette.
        QAction *action = m_menu->addAction(Icons::tinted(item.icon, item.destructive ? FormStyle::red(palette()) : ink),
                                            item.title);
        const auto kind = item.kind;
        connect(action, &QAction::triggered, this, [this, kind] { Q_EMIT itemPressed(kind); });
    }
}

QStringList OrderActionBar::pillTitles() const
{
    QStringList out;
    for (const OrderPill *pill : m_pills)
        out.append(pill->text() + (pill->isFilled() ? u"*"_s : QString()));
    return out;
}

QStringList OrderActionBar::menuTitles() const
{
    QStringList out;
    for (const QAction *action : m_menu->actions())
        out.append(action->text());
    return out;
}

void OrderActionBar::setContactBusy(bool busy)
{
    // While busy, the contact button is disabled, so it cannot be pressed again until busy is
    // reset.
    m_contact->setEnabled(!busy);
}

void OrderActionBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // A bar over the page, like the platform's regular material.
    QColor material = palette().color(QPalette::Window);
    // The window colour at 96 % opacity, so the page shows faintly through the bar.
    material.setAlphaF(0.96f);
    p.fillRect(rect(), material);
    // A half-pixel line along the top edge separates the bar from the page.
    p.fillRect(QRectF(0, 0, width(), 0.5), FormStyle::primary(palette(), 0.08));
}

void OrderActionBar::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The menu icons were tinted with the old palette's colours, so they are rebuilt.
    if (event->type() == QEvent::PaletteChange)
        buildMenu();
}
