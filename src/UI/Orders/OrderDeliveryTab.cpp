/*
 * Builds the delivery tab of the order pane as stacked OrderSection widgets. The "发货" section
 * shows one of three things: the method grid with the delivered content (monospaced, in a tinted
 * box, with a copy button), the method grid alone, or "暂无发货记录". A "卡密状态" section follows only
 * while card states load or when some exist. It lists each code with a copy button, a status tag
 * and an optional time line, and it records the tags and time lines for the accessors. Nothing is
 * updated after construction; new data needs a new tab.
 */
#include "UI/Orders/OrderDeliveryTab.h"

#include "Features/Orders/OrderDetailText.h"
#include "UI/Look/FormStyle.h"
#include "UI/Look/Spinner.h"
#include "UI/Look/Tag.h"
#include "UI/Orders/OrderPaneParts.h"
#include "UI/Orders/OrderIconButton.h"
#include "UI/Orders/OrderSection.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The rounded, faintly tinted box around the delivered content.
class ContentBox : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The box is the primary colour at 5% opacity, read from the current palette at each
        // paint.
        FormStyle::fillRounded(p, QRectF(rect()), 9, FormStyle::primary(palette(), 0.05));
    }
};

// The secondary colour is taken from the parent's palette once, when the label is made.
QLabel *secondary(const QString &text, qreal size, QWidget *parent)
{
    QLabel *label = OrderPaneParts::text(text, size, parent);
    FormStyle::setTextColor(label, FormStyle::secondary(parent->palette()));
    return label;
}

} // namespace

OrderDeliveryTab::OrderDeliveryTab(const Order &order, const QList<CardStatusItem> &cards, bool cardsLoading,
                                   QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"orderDeliveryTab"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The delivery section's second argument is true only when no card section follows it.
    const bool cardSection = cardsLoading || !cards.isEmpty();
    auto *delivery = new OrderSection(u"发货"_s, !cardSection, this);
    // An empty method gives an empty value, and deliveryLabel is not called for it.
    const QList<OrderDetailText::Field> method = {
        {u"发货方式"_s, order.deliveryMethod.isEmpty() ? QString() : OrderDetailText::deliveryLabel(order.deliveryMethod),
         false}};
    // Content takes precedence: the method grid is shown above it even when the method is empty,
    // with an empty value.
    if (!order.deliveryContent.isEmpty()) {
        delivery->add(OrderPaneParts::grid(method, delivery));
        auto *block = new QWidget(delivery);
        auto *blockColumn = new QVBoxLayout(block);
        blockColumn->setContentsMargins(0, 0, 0, 0);
        blockColumn->setSpacing(6);
        auto *head = new QHBoxLayout;
        head->setSpacing(6);
        head->addWidget(secondary(u"发货内容"_s, 13, block));
        head->addStretch(1);
        head->addWidget(OrderPaneParts::copyButton(order.deliveryContent, block));
        blockColumn->addLayout(head);
        auto *box = new ContentBox(block);
        auto *boxLayout = new QVBoxLayout(box);
        boxLayout->setContentsMargins(12, 12, 12, 12);
        m_content = OrderPaneParts::text(order.deliveryContent, 12.5, box);
        m_content->setObjectName(u"deliveryContent"_s);
        m_content->setFont(FormStyle::monoFont(12.5));
        m_content->setWordWrap(true);
        m_content->setTextInteractionFlags(Qt::TextSelectableByMouse);
        boxLayout->addWidget(m_content);
        blockColumn->addWidget(box);
        delivery->add(block);
    } else if (!order.deliveryMethod.isEmpty()) {
        delivery->add(OrderPaneParts::grid(method, delivery));
    } else {
        QLabel *none = OrderPaneParts::text(u"暂无发货记录"_s, 13, delivery);
        none->setObjectName(u"noDelivery"_s);
        FormStyle::setTextColor(none, FormStyle::tertiary(palette()));
        delivery->add(none);
    }
    m_sections.append(delivery);

    if (cardSection) {
        auto *states = new OrderSection(u"卡密状态"_s, true, this);
        // The "查询中…" row appears only while loading with no cards yet. A reload that already has
        // cards shows those cards without the row.
        if (cardsLoading && cards.isEmpty()) {
            m_querying = true;
            auto *row = new QWidget(states);
            auto *rowLayout = new QHBoxLayout(row);
            rowLayout->setContentsMargins(0, 0, 0, 0);
            rowLayout->setSpacing(8);
            rowLayout->addWidget(new Spinner(Spinner::Size::Small, row));
            rowLayout->addWidget(secondary(u"查询中…"_s, 13, row));
            rowLayout->addStretch(1);
            states->add(row);
        }
        for (const CardStatusItem &item : cards) {
            auto *entry = new QWidget(states);
            auto *entryColumn = new QVBoxLayout(entry);
            entryColumn->setContentsMargins(0, 0, 0, 0);
            entryColumn->setSpacing(4);
            auto *line = new QHBoxLayout;
            line->setSpacing(6);
            QLabel *code = OrderPaneParts::text(item.code, 13, entry);
            code->setFont(FormStyle::monoFont(13));
            code->setTextInteractionFlags(Qt::TextSelectableByMouse);
            line->addWidget(code);
            // A card with an empty code gets no copy button, but its label and tag still appear.
            if (!item.code.isEmpty())
                line->addWidget(OrderPaneParts::copyButton(item.code, entry));
            line->addStretch(1);
            auto *tag = new Tag(item.displayLabel(), OrderDetailText::cardStatusColor(item.status), entry);
            m_tags.append(tag);
            line->addWidget(tag);
            entryColumn->addLayout(line);
            const QString time = OrderDetailText::cardTimeLine(item);
            // Only non-empty time lines are shown and recorded, so timeLines() can be shorter than
            // cardTags().
            if (!time.isEmpty()) {
                entryColumn->addWidget(secondary(time, 11.5, entry));
                m_timeLines.append(time);
            }
            states->add(entry);
        }
        m_sections.append(states);
    }

    // The sections are added in the order built: "发货", then "卡密状态" when present.
    for (OrderSection *section : std::as_const(m_sections))
        column->addWidget(section);
}
