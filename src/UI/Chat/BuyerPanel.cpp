/*
 * Builds the buyer column beside a chat room inside a scroll area: an item card, a grid of seven
 * fact labels and values, the card-key section and a block of action rows. Data comes from the
 * ChatRoomController's live conversation, timeline and buyer summary, which syncFacts turns into
 * values through BuyerFacts::entries. It also comes from BuyerPanelModel, whose changed and
 * alertChanged signals drive syncActions and showAlert. The orders and issue rows are built only
 * when their sheets are registered before construction; the blacklist row is always built.
 * Handlers check the room pointer first, and colours are reapplied on every palette change.
 */
#include "UI/Chat/BuyerPanel.h"

#include "Core/ChatStore.h"
#include "Features/Chat/BuyerCardModel.h"
#include "Features/Chat/BuyerFacts.h"
#include "Features/Chat/BuyerPanelModel.h"
#include "Features/Chat/ChatRoomController.h"
#include "Features/Chat/MessageListModel.h"
#include "UI/Chat/BuyerOrdersSheet.h"
#include "UI/Chat/ChatCardIssue.h"
#include "UI/Chat/MessageChangeWatch.h"
#include "UI/Chat/BuyerCardSection.h"
#include "UI/Form/ConfirmDialog.h"
#include "UI/Look/FormStyle.h"
#include "UI/Look/CachedImage.h"
#include "Platform/Appearance.h"
#include "Platform/Icons.h"
#include "UI/Look/ResultAlertBox.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Primary falls through to the primary text colour, and Orange uses a lighter shade in dark mode.
QColor tint(BuyerFacts::Tint t, const QWidget *w)
{
    switch (t) {
    case BuyerFacts::Tint::Green: return Appearance::systemGreen(w);
    case BuyerFacts::Tint::Orange: return Appearance::isDark(w) ? QColor(0xFF, 0x9F, 0x0A) : QColor(0xFF, 0x95, 0x00);
    case BuyerFacts::Tint::Secondary: return Appearance::secondary(w);
    case BuyerFacts::Tint::Primary: break;
    }
    return Appearance::primary(w);
}

QLabel *plain(const QString &text, const QFont &font, QWidget *parent)
{
    // Plain text keeps conversation and fact values from being read as rich text.
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    return label;
}

// A row of the actions block: an icon tile, a title and a second line, a
// chevron; the tint at 7 % and a tinted border while hovered.
class PanelAction : public QAbstractButton
{
public:
    explicit PanelAction(QWidget *parent)
        : QAbstractButton(parent)
    {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setFixedHeight(56);
        setAttribute(Qt::WA_Hover);
    }
    void set(const QString &icon, const QString &title, const QString &sub, const QColor &tint)
    {
        m_icon = icon;
        setText(title);
        m_sub = sub;
        m_tint = tint;
        setAccessibleName(title);
        update();
    }
    QString sub() const { return m_sub; }
    QSize sizeHint() const override { return QSize(240, 56); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool hover = underMouse() && isEnabled();
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath shape;
        shape.addRoundedRect(box, 10, 10);
        // When hovered, the whole row is filled with the tint at 7 % alpha; otherwise it takes the
        // text background.
        QColor fill = m_tint;
        fill.setAlphaF(0.07f);
        p.fillPath(shape, hover ? fill : Appearance::textBackground(this));
        QColor border = hover ? m_tint : Appearance::separator(this);
        // A hovered border is the tint at 40 % alpha; an idle border is the separator at 70 % of
        // its own alpha. Keyboard focus replaces both with a 2 px accent ring.
        border.setAlphaF(hover ? 0.4f : border.alphaF() * 0.7f);
        p.setPen(QPen(hasFocus() ? Appearance::accent(this) : border, hasFocus() ? 2 : 1));
        p.drawPath(shape);
        // The opacity is set after the frame is drawn, so a disabled row dims only its tile, text
        // and chevron.
        if (!isEnabled())
            p.setOpacity(0.5);
        // The 34 px icon tile sits 12 px from the left and is centred vertically. Its right edge
        // is at 46, so the text starts at x = 57.
        const QRectF tile(12, (height() - 34) / 2.0, 34, 34);
        QPainterPath tileShape;
        tileShape.addRoundedRect(tile, 9, 9);
        QColor tileFill = m_tint;
        tileFill.setAlphaF(0.12f);
        p.fillPath(tileShape, tileFill);
        const QPixmap icon = Icons::pixmap(m_icon, 15, m_tint, devicePixelRatioF());
        // The 15 px icon is offset by half its size (7.5) from the tile centre.
        p.drawPixmap(QPointF(tile.center().x() - 7.5, tile.center().y() - 7.5), icon);
        const qreal x = tile.right() + 11;
        const QFont titleFont = Appearance::font(14, QFont::Medium);
        const QFont subFont = Appearance::font(12);
        const qreal th = QFontMetricsF(titleFont).height();
        // An empty second line takes no height, so the title alone is centred. Otherwise the
        // title, a 2 px gap and the second line are centred together.
        const qreal sh = m_sub.isEmpty() ? 0 : QFontMetricsF(subFont).height() + 2;
        const qreal top = (height() - th - sh) / 2;
        // Keeps 30 px clear on the right for the 10 px chevron, which is drawn 12 px from the
        // edge.
        const qreal textWidth = width() - x - 30;
        p.setFont(titleFont);
        p.setPen(Appearance::primary(this));
        p.drawText(QRectF(x, top, textWidth, th), Qt::AlignLeft | Qt::AlignVCenter, text());
        if (!m_sub.isEmpty()) {
            p.setFont(subFont);
            p.setPen(Appearance::secondary(this));
            p.drawText(QRectF(x, top + th + 2, textWidth, sh), Qt::AlignLeft | Qt::AlignVCenter, m_sub);
        }
        const QPixmap chevron = Icons::pixmap(u"chevron.right"_s, 10, Appearance::tertiary(this), devicePixelRatioF());
        p.drawPixmap(QPointF(width() - 12 - 10, (height() - 10) / 2.0), chevron);
    }

private:
    QString m_icon;
    QString m_sub;
    QColor m_tint;
};

// The item card's rounded background.
class CardFrame : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 10, 10);
        p.fillPath(shape, Appearance::controlBackground(this));
    }
};

const QStringList &factLabels()
{
    // The labels are paired by index with BuyerFacts::entries in syncFacts and factValue, so this
    // order must follow the order of the entries.
    static const QStringList labels = {u"首次咨询"_s, u"最近活跃"_s, u"设备"_s, u"归属地"_s,
                                       u"IP"_s,       u"评价数"_s,   u"订单"_s};
    return labels;
}

} // namespace

BuyerPanel::BuyerPanel(ChatRoomController *room, QWidget *parent)
    : QWidget(parent)
    , m_room(room)
    , m_model(new BuyerPanelModel(room, this))
{
    setFixedWidth(kWidth);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    outer->addWidget(scroll);
    // The scroll area and its content do not fill their backgrounds, so the colour painted by
    // BuyerPanel::paintEvent shows through.
    auto *content = new QWidget;
    content->setAutoFillBackground(false);
    scroll->setWidget(content);
    content->setAutoFillBackground(false); // setWidget turned it on
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(18);

    // ---- the item
    m_itemCard = new CardFrame(content);
    auto *cardRow = new QHBoxLayout(m_itemCard);
    cardRow->setContentsMargins(10, 10, 10, 10);
    cardRow->setSpacing(10);
    m_itemImage = new CachedImage(QString(), CachedImage::ContentMode::Fill, 240, CachedImage::grayPlaceholder(0.15),
                                  m_itemCard);
    m_itemImage->setCornerRadius(8);
    m_itemImage->setFixedSize(56, 56);
    cardRow->addWidget(m_itemImage, 0, Qt::AlignTop);
    auto *cardText = new QVBoxLayout;
    cardText->setSpacing(4);
    m_asked = plain(u"咨询商品"_s, Appearance::font(11), m_itemCard);
    cardText->addWidget(m_asked);
    m_itemTitle = plain(QString(), Appearance::font(12.5), m_itemCard);
    m_itemTitle->setWordWrap(true);
    m_itemTitle->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Limits the title to three lines plus 2 px; a longer title is cut off rather than growing the
    // card.
    m_itemTitle->setMaximumHeight(QFontMetrics(m_itemTitle->font()).lineSpacing() * 3 + 2);
    cardText->addWidget(m_itemTitle);
    cardText->addStretch(1);
    cardRow->addLayout(cardText, 1);
    column->addWidget(m_itemCard);

    // ---- the buyer facts
    auto *facts = new QVBoxLayout;
    facts->setSpacing(8);
    auto *factsHead = new QHBoxLayout;
    factsHead->addWidget(plain(u"买家信息"_s, Appearance::font(12.5, QFont::DemiBold), content));
    factsHead->addStretch(1);
    auto *refresh = new QToolButton(content);
    refresh->setAutoRaise(true);
    refresh->setToolTip(u"刷新评价数和订单汇总"_s);
    refresh->setAccessibleName(u"刷新评价数和订单汇总"_s);
    refresh->setCursor(Qt::PointingHandCursor);
    m_refresh = refresh;
    factsHead->addWidget(refresh);
    facts->addLayout(factsHead);
    m_grid = new QGridLayout;
    m_grid->setHorizontalSpacing(0);
    m_grid->setVerticalSpacing(8);
    m_grid->setColumnMinimumWidth(0, 64);
    m_grid->setColumnStretch(1, 1);
    // Builds one label/value pair per fact label; each value starts as "--" until syncFacts fills
    // it.
    for (int i = 0; i < factLabels().size(); ++i) {
        QLabel *label = plain(factLabels().at(i), Appearance::font(13), content);
        label->setFixedWidth(64);
        QLabel *value = plain(u"--"_s, Appearance::font(13), content);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        value->setWordWrap(true);
        m_grid->addWidget(label, i, 0, Qt::AlignTop | Qt::AlignLeft);
        m_grid->addWidget(value, i, 1, Qt::AlignTop | Qt::AlignLeft);
        m_labels.append(label);
        m_values.append(value);
    }
    facts->addLayout(m_grid);
    column->addLayout(facts);

    // ---- the buyer's card keys
    m_cardModel = new BuyerCardModel(this);
    // The callback re-reads the live conversation on each click, so it always manages the keys of
    // the conversation shown at that moment.
    m_cardSection = new BuyerCardSection(m_cardModel, [this](const std::optional<QString> &code) {
        if (!m_room)
            return;
        const Conversation conv = m_room->live();
        ChatCardIssue::manage(this, m_room->account().accountId, conv.otherUserId, conv.cid, code);
    }, content);
    // Without a registered manager the section only shows the key.
    m_cardSection->manageButton()->setVisible(ChatCardIssue::canManage());
    m_cardSection->openKeyButton()->setVisible(ChatCardIssue::canManage());
    column->addWidget(m_cardSection);

    // ---- the actions
    m_actions = new QWidget(content);
    auto *actions = new QVBoxLayout(m_actions);
    actions->setContentsMargins(0, 0, 0, 0);
    actions->setSpacing(10);
    actions->addWidget(plain(u"操作"_s, Appearance::font(12.5, QFont::DemiBold), m_actions));
    // Registration is checked only here: an orders sheet registered after the panel is built gets
    // no row until a new panel is made.
    if (BuyerOrdersSheet::available()) {
        auto *orders = new PanelAction(m_actions);
        orders->setObjectName(u"buyerOrdersAction"_s);
        m_orders = orders;
        actions->addWidget(orders);
        connect(orders, &QAbstractButton::clicked, this, [this] {
            if (!m_room)
                return;
            const Conversation conv = m_room->live();
            BuyerOrdersSheet::open(this, m_room->account().accountId, conv.otherUserId, conv.cid);
        });
    }
    if (ChatCardIssue::canIssue()) {
        auto *issue = new PanelAction(m_actions);
        issue->setObjectName(u"buyerIssueCard"_s);
        m_issueCard = issue;
        actions->addWidget(issue);
        connect(issue, &QAbstractButton::clicked, this, &BuyerPanel::issueCard);
    }
    auto *blacklist = new PanelAction(m_actions);
    m_blacklist = blacklist;
    actions->addWidget(blacklist);
    column->addWidget(m_actions);
    column->addStretch(1);

    // The refresh button only asks the model to refresh its summary; the new values arrive later
    // through buyerSummaryChanged, which reruns syncFacts.
    connect(refresh, &QAbstractButton::clicked, this, [this] { m_model->refreshSummary(); });
    connect(blacklist, &QAbstractButton::clicked, this, &BuyerPanel::askBlacklist);
    connect(m_model, &BuyerPanelModel::changed, this, &BuyerPanel::syncActions);
    connect(m_model, &BuyerPanelModel::alertChanged, this, &BuyerPanel::showAlert);

    // Reruns syncFacts through MessageChangeWatch for the room's message model, so facts derived
    // from the timeline follow new messages.
    MessageChangeWatch::follow(room->model(), this, [this] { syncFacts(); });
    connect(room, &ChatRoomController::buyerSummaryChanged, this, &BuyerPanel::syncFacts);
    // A conversation change in the store reruns sync, which also reloads the card keys when the
    // conversation id differs.
    if (ChatStore *store = room->store())
        connect(store, &ChatStore::conversationsChanged, this, &BuyerPanel::sync);

    // The colours are applied before the first sync, so the first values are drawn with tints of
    // the current palette.
    applyColours();
    sync();
    syncActions();
    // The blacklist state is asked for whenever the room (re)opens.
    connect(room, &ChatRoomController::opened, m_model, [model = m_model] { model->load(); });
    // The opened signal only covers later openings; a room that is already open is loaded here.
    if (room->isOpen())
        m_model->load();
    loadCards();
}

void BuyerPanel::loadCards()
{
    // The full load runs for a new panel and again when the conversation changes.
    if (!m_room)
        return;
    const Conversation conv = m_room->live();
    // Returns early only for the same non-empty conversation id. An empty id always goes on to
    // reload, and a new id stores itself before reloading.
    if (conv.cid == m_cardCid && !m_cardCid.isEmpty())
        return;
    m_cardCid = conv.cid;
    // The buyer is set before reset, so the reset works against the new buyer.
    m_cardModel->setBuyer(m_room->account().accountId, conv.otherUserId);
    m_cardModel->reset();
}

void BuyerPanel::issueCard()
{
    if (!m_room)
        return;
    const Conversation conv = m_room->live();
    ChatCardTarget target;
    target.accountId = m_room->account().accountId;
    target.cid = conv.cid;
    target.buyerId = conv.otherUserId;
    // The buyer's id stands in for the name when the conversation has no name.
    target.buyerName = conv.otherUserName.isEmpty() ? conv.otherUserId : conv.otherUserName;
    // The sheet's callback may run after the panel and its model are gone; the guarded pointer
    // turns it into a no-op then.
    QPointer<BuyerCardModel> cards(m_cardModel);
    // Whenever the sheet goes, the buyer's keys are read again.
    ChatCardIssue::issue(this, target, {}, [cards] {
        if (cards)
            cards->load(true);
    });
}

BuyerPanel::~BuyerPanel()
{
    // Closes a confirmation that is still open when the panel is destroyed.
    if (m_confirm)
        m_confirm->close();
}

void BuyerPanel::sync()
{
    if (!m_room)
        return;
    const Conversation conv = m_room->live();
    // The item card is shown when the conversation has a title or an image. A missing title falls
    // back to "商品 " followed by the item id.
    const bool card = !conv.itemTitle.isEmpty() || !conv.itemImage.isEmpty();
    m_itemCard->setVisible(card);
    m_itemImage->setUrl(conv.itemImage);
    m_itemTitle->setText(conv.itemTitle.isEmpty() ? u"商品 "_s + conv.itemId : conv.itemTitle);
    syncFacts();
    // The model check covers any call to sync before the card model exists.
    if (m_cardModel)
        loadCards();
}

void BuyerPanel::applyColours()
{
    // Set again on every palette change: colours taken once at construction
    // would stay those of the appearance the panel was built in.
    const QColor secondary = Appearance::secondary(this);
    FormStyle::setTextColor(m_asked, secondary);
    for (QLabel *label : std::as_const(m_labels))
        FormStyle::setTextColor(label, secondary);
    m_refresh->setIcon(Icons::tinted(u"arrow.clockwise"_s, secondary));
}

void BuyerPanel::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        applyColours();
        syncActions(); // the tints follow the accent
        syncFacts(); // the values' tints
    }
}

void BuyerPanel::syncFacts()
{
    if (!m_room)
        return;
    const QList<BuyerFacts::Entry> entries = BuyerFacts::entries(m_room->live(), m_room->timeline().messages(),
                                                                 m_room->buyerSummary(), QDateTime::currentDateTime());
    // Stops at the shorter of the two lists. Extra entries are dropped, and with fewer entries the
    // trailing values keep their previous text.
    for (int i = 0; i < entries.size() && i < m_values.size(); ++i) {
        m_values.at(i)->setText(entries.at(i).value);
        FormStyle::setTextColor(m_values.at(i), tint(entries.at(i).tint, this));
    }
}

QString BuyerPanel::factValue(const QString &label) const
{
    const qsizetype i = factLabels().indexOf(label);
    // Returns an empty string for a label not in factLabels.
    return i >= 0 ? m_values.at(i)->text() : QString();
}

void BuyerPanel::syncActions()
{
    // All rows are set again on each call, so their tints follow the current accent and system
    // colours after a palette change.
    if (m_orders)
        static_cast<PanelAction *>(m_orders)->set(u"doc.text"_s, u"买家订单"_s, u"查看该买家的全部订单"_s,
                                                  Appearance::accent(this));
    if (m_issueCard)
        static_cast<PanelAction *>(m_issueCard)->set(u"plus.circle"_s, u"发新卡密"_s, u"创建卡密并自动发给该买家"_s,
                                                     Appearance::systemGreen(this));
    auto *row = static_cast<PanelAction *>(m_blacklist);
    // The blacklist row switches between "解除黑名单" (green) and "加入黑名单" (red), following the model's
    // current state.
    if (m_model->blacklisted())
        row->set(u"person.crop.circle.badge.checkmark"_s, u"解除黑名单"_s, u"当前已拉黑"_s, Appearance::systemGreen(this));
    else
        row->set(u"person.crop.circle.badge.xmark"_s, u"加入黑名单"_s, u"拉黑后对方无法再联系你"_s,
                 Appearance::systemRed(this));
    // The whole actions block is disabled while the model is busy, so no second request can start.
    m_actions->setEnabled(!m_model->busy());
}

void BuyerPanel::askBlacklist()
{
    // Ignores a click while a request runs or a confirmation is already open, so only one dialog
    // exists at a time.
    if (m_model->busy() || m_confirm)
        return;
    const QPointer<BuyerPanelModel> model(m_model);
    m_confirm = ConfirmDialog::present(this, m_model->confirmTitle(), m_model->confirmMessage(),
                                       m_model->confirmButton(), [model] {
                                           // Toggles only if the model still exists when the user
                                           // confirms.
                                           if (model)
                                               model->toggleBlacklist();
                                       });
}

void BuyerPanel::showAlert()
{
    const std::optional<ResultAlert> &alert = m_model->alert();
    // The alert is empty after it has been cleared, and nothing is shown then.
    if (!alert)
        return;
    const QPointer<BuyerPanelModel> model(m_model);
    // Dismissing the box clears the model's alert, guarded in case the model is already gone.
    m_alertBox = ResultAlertBox::present(*alert, this, {}, [model] {
        if (model)
            model->clearAlert();
    });
}

void BuyerPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Appearance::textBackground(this));
}
