/*
 * Provides an emoji picker: a fixed-height scroll area with one painted grid of the current
 * group's emoji, above a bar of group tabs and a delete button. A tab click calls `setGroup`,
 * which swaps the grid's list, scrolls to the top and marks that tab current. Clicks and keys on
 * the grid reach the panel's pick callback through the grid's `pick`; the delete button calls the
 * delete callback. The groups are built once, from strings that `chars` splits into single emoji.
 */
#include "UI/Chat/EmojiPanel.h"

#include "Features/Chat/MessageBubble.h"
#include "UI/Look/FormStyle.h"
#include "Platform/Appearance.h"
#include "Platform/Icons.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr int kPad = 8;         // grid padding left, right and top
constexpr int kColumnGap = 8;   // between columns
constexpr int kRowGap = 6;      // between rows
constexpr int kCellHeight = 40;
constexpr qreal kEmojiSize = 28;

// The colour emoji font first: the interface font has outline glyphs for
// some emoji that would otherwise win.
QFont emojiFont()
{
    QFont f = Appearance::font(kEmojiSize);
    // The emoji family goes ahead of the existing families, so it is tried first for each glyph.
    f.setFamilies(QStringList{MessageBubble::kEmojiFamily} + f.families());
    return f;
}

} // namespace

// The grid of one group's emoji, painted; one focusable widget rather than
// eighty-five buttons, so Tab leaves it in one step.
class EmojiGrid : public QWidget
{
public:
    // When empty, clicks and keys on the grid choose nothing.
    std::function<void(const QString &)> pick;

    explicit EmojiGrid(QWidget *parent)
        : QWidget(parent)
    {
        setFocusPolicy(Qt::StrongFocus);
        setMouseTracking(true);
        setAttribute(Qt::WA_Hover);
    }

    void setEmoji(const QStringList &emoji)
    {
        m_emoji = emoji;
        // The old current and hover indices belong to the previous list, so they are reset.
        m_current = 0;
        m_hover = -1;
        // The size hint depends on the emoji count, so the grid is resized and the scroll area's
        // range follows.
        updateGeometry();
        adjustSize();
        update();
    }
    const QStringList &emoji() const { return m_emoji; }

    // Rounds up: 17 emoji in rows of 8 would take 3 rows.
    int rows() const { return int((m_emoji.size() + EmojiPanel::kColumns - 1) / EmojiPanel::kColumns); }
    qreal cellWidth() const
    {
        // The columns share the width left after padding and gaps equally, each at least 10 px
        // wide.
        return std::max<qreal>(10, (width() - 2 * kPad - (EmojiPanel::kColumns - 1) * kColumnGap)
                                       / qreal(EmojiPanel::kColumns));
    }
    QRect cellRect(int i) const
    {
        const int row = i / EmojiPanel::kColumns;
        const int col = i % EmojiPanel::kColumns;
        const qreal w = cellWidth();
        return QRectF(kPad + col * (w + kColumnGap), kPad + row * (kCellHeight + kRowGap), w, kCellHeight)
            .toAlignedRect();
    }
    int cellAt(QPoint p) const
    {
        // Linear scan; a point in a gap or padding gives -1.
        for (int i = 0; i < m_emoji.size(); ++i) {
            if (cellRect(i).contains(p))
                return i;
        }
        return -1;
    }

    QSize sizeHint() const override
    {
        // An empty list gives rows() = 0, so the height is just the two paddings, 16 px.
        const int h = kPad + rows() * kCellHeight + std::max(0, rows() - 1) * kRowGap + kPad;
        return {EmojiPanel::kWidth, h};
    }
    bool hasHeightForWidth() const override { return true; }
    // The height depends only on the emoji count, never on the width.
    int heightForWidth(int) const override { return sizeHint().height(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setFont(emojiFont());
        p.setPen(Appearance::primary(this));
        for (int i = 0; i < m_emoji.size(); ++i) {
            const QRect r = cellRect(i);
            // Hover gets the stronger tint; the keyboard's cell is tinted only while the grid has
            // focus.
            if (i == m_hover || (i == m_current && hasFocus())) {
                QPainterPath shape;
                shape.addRoundedRect(QRectF(r).adjusted(1, 1, -1, -1), 8, 8);
                p.fillPath(shape, Appearance::primary(this, i == m_hover ? 0.08 : 0.05));
            }
            p.drawText(r, Qt::AlignCenter, m_emoji.at(i));
        }
        // The bounds check keeps an empty grid from drawing a ring.
        if (hasFocus() && FormStyle::showsFocus(this) && m_current < m_emoji.size())
            FormStyle::focusRing(p, QRectF(cellRect(m_current)).adjusted(1, 1, -1, -1), 8, palette());
    }
    void mouseMoveEvent(QMouseEvent *e) override
    {
        const int hit = cellAt(e->position().toPoint());
        if (hit != m_hover) {
            m_hover = hit;
            update();
        }
    }
    void leaveEvent(QEvent *) override
    {
        m_hover = -1;
        update();
    }
    void mousePressEvent(QMouseEvent *e) override { m_pressed = cellAt(e->position().toPoint()); }
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        const int hit = cellAt(e->position().toPoint());
        // Picks only when the left button is pressed and released on the same cell, so a drag
        // between cells chooses nothing.
        if (e->button() == Qt::LeftButton && hit >= 0 && hit == m_pressed && pick)
            pick(m_emoji.at(hit));
        m_pressed = -1;
    }
    void keyPressEvent(QKeyEvent *e) override
    {
        // With no emoji, every key goes to the base class.
        if (m_emoji.isEmpty())
            return QWidget::keyPressEvent(e);
        int next = m_current;
        switch (e->key()) {
        case Qt::Key_Left: next = m_current - 1; break;
        case Qt::Key_Right: next = m_current + 1; break;
        case Qt::Key_Up: next = m_current - EmojiPanel::kColumns; break;
        case Qt::Key_Down: next = m_current + EmojiPanel::kColumns; break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            if (pick)
                pick(m_emoji.at(m_current));
            // Choosing leaves the current cell where it is.
            return;
        default:
            return QWidget::keyPressEvent(e);
        }
        // Moves past either end are ignored. Left and Right step through the flat index, so they
        // cross row ends; Up on the top row stays put.
        if (next >= 0 && next < m_emoji.size()) {
            m_current = next;
            // The grid's parent is the scroll area's viewport, whose parent is the `QScrollArea`;
            // the margin of one cell height keeps the neighbouring row partly in view.
            if (auto *area = qobject_cast<QScrollArea *>(parentWidget() ? parentWidget()->parentWidget() : nullptr))
                area->ensureVisible(cellRect(m_current).center().x(), cellRect(m_current).center().y(), 0,
                                    kCellHeight);
            update();
        }
    }
    void focusInEvent(QFocusEvent *e) override
    {
        // Repaints so the current cell's tint and focus ring appear or vanish with focus.
        update();
        QWidget::focusInEvent(e);
    }
    void focusOutEvent(QFocusEvent *e) override
    {
        update();
        QWidget::focusOutEvent(e);
    }

private:
    QStringList m_emoji;
    int m_current = 0;
    int m_hover = -1;
    int m_pressed = -1;
};

namespace {

// A tab or the delete key of the bar: a symbol centred in a rounded box,
// grey at 20 % behind the current tab.
class EmojiBarButton : public QAbstractButton
{
public:
    EmojiBarButton(const QString &symbol, QSize size, QWidget *parent)
        : QAbstractButton(parent)
        , m_symbol(symbol)
        , m_size(size)
    {
        setFixedSize(size);
        // Tab focus only: clicking a tab does not take focus away from the grid.
        setFocusPolicy(Qt::TabFocus);
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
    }
    void setCurrent(bool current)
    {
        m_current = current;
        update();
    }
    QSize sizeHint() const override { return m_size; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 8, 8);
        if (m_current)
            p.fillPath(shape, QColor(142, 142, 147, 51));
        else if (underMouse())
            p.fillPath(shape, Appearance::primary(this, 0.05));
        const QColor tint = Appearance::primary(this, 0.8);
        const int side = 17;
        const QPixmap icon = Icons::pixmap(m_symbol, side, tint, devicePixelRatioF());
        // The 17 px icon is centred in the button.
        p.drawPixmap(QPoint((width() - side) / 2, (height() - side) / 2), icon);
        if (hasFocus() && FormStyle::showsFocus(this))
            FormStyle::focusRing(p, QRectF(rect()).adjusted(1, 1, -1, -1), 8, palette());
    }

private:
    QString m_symbol;
    QSize m_size;
    bool m_current = false;
};

} // namespace

EmojiPanel::EmojiPanel(std::function<void(const QString &)> onPick, std::function<void()> onDelete, QWidget *parent)
    : QWidget(parent)
    , m_onPick(std::move(onPick))
    , m_onDelete(std::move(onDelete))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The grid scrolls inside this fixed height.
    m_scroll->setFixedHeight(kGridHeight);
    // Without background fills, the panel's own background shows through both layers.
    m_scroll->viewport()->setAutoFillBackground(false);
    m_grid = new EmojiGrid(m_scroll);
    m_grid->setAutoFillBackground(false);
    m_grid->pick = [this](const QString &emoji) {
        if (m_onPick)
            m_onPick(emoji);
    };
    m_scroll->setWidget(m_grid);
    column->addWidget(m_scroll);

    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(12, 6, 12, 6);
    bar->setSpacing(0);
    const QList<Group> &all = groups();
    for (int i = 0; i < all.size(); ++i) {
        auto *tab = new EmojiBarButton(all.at(i).icon, QSize(44, 34), this);
        // Tab names are numbered from 1.
        tab->setAccessibleName(u"表情分组 %1"_s.arg(i + 1));
        connect(tab, &QAbstractButton::clicked, this, [this, i] { setGroup(i); });
        bar->addWidget(tab);
        m_tabs.append(tab);
    }
    // The stretch pushes the delete button to the bar's right end.
    bar->addStretch(1);
    auto *del = new EmojiBarButton(u"delete.left"_s, QSize(48, 34), this);
    del->setAccessibleName(u"删除"_s);
    connect(del, &QAbstractButton::clicked, this, [this] {
        if (m_onDelete)
            m_onDelete();
    });
    bar->addWidget(del);
    m_delete = del;
    column->addLayout(bar);

    // Focusing the panel focuses the grid.
    setFocusProxy(m_grid);
    // Called after the tabs exist, so `refreshTabs` can mark the first one current.
    setGroup(0);
}

const QList<EmojiPanel::Group> &EmojiPanel::groups()
{
    // Built on the first call and shared afterwards.
    static const QList<Group> list = {
        {u"face.smiling"_s,
         chars(u"😀😃😄😁😆😅😂🤣😊😇🙂🙃😉😌😍🥰😘😗😙😚😋😛😝😜🤪🤨🧐🤓😎🥳😏😒😞😔😟😕🙁😣😖😫😩🥺😢😭😤😠😡🤬🤯😳🥵🥶😱😨😰😥😓🤗🤔🤭🤫🤥😶😐😑😬🙄😯😦😧😮😲🥱😴🤤😪😵🤐🥴🤢🤮🤧😷🤒🤕"_s)},
        {u"hand.thumbsup"_s, chars(u"👍👎👌🤌✌️🤞🤟🤘🤙👈👉👆👇☝️👋🤚🖐✋🖖👏🙌🤝🙏💪🫡🫶🤲👐✍️💅"_s)},
        {u"heart"_s, chars(u"❤️🧡💛💚💙💜🖤🤍🤎💔❣️💕💞💓💗💖💘💝💯💢💥💫💦💨🔥✨⭐️🌟🎉🎊🎁🏆🥇"_s)},
        {u"leaf"_s,
         chars(u"🐶🐱🐭🐹🐰🦊🐻🐼🐨🐯🦁🐮🐷🐸🐵🙈🙉🙊🐔🐧🐦🐤🦄🐝🦋🌸🌹🌻🌈☀️🌙⭐️❄️🍎🍊🍉🍓🍒🍑🍔🍟🍕🍜🍣🍰🍺☕️"_s)},
        {u"shippingbox"_s, chars(u"📦🚚🛵🚗✈️📱💻⌚️📷🎧🎮💰💴💵💳🧾📝📌📎✅❌⭕️❗️❓⚠️🚫🔔🔒🔑🛒🏷️📈📉"_s)},
    };
    return list;
}

QStringList EmojiPanel::chars(const QString &text)
{
    QStringList out;
    for (const char32_t scalar : QStringView(text).toUcs4()) {
        const QString piece = QString::fromUcs4(&scalar, 1);
        // A variation selector (U+FE0F) or zero-width joiner (U+200D) is appended to the previous
        // entry rather than given its own cell; "✌️" (U+270C U+FE0F) stays one entry. One at the
        // very start gets its own entry.
        if ((scalar == 0xFE0F || scalar == 0x200D) && !out.isEmpty())
            out.last().append(piece);
        else
            out.append(piece);
    }
    return out;
}

void EmojiPanel::setGroup(int index)
{
    // Out-of-range indices are ignored and leave the current group unchanged.
    if (index < 0 || index >= groups().size())
        return;
    m_group = index;
    m_grid->setEmoji(groups().at(index).emoji);
    // A new group always starts at the top of the list.
    m_scroll->verticalScrollBar()->setValue(0);
    refreshTabs();
}

void EmojiPanel::refreshTabs()
{
    for (int i = 0; i < m_tabs.size(); ++i)
        static_cast<EmojiBarButton *>(m_tabs.at(i))->setCurrent(i == m_group);
}

QRect EmojiPanel::cellRect(int index) const
{
    const QRect r = m_grid->cellRect(index);
    // Maps the grid cell's top-left into the panel's coordinates.
    return QRect(m_grid->mapTo(this, r.topLeft()), r.size());
}

QWidget *EmojiPanel::grid() const { return m_grid; }

QSize EmojiPanel::sizeHint() const
{
    // Grid height plus the bar: 6 px margin above and below a 34 px button.
    return {kWidth, kGridHeight + 6 + 34 + 6};
}

void EmojiPanel::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange)
        update();
    QWidget::changeEvent(event);
}
