/*
 * Builds the whole order card in its constructor, from top to bottom: the item row, the price
 * line, a hairline, the clickable order-number row and the detail rows. Labels that must take the
 * secondary colour are collected in m_secondary. applyColours recolours them, the number label and
 * the chevron at the end of construction, on every expansion change and on palette changes. A
 * click on the number row calls toggle, then setExpanded, which shows or hides m_details. The text
 * accessors read the built labels and the stored m_rows.
 */
#include "UI/Orders/OrderItemCard.h"

#include "Core/MediaURL.h"
#include "Features/Orders/OrderPageText.h"
#include "Platform/Icons.h"
#include "UI/Look/CachedImage.h"
#include "UI/Look/Hairline.h"
#include "UI/Look/FormStyle.h"
#include "UI/Orders/OrderNumberLabel.h"
#include "UI/Orders/OrderPageParts.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// The side of the square thumbnail, in pixels.
constexpr int kItemThumb = 84;

// The order number row: the whole rectangle takes a click.
class ItemCardNumberRow : public QWidget
{
public:
    ItemCardNumberRow(std::function<void()> onClick, QWidget *parent)
        : QWidget(parent)
        , m_onClick(std::move(onClick))
    {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    // Acts only when the left button is released inside the row, so a press dragged out before
    // release does nothing.
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_onClick();
        // The base handler still runs, whether or not the callback fired.
        QWidget::mouseReleaseEvent(event);
    }

private:
    std::function<void()> m_onClick;
};

// A detail row: the label in a 72 px column, the value (or "-") at the
// trailing end, selectable, and "复制" for a copyable value.
QWidget *itemCardDetailRow(const OrderDetailText::Field &field, QList<QLabel *> &secondary, QWidget *parent)
{
    auto *row = new QWidget(parent);
    row->setObjectName(u"orderDetailRow"_s);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    QLabel *label = OrderPageParts::label(field.label, 15, row);
    // The fixed width keeps every value starting at the same column, whatever the label's length.
    label->setFixedWidth(72);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Only the label goes into the caller's list, so applyColours recolours the label but leaves
    // the value in its default colour.
    secondary.append(label);
    layout->addWidget(label, 0, Qt::AlignTop);
    QLabel *value = OrderPageParts::label(field.shown(), 15, row);
    value->setObjectName(u"orderDetailValue"_s);
    value->setWordWrap(true);
    value->setAlignment(Qt::AlignRight | Qt::AlignTop);
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // A stretch of 1 gives the value all the remaining width, where it wraps and sits
    // right-aligned.
    layout->addWidget(value, 1);
    // The copy button copies field.value, the raw value, rather than the shown text.
    if (field.copyable()) {
        layout->addWidget(OrderPageParts::shortDivider(row), 0, Qt::AlignVCenter);
        layout->addWidget(OrderPageParts::copyButton(field.value, u"已复制"_s, row), 0, Qt::AlignTop);
    }
    return row;
}

} // namespace

OrderItemCard::OrderItemCard(const Order &order, const QString &merchant, bool expanded, QWidget *parent)
    : OrderPageCard(parent)
    , m_expanded(expanded)
{
    setObjectName(u"orderItemCard"_s);
    QVBoxLayout *col = column();
    col->setSpacing(0);

    // The item.
    auto *item = new QHBoxLayout;
    item->setSpacing(12);
    // An empty image path gives an empty URL, so CachedImage is left with only its grey
    // placeholder.
    auto *thumb = new CachedImage(order.itemImage.isEmpty() ? QString() : productImageURL(order.itemImage),
                                  CachedImage::ContentMode::Fill, 300, CachedImage::grayPlaceholder(0.12), this);
    thumb->setObjectName(u"orderItemThumb"_s);
    thumb->setCornerRadius(12);
    thumb->setFixedSize(kItemThumb, kItemThumb);
    item->addWidget(thumb, 0, Qt::AlignTop);
    auto *middle = new QVBoxLayout;
    middle->setSpacing(8);
    m_title = OrderPageParts::label(OrderPageText::itemTitle(order), 16, this, QFont::Medium);
    m_title->setObjectName(u"orderItemTitle"_s);
    m_title->setWordWrap(true);
    // Caps the title at three lines plus 2 px. For example, a line spacing of 22 gives 68 px, and
    // wrapped text beyond that is clipped.
    m_title->setMaximumHeight(QFontMetrics(m_title->font()).lineSpacing() * 3 + 2);
    m_title->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    middle->addWidget(m_title);
    auto *tags = new QHBoxLayout;
    tags->setSpacing(6);
    // A tag is added only for a non-empty SKU or a bargain. With neither, the tags row holds just
    // its stretch.
    if (!order.skuInfo.isEmpty())
        m_tags.append(OrderPageParts::outlineTag(order.skuInfo, this));
    if (order.isBargain)
        m_tags.append(OrderPageParts::outlineTag(u"小刀"_s, this));
    for (QLabel *tag : std::as_const(m_tags))
        tags->addWidget(tag);
    tags->addStretch(1);
    middle->addLayout(tags);
    middle->addStretch(1);
    item->addLayout(middle, 1);
    item->addSpacing(6);
    auto *right = new QVBoxLayout;
    right->setSpacing(4);
    m_price = OrderPageParts::label(u"¥"_s + order.amount, 15, this, QFont::DemiBold);
    m_price->setObjectName(u"orderItemPrice"_s);
    m_price->setAlignment(Qt::AlignRight);
    right->addWidget(m_price, 0, Qt::AlignRight);
    // No label is made when the quantity text is empty. m_quantity then stays null, and
    // quantityText() returns an empty string.
    const QString quantity = OrderPageText::quantityText(order);
    if (!quantity.isEmpty()) {
        m_quantity = OrderPageParts::label(quantity, 13, this);
        m_quantity->setAlignment(Qt::AlignRight);
        m_secondary.append(m_quantity);
        right->addWidget(m_quantity, 0, Qt::AlignRight);
    }
    right->addStretch(1);
    item->addLayout(right);
    col->addLayout(item);
    col->addSpacing(14);

    // The price line.
    auto *priceLine = new QHBoxLayout;
    priceLine->setSpacing(6);
    priceLine->addWidget(OrderPageParts::label(u"成交价"_s, 16, this, QFont::Medium), 0, Qt::AlignBaseline);
    // Only while the trade still holds the money.
    if (OrderPageText::moneyHeld(order.status)) {
        // When the money is not held this label is never made, so heldNote() returns null.
        m_heldNote = OrderPageParts::label(u"（在支付宝担保账户中）"_s, 13, this);
        m_heldNote->setObjectName(u"orderHeldNote"_s);
        m_secondary.append(m_heldNote);
        priceLine->addWidget(m_heldNote, 0, Qt::AlignBaseline);
    }
    priceLine->addStretch(1);
    priceLine->addSpacing(8);
    // The same amount as in the item row, pushed to the trailing edge by the stretch before it.
    priceLine->addWidget(OrderPageParts::label(u"¥"_s + order.amount, 16, this, QFont::DemiBold), 0,
                         Qt::AlignBaseline);
    col->addLayout(priceLine);
    col->addSpacing(10);
    col->addWidget(new Hairline(Qt::Horizontal, this));
    col->addSpacing(10);

    // The order number.
    m_numberRow = new ItemCardNumberRow([this] { toggle(); }, this);
    m_numberRow->setObjectName(u"orderNumberRow"_s);
    auto *number = new QHBoxLayout(m_numberRow);
    number->setContentsMargins(0, 0, 0, 0);
    number->setSpacing(6);
    number->addWidget(OrderPageParts::label(u"订单编号"_s, 15, m_numberRow, QFont::Medium));
    // Left empty here. Its pixmap comes from applyColours, which swaps between up and down with
    // the expansion state.
    m_chevron = new QLabel(m_numberRow);
    m_chevron->setFixedSize(12, 12);
    number->addWidget(m_chevron);
    number->addStretch(1);
    number->addSpacing(8);
    m_number = new OrderNumberLabel(order.orderId, m_numberRow);
    number->addWidget(m_number);
    number->addWidget(OrderPageParts::shortDivider(m_numberRow));
    m_numberCopy = OrderPageParts::copyButton(order.orderId, u"订单号已复制"_s, m_numberRow);
    number->addWidget(m_numberCopy);
    col->addWidget(m_numberRow);

    // The details.
    m_details = new QWidget(this);
    m_details->setObjectName(u"orderDetails"_s);
    auto *details = new QVBoxLayout(m_details);
    details->setContentsMargins(0, 14, 0, 0);
    details->setSpacing(12);
    // The fields are kept so detailTexts can report them without walking the row widgets.
    m_rows = OrderPageText::detailRows(order, merchant);
    for (const OrderDetailText::Field &field : std::as_const(m_rows))
        details->addWidget(itemCardDetailRow(field, m_secondary, m_details));
    // The starting visibility comes from the argument, and no expandedChanged signal is emitted
    // for it.
    m_details->setVisible(m_expanded);
    col->addWidget(m_details);
    // Must come last: applyColours dereferences m_number and m_chevron and walks every secondary
    // label created above.
    applyColours();
}

void OrderItemCard::setExpanded(bool expanded)
{
    // Repeating the current state changes nothing and emits no signal.
    if (expanded == m_expanded)
        return;
    m_expanded = expanded;
    m_details->setVisible(expanded);
    // Called again so the chevron flips before listeners hear of the change.
    applyColours();
    Q_EMIT expandedChanged(expanded);
}

QStringList OrderItemCard::tagTexts() const
{
    QStringList out;
    for (const QLabel *tag : m_tags)
        out.append(tag->text());
    return out;
}

QString OrderItemCard::priceText() const { return m_price->text(); }

// m_quantity exists only when a quantity text was shown, so it is checked for null first.
QString OrderItemCard::quantityText() const { return m_quantity ? m_quantity->text() : QString(); }

QStringList OrderItemCard::detailTexts() const
{
    QStringList out;
    for (const OrderDetailText::Field &field : m_rows)
        out.append(field.label + u"="_s + field.shown() + (field.copyable() ? u"+copy"_s : QString()));
    return out;
}

void OrderItemCard::applyColours()
{
    const QPalette &pal = palette();
    for (QLabel *label : std::as_const(m_secondary))
        FormStyle::setTextColor(label, FormStyle::secondary(pal));
    m_number->setColor(FormStyle::secondary(pal));
    m_chevron->setPixmap(Icons::pixmap(m_expanded ? u"chevron.up"_s : u"chevron.down"_s, 11,
                                       FormStyle::tertiary(pal), devicePixelRatioF()));
}

void OrderItemCard::changeEvent(QEvent *event)
{
    // The base runs first. A palette change then recolours the explicitly coloured labels and
    // chevron, which would otherwise keep the old colours.
    OrderPageCard::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColours();
}
