/*
 * Builds the order header once from an order and its action list: a title row, a flow of action
 * buttons ending in a refresh control, and a row of four fact columns. The buttons do no work
 * themselves: each action emits actionPressed with its action, and refresh emits refreshPressed,
 * for whoever is connected. The refresh control is a two-page stack, button and spinner, that
 * setLoading switches. Fact labels are kept by column title so factText can read them back.
 */
#include "UI/Orders/OrderHeader.h"

#include "Models/NamedColor.h"
#include "Platform/Appearance.h"
#include "Platform/Icons.h"
#include "UI/Form/FormButton.h"
#include "UI/Form/FormFlowLayout.h"
#include "UI/Look/FormStyle.h"
#include "UI/Look/Spinner.h"
#include "UI/Look/Tag.h"
#include "UI/Orders/OrderIconButton.h"
#include "UI/Orders/OrderPaneParts.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QStackedLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The 48 × 48 accent tile with the document symbol.
class IconTile : public QWidget
{
public:
    explicit IconTile(QWidget *parent)
        : QWidget(parent)
    {
        // The 22 px symbol is drawn at (13, 13), which centres it: (48 − 22) / 2 = 13.
        setFixedSize(48, 48);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 12, 12);
        // The accent is read at each paint, so the tile follows a changed accent without being
        // rebuilt.
        p.fillPath(shape, Appearance::accent(this));
        const QPixmap icon = Icons::pixmap(u"doc.text.fill"_s, 22, Qt::white, devicePixelRatioF());
        p.drawPixmap(QPointF(13, 13), icon);
    }
};

} // namespace

OrderHeader::OrderHeader(const Order &order, const QList<OrderDetailText::ActionButton> &actions, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"orderHeader"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(18);

    // ---- title row
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(14);
    titleRow->addWidget(new IconTile(this), 0, Qt::AlignVCenter);
    auto *titleBlock = new QVBoxLayout;
    titleBlock->setSpacing(5);
    m_title = OrderPaneParts::text(OrderDetailText::title(order), 16, this, QFont::DemiBold);
    m_title->setWordWrap(true);
    m_title->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Limits the title to two lines plus 2 px; longer titles are cut off.
    m_title->setMaximumHeight(QFontMetrics(m_title->font()).lineSpacing() * 2 + 2);
    titleBlock->addWidget(m_title);
    auto *numberRow = new QHBoxLayout;
    numberRow->setSpacing(6);
    QLabel *number = OrderPaneParts::text(u"订单号："_s + order.orderId, 12.5, this);
    number->setFont(FormStyle::monoFont(12.5));
    number->setTextInteractionFlags(Qt::TextSelectableByMouse);
    FormStyle::setTextColor(number, FormStyle::secondary(palette()));
    numberRow->addWidget(number);
    // An empty order number still shows its label but gets no copy button.
    if (!order.orderId.isEmpty())
        numberRow->addWidget(OrderPaneParts::copyButton(order.orderId, this));
    numberRow->addStretch(1);
    titleBlock->addLayout(numberRow);
    titleRow->addLayout(titleBlock, 1);
    column->addLayout(titleRow);

    // ---- actions, wrapping when the pane is narrow
    auto *actionBox = new QWidget(this);
    auto *flow = new FormFlowLayout(8, 8, actionBox);
    for (const OrderDetailText::ActionButton &a : actions) {
        const OrderDetailText::Action action = a.action;
        // Danger takes precedence over primary when both are set. The action is captured by value,
        // so each button emits its own action.
        auto *button = new FormButton(a.title, a.danger ? FormButton::Look::Danger : a.primary ? FormButton::Look::Primary : FormButton::Look::Plain, [this, action] { Q_EMIT actionPressed(action); },
                                    actionBox);
        m_actions.append(button);
        flow->addWidget(button);
    }
    auto *refreshBox = new QWidget(actionBox);
    // Page 0 is the refresh button and page 1 the spinner; setLoading depends on this order.
    auto *refreshStack = new QStackedLayout(refreshBox);
    m_refresh = new OrderIconButton(u"arrow.clockwise"_s, 14, OrderIconButton::Tone::Secondary,
                                    u"从闲鱼重新拉取订单信息"_s, refreshBox);
    m_refresh->setMinimumSize(28, 28);
    refreshStack->addWidget(m_refresh);
    auto *spinnerBox = new QWidget(refreshBox);
    auto *spinnerLayout = new QHBoxLayout(spinnerBox);
    spinnerLayout->setContentsMargins(0, 0, 0, 0);
    m_spinner = new Spinner(Spinner::Size::Small, spinnerBox);
    spinnerLayout->addWidget(m_spinner, 0, Qt::AlignCenter);
    refreshStack->addWidget(spinnerBox);
    // The box takes the height of the first action button so the refresh control lines up in the
    // flow row; with no actions it is 28 px.
    refreshBox->setFixedSize(28, m_actions.isEmpty() ? 28 : m_actions.first()->sizeHint().height());
    flow->addWidget(refreshBox);
    connect(m_refresh, &QAbstractButton::clicked, this, &OrderHeader::refreshPressed);
    column->addWidget(actionBox);

    // ---- facts
    auto *facts = new QHBoxLayout;
    facts->setSpacing(0);
    auto *tagBox = new QWidget(this);
    auto *tagRow = new QHBoxLayout(tagBox);
    tagRow->setContentsMargins(0, 0, 0, 0);
    tagRow->setSpacing(6);
    const OrderStatus::Meta meta = OrderStatus::meta(order.status);
    m_tags.append(new Tag(meta.label, meta.color, tagBox));
    if (order.isBargain)
        m_tags.append(new Tag(u"小刀"_s, NamedColor::orange(), tagBox));
    if (order.isRated)
        m_tags.append(new Tag(u"已评价"_s, NamedColor::green(), tagBox));
    for (Tag *tag : std::as_const(m_tags))
        tagRow->addWidget(tag);
    facts->addWidget(OrderPaneParts::stat(u"订单状态"_s, tagBox, this), 1);
    // Each entry holds a column title, its text, and that text's font size and weight; the amount
    // paid is larger and semibold.
    const std::pair<QString, std::pair<QString, std::pair<qreal, QFont::Weight>>> values[] = {
        {u"实际支付"_s, {OrderDetailText::money(order.amount), {17, QFont::DemiBold}}},
        {u"下单时间"_s, {order.placedAt.isEmpty() ? u"-"_s : order.placedAt, {14, QFont::Normal}}},
        {u"发货方式"_s, {OrderDetailText::deliveryLabel(order.deliveryMethod), {14, QFont::Normal}}}};
    for (const auto &[label, value] : values) {
        QLabel *text = OrderPaneParts::text(value.first, value.second.first, this, value.second.second);
        text->setWordWrap(true);
        // Stored under the column title that factText looks up.
        m_facts.insert(label, text);
        facts->addWidget(OrderPaneParts::stat(label, text, this), 1);
    }
    column->addLayout(facts);
}

QStringList OrderHeader::actionTitles() const
{
    QStringList out;
    for (FormButton *button : m_actions)
        out.append(button->text());
    return out;
}

QString OrderHeader::factText(const QString &label) const
{
    const QLabel *text = m_facts.value(label);
    return text ? text->text() : QString();
}

void OrderHeader::setLoading(bool loading)
{
    // Assumes m_refresh's parent is the box holding the QStackedLayout built in the constructor.
    auto *stack = static_cast<QStackedLayout *>(m_refresh->parentWidget()->layout());
    stack->setCurrentIndex(loading ? 1 : 0);
    m_refresh->setEnabled(!loading);
}
