/*
 * Builds a read-only row for one customer order out of stacked lines: the title with the amount,
 * then the status tag with the order time, then, only when cards are given, a key icon followed by
 * one coloured badge per badge item. The row ignores the mouse so its container handles clicks.
 * setPreferredWidth lets a container widen the row, and the height then comes from the layout's
 * height for that width.
 */
#include "UI/Orders/CustomerOrderRow.h"

#include "Features/Orders/OrderDetailText.h"
#include "Models/Order.h"
#include "Platform/Icons.h"
#include "UI/Look/FormStyle.h"
#include "UI/Look/Tag.h"
#include "UI/Orders/OrderPaneParts.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

CustomerOrderRow::CustomerOrderRow(const CustomerOrder &order, const QList<CardStatusItem> &cards, QWidget *parent)
    : QWidget(parent)
    , m_order(order)
{
    // Mouse events pass through to the widget underneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(5);

    auto *first = new QHBoxLayout;
    first->setSpacing(6);
    QLabel *title = OrderPaneParts::text(order.itemTitle, 13.5, this, QFont::Medium);
    title->setWordWrap(true);
    title->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Caps the wrapped title at two lines plus 2 pixels.
    title->setMaximumHeight(QFontMetrics(title->font()).lineSpacing() * 2 + 2);
    first->addWidget(title, 1);
    first->addSpacing(6);
    first->addWidget(OrderPaneParts::text(OrderDetailText::money(order.amount), 13.5, this, QFont::Bold), 0,
                     Qt::AlignTop);
    column->addLayout(first);

    auto *second = new QHBoxLayout;
    second->setSpacing(8);
    const OrderStatus::Meta meta = OrderStatus::meta(order.status);
    second->addWidget(new Tag(meta.label, meta.color, this));
    QLabel *time = OrderPaneParts::text(order.placedAt, 11.5, this);
    FormStyle::setTextColor(time, FormStyle::secondary(palette()));
    second->addWidget(time);
    second->addStretch(1);
    column->addLayout(second);

    if (!cards.isEmpty()) {
        auto *third = new QHBoxLayout;
        third->setSpacing(6);
        auto *key = new QLabel(this);
        key->setPixmap(Icons::pixmap(u"key.fill"_s, 10, FormStyle::secondary(palette()), devicePixelRatioF()));
        third->addWidget(key);
        for (const CardStatusItem &item : OrderDetailText::badgeItems(cards)) {
            QLabel *badge = OrderPaneParts::text(OrderDetailText::badgeText(item), 11, this, QFont::Medium);
            FormStyle::setTextColor(badge, OrderDetailText::cardStatusColor(item.status));
            // Badges are kept in build order so badgeTexts can report their texts.
            m_badges.append(badge);
            third->addWidget(badge);
        }
        third->addStretch(1);
        column->addLayout(third);
    }
}

void CustomerOrderRow::setPreferredWidth(int width)
{
    m_preferredWidth = width;
    updateGeometry();
}

QSize CustomerOrderRow::sizeHint() const
{
    QSize size = QWidget::sizeHint();
    // Only a wider preferred width changes the hint: with a natural width of 300 and a preferred
    // width of 400, the hint becomes 400 wide and its height is the layout's height for 400, which
    // changes as the title rewraps; a preferred width at or below 300 leaves the hint unchanged.
    if (m_preferredWidth > size.width()) {
        size.setWidth(m_preferredWidth);
        if (layout() && layout()->hasHeightForWidth())
            size.setHeight(layout()->heightForWidth(m_preferredWidth));
    }
    return size;
}

QStringList CustomerOrderRow::badgeTexts() const
{
    QStringList out;
    for (const QLabel *badge : m_badges)
        out.append(badge->text());
    return out;
}
