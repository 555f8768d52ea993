/*
 * Builds a fixed-height row with an avatar, a middle column (name with status tag, item title,
 * buyer facts) and two tool buttons, and keeps them current from a ChatRoomController. sync copies
 * the live conversation into the avatar, labels and tag, then calls syncFacts. syncFacts rebuilds
 * the fact rows from the timeline's messages and the buyer summary. The header reruns sync when
 * the store reports a change for the controller's account or for all accounts. It reruns syncFacts
 * when the messages or the buyer summary change. Palette changes re-tint the icons and the item
 * label.
 */
#include "UI/Chat/ChatRoomHeader.h"

#include "Core/ChatStore.h"
#include "Features/Chat/BuyerFacts.h"
#include "Features/Chat/ChatRoomController.h"
#include "Features/Chat/MessageListModel.h"
#include "Models/Order.h"
#include "UI/Chat/BuyerFactsRow.h"
#include "UI/Chat/MessageChangeWatch.h"
#include "UI/Look/Tag.h"
#include "UI/Look/AvatarView.h"
#include "UI/Look/PlainText.h"
#include "Platform/Appearance.h"
#include "Platform/Icons.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// One line that ends in "…" when it does not fit.
class ElidedLabel : public QLabel
{
public:
    using QLabel::QLabel;
    // A minimum width of 0 lets the layout narrow the label; paintEvent elides the text to
    // whatever width it gets.
    QSize minimumSizeHint() const override { return QSize(0, QLabel::minimumSizeHint().height()); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setPen(palette().color(foregroundRole()));
        p.setFont(font());
        // Paints the label by hand so one line is elided to the full width.
        const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, width());
        p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    }
};

// Makes an auto-raised 34×34 tool button with a 15-pixel icon, using the same text for its tooltip
// and accessible name.
QToolButton *headerButton(const QString &help, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setToolTip(help);
    button->setAccessibleName(help);
    button->setCursor(Qt::PointingHandCursor);
    button->setIconSize(QSize(15, 15));
    button->setFixedSize(34, 34);
    return button;
}

} // namespace

ChatRoomHeader::ChatRoomHeader(ChatRoomController *controller, QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
{
    setFixedHeight(kHeight);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(18, 0, 18, 0);
    row->setSpacing(13);

    // Starts with an empty URL and name; sync fills both.
    m_avatar = new AvatarView(QString(), QString(), this);
    m_avatar->setFixedSize(46, 46);
    row->addWidget(m_avatar, 0, Qt::AlignVCenter);

    auto *column = new QVBoxLayout;
    column->setSpacing(4);
    column->setContentsMargins(0, 0, 0, 0);
    column->addStretch(1); // the column sits in the middle of the header
    auto *nameRow = new QHBoxLayout;
    nameRow->setSpacing(7);
    m_name = new ElidedLabel(this);
    m_name->setTextFormat(Qt::PlainText);
    m_name->setFont(Appearance::font(16, QFont::DemiBold));
    // The name keeps its preferred width so the tag sits right after it. The item label ignores
    // its size hint, so a long title never widens the header.
    m_name->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    nameRow->addWidget(m_name, 0);
    m_tag = new Tag(QString(), QColor(), this);
    nameRow->addWidget(m_tag, 0, Qt::AlignVCenter);
    nameRow->addStretch(1);
    column->addLayout(nameRow);
    m_item = new ElidedLabel(this);
    m_item->setTextFormat(Qt::PlainText);
    m_item->setFont(Appearance::font(12.5));
    m_item->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    column->addWidget(m_item);
    m_facts = new BuyerFactsRow(this);
    column->addWidget(m_facts);
    column->addStretch(1);
    row->addLayout(column, 1);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(4);
    // The 30-pixel top margin places the buttons lower, instead of centring them like the middle
    // column.
    buttons->setContentsMargins(0, 30, 0, 0);
    m_refresh = headerButton(u"刷新消息"_s, this);
    // The initial "hide" label matches m_infoShown starting as true; setInfoShown swaps the text.
    m_info = headerButton(u"隐藏买家信息"_s, this);
    buttons->addWidget(m_refresh);
    buttons->addWidget(m_info);
    row->addLayout(buttons);
    connect(m_refresh, &QAbstractButton::clicked, this, &ChatRoomHeader::refreshRequested);
    connect(m_info, &QAbstractButton::clicked, this, &ChatRoomHeader::infoToggled);

    // Without a store there are no conversation updates, and the header shows what the
    // constructor's sync read.
    if (ChatStore *store = controller->store()) {
        connect(store, &ChatStore::conversationsChanged, this, [this](const QString &accountId) {
            // An empty account id counts as a change for every account. The QPointer check skips
            // updates once the controller is gone.
            if (m_controller && (accountId.isEmpty() || accountId == m_controller->account().accountId))
                sync();
        });
    }
    // Facts follow the messages; a burst of merges is worked out once.
    MessageChangeWatch::follow(controller->model(), this, [this] { syncFacts(); });
    connect(controller, &ChatRoomController::buyerSummaryChanged, this, &ChatRoomHeader::syncFacts);
    // retint runs before sync, so the icons and item colour are set before the first content
    // appears.
    retint();
    sync();
}

void ChatRoomHeader::setInfoShown(bool shown)
{
    m_infoShown = shown;
    const QString help = shown ? u"隐藏买家信息"_s : u"显示买家信息"_s;
    m_info->setToolTip(help);
    m_info->setAccessibleName(help);
}

void ChatRoomHeader::sync()
{
    if (!m_controller)
        return;
    const Conversation live = m_controller->live();
    m_avatar->setUrl(live.otherUserAvatar);
    m_avatar->setName(live.otherUserName);
    // Example: with an empty name and the id "u1", the label shows "u1".
    m_name->setText(live.otherUserName.isEmpty() ? live.otherUserId : live.otherUserName);
    // The tag shows only when there is a status label, coloured by the order status's meta colour.
    m_tag->setVisible(!live.orderStatusLabel.isEmpty());
    m_tag->setText(live.orderStatusLabel);
    m_tag->setColor(OrderStatus::meta(live.orderStatus).color);
    m_item->setVisible(!live.itemTitle.isEmpty());
    m_item->setText(live.itemTitle);
    m_item->setToolTip(PlainText::toolTip(live.itemTitle));
    syncFacts();
}

void ChatRoomHeader::syncFacts()
{
    if (!m_controller)
        return;
    const QList<MessageRef> &messages = m_controller->timeline().messages();
    QList<QList<BuyerFacts::Fact>> rows;
    // One row per level, from 1 to kMaxLevel, so setRows always gets kMaxLevel lists, some
    // possibly empty.
    for (int level = 1; level <= BuyerFacts::kMaxLevel; ++level)
        rows.append(BuyerFacts::row(level, messages, m_controller->buyerSummary()));
    m_facts->setRows(rows);
}

void ChatRoomHeader::retint()
{
    const QColor accent = Appearance::accent(this);
    // The casts hold because headerButton always creates QToolButton.
    static_cast<QToolButton *>(m_refresh)->setIcon(Icons::tinted(u"arrow.clockwise"_s, accent));
    static_cast<QToolButton *>(m_info)->setIcon(Icons::tinted(u"sidebar.right"_s, accent));
    QPalette item = m_item->palette();
    // ElidedLabel paints with its foreground role, which for a QLabel is WindowText, so setting
    // that role recolours the item title.
    item.setColor(QPalette::WindowText, Appearance::secondary(this));
    m_item->setPalette(item);
}

void ChatRoomHeader::changeEvent(QEvent *event)
{
    // The base class handles the event first. On a palette change, retint then re-tints the icons
    // with the accent and resets the item label's colour.
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        retint();
}

void ChatRoomHeader::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Appearance::textBackground(this));
}
