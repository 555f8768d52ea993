/*
 * Draws the status filter as capsule buttons sized from a 12-point font plus padding.
 * OrderStatusChips makes one chip per entry of OrderStatus::filters() and puts them in a
 * horizontal row inside an HScrollView. A click only emits picked with that chip's status. The
 * chosen flags change only when the owner calls setStatus, which marks each chip whose status
 * matches.
 */
#include "UI/Orders/OrderStatusChips.h"

#include "Models/Order.h"
#include "UI/Look/FormStyle.h"
#include "UI/Look/DragScroll.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr qreal kStatusChipText = 12;
constexpr qreal kStatusChipPadH = 10;
constexpr qreal kStatusChipPadV = 4;

QFont statusChipFont() { return FormStyle::font(kStatusChipText); }

} // namespace

OrderStatusChip::OrderStatusChip(const QString &label, const QString &status, QWidget *parent)
    : QAbstractButton(parent)
    , m_status(status)
{
    setText(label);
    setAccessibleName(label);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_Hover);
    FormStyle::trackKeyboardFocus();
}

void OrderStatusChip::setChosen(bool chosen)
{
    // Setting the same value again returns early and causes no repaint.
    if (chosen == m_chosen)
        return;
    m_chosen = chosen;
    update();
}

QSize OrderStatusChip::sizeHint() const
{
    const QFontMetricsF fm(statusChipFont());
    // Width and height are the text's size plus padding on both sides, rounded up: a 48.3 advance
    // gives ceil(48.3 + 20) = 69, and a font height of 16.5 gives ceil(16.5 + 8) = 25.
    return QSize(int(std::ceil(fm.horizontalAdvance(text()) + 2 * kStatusChipPadH)),
                 int(std::ceil(fm.height() + 2 * kStatusChipPadV)));
}

void OrderStatusChip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPalette &pal = palette();
    const QRectF r = QRectF(rect());
    QColor fill = m_chosen ? FormStyle::accent(pal) : FormStyle::primary(pal, 0.06);
    // Hover lightens only unchosen chips; a chosen chip keeps its accent fill under the mouse.
    if (!m_chosen && underMouse())
        fill = FormStyle::primary(pal, 0.1);
    // A radius of half the height turns the ends into semicircles.
    FormStyle::fillRounded(p, r, r.height() / 2, fill);
    // The ring is inset by 1 px so its stroke stays inside the widget's bounds.
    if (FormStyle::showsFocus(this))
        FormStyle::focusRing(p, r.adjusted(1, 1, -1, -1), r.height() / 2, pal);
    p.setFont(statusChipFont());
    p.setPen(m_chosen ? QColor(Qt::white) : FormStyle::primary(pal));
    p.drawText(r, Qt::AlignCenter | Qt::TextSingleLine, text());
}

OrderStatusChips::OrderStatusChips(QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    for (const OrderStatus::Filter &filter : OrderStatus::filters()) {
        auto *chip = new OrderStatusChip(filter.label, filter.status, row);
        // m_status is still empty here, so only a filter whose status is empty starts out chosen.
        chip->setChosen(filter.status == m_status);
        // The status is captured by value, and picked is emitted even for the chip that is already
        // chosen.
        connect(chip, &QAbstractButton::clicked, this, [this, status = filter.status] { Q_EMIT picked(status); });
        layout->addWidget(chip);
        m_chips.append(chip);
    }
    // The row takes the width of all its chips before it is handed to the strip.
    row->adjustSize();
    m_strip = new HScrollView(row, this);
    column->addWidget(m_strip);
}

void OrderStatusChips::setStatus(const QString &status)
{
    m_status = status;
    // A status that no chip has leaves every chip unchosen.
    for (OrderStatusChip *chip : std::as_const(m_chips))
        chip->setChosen(chip->status() == status);
}

OrderStatusChip *OrderStatusChips::chip(const QString &status) const
{
    // Returns the first chip with that status, or nullptr when none has it.
    for (OrderStatusChip *chip : m_chips) {
        if (chip->status() == status)
            return chip;
    }
    return nullptr;
}
