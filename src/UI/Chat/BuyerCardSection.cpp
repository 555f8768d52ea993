/*
 * Shows the buyer's latest card as a titled section: a five-row grid (code, status, type, channel,
 * expiry) plus a hint line, kept current as time passes. The model's changed signal drives sync,
 * which stores the latest card in m_shown, swaps the spinner and refresh button, redraws, and
 * starts or stops two timers. m_redraw re-runs redraw every redrawMs so the remaining-time text
 * moves on, and the single-shot m_vpnTimer runs one VPN refresh through the model. restartVPN
 * re-arms that timer only while the section is visible, its window is active and a card is shown;
 * show, hide and activation events all lead back to it. The manage and open buttons call the
 * host's callback, without a code or with the shown card's code.
 */
#include "UI/Chat/BuyerCardSection.h"

#include "Core/ToastCenter.h"
#include "Features/Chat/BuyerCardModel.h"
#include "Models/Lenient.h"
#include "Platform/Appearance.h"
#include "Platform/Icons.h"
#include "Platform/Pasteboard.h"
#include "UI/Look/CardStatusTags.h"
#include "UI/Look/FormStyle.h"
#include "UI/Look/Spinner.h"
#include "UI/Look/VPNStateTag.h"
#include "UI/Look/PlainText.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QKeyEvent>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>
#include <QKeySequence>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The order of these labels is the grid's row order and the index into m_rowWidgets; rowText maps
// a label back to its row by this list.
const QStringList &buyerCardLabels()
{
    static const QStringList labels = {u"卡密"_s, u"状态"_s, u"类型"_s, u"通道"_s, u"到期"_s};
    return labels;
}

// Plain text format, so card data is never read as rich text.
QLabel *buyerCardText(const QString &text, const QFont &font, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    return label;
}

QToolButton *buyerCardButton(const QString &tip, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::StrongFocus);
    button->setIconSize(QSize(13, 13));
    return button;
}

// The code on one line, shortened in the middle, selectable.
// The key's code: the label holds the whole code (what Ctrl+C and the
// context menu's 复制 copy); only its painting is cut in the middle to the
// width it has.
class BuyerCardCode : public QLabel
{
public:
    explicit BuyerCardCode(QWidget *parent)
        : QLabel(parent)
    {
        setTextFormat(Qt::PlainText);
        setFocusPolicy(Qt::ClickFocus);
        setContextMenuPolicy(Qt::DefaultContextMenu);
        QFont mono = Appearance::font(13);
        mono.setFamilies({u"monospace"_s});
        mono.setStyleHint(QFont::Monospace);
        setFont(mono);
        // The Ignored horizontal policy lets the layout shrink the label below the code's width,
        // down to the 40 px minimum; painting elides the rest.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        setMinimumWidth(40);
    }
    void setCode(const QString &code)
    {
        setText(code);
        update();
    }
    QString code() const { return text(); }
    // What the label paints at its width.
    QString shownCode() const { return fontMetrics().elidedText(text(), Qt::ElideMiddle, std::max(40, width())); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setPen(palette().color(foregroundRole()));
        // Only the elided string is painted, while text() keeps the whole code for copying.
        p.drawText(contentsRect(), int(alignment()) | Qt::TextSingleLine, shownCode());
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        // The copy shortcut copies the whole code, not the shortened text on screen.
        if (event->matches(QKeySequence::Copy)) {
            Pasteboard::copy(text());
            return;
        }
        QLabel::keyPressEvent(event);
    }
    void contextMenuEvent(QContextMenuEvent *event) override
    {
        QMenu menu(this);
        menu.addAction(u"复制"_s, this, [this] { Pasteboard::copy(text()); });
        menu.exec(event->globalPos());
    }
};

// The model is awaited only if it still exists, and done runs in either case, so the caller's
// finish step always follows.
QCoro::Task<void> buyerCardRefreshThen(QPointer<BuyerCardModel> model, std::function<void()> done)
{
    if (model) {
        QCoro::Task<void> refresh = model->refreshVPN();
        co_await std::move(refresh);
    }
    done();
}

} // namespace

BuyerCardSection::BuyerCardSection(BuyerCardModel *model, Manage manage, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_onManage(std::move(manage))
{
    setObjectName(u"buyerCardSection"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    auto *head = new QHBoxLayout;
    head->setSpacing(6);
    m_title = buyerCardText(u"卡密状态"_s, Appearance::font(12.5, QFont::DemiBold), this);
    head->addWidget(m_title);
    head->addStretch(1);
    m_manage = buyerCardButton(u"打开卡密管理：续期、冻结、表单信息、切换产品等"_s, this);
    m_manage->setObjectName(u"buyerCardManage"_s);
    m_manage->setText(u"管理"_s);
    m_manage->setFont(Appearance::font(12.5));
    connect(m_manage, &QToolButton::clicked, this, [this] {
        if (m_onManage)
            m_onManage(std::nullopt);
    });
    head->addWidget(m_manage);
    m_spinner = new Spinner(Spinner::Size::Small, this);
    head->addWidget(m_spinner);
    m_refresh = buyerCardButton(u"重新查询卡密状态"_s, this);
    m_refresh->setObjectName(u"buyerCardRefresh"_s);
    // The model is asked to load again; sync then shows the spinner in this button's place while
    // the model reports that it is refreshing.
    connect(m_refresh, &QToolButton::clicked, this, [this] { m_model->load(true); });
    head->addWidget(m_refresh);
    column->addLayout(head);

    m_grid = new QGridLayout;
    m_grid->setHorizontalSpacing(0);
    m_grid->setVerticalSpacing(8);
    m_grid->setColumnMinimumWidth(0, 64);
    m_grid->setColumnStretch(1, 1);
    const QFont callout = Appearance::font(13);
    // Each label is the first entry of its row in m_rowWidgets; rowText relies on that entry to
    // tell whether the row is hidden.
    for (int i = 0; i < buyerCardLabels().size(); ++i) {
        QLabel *label = buyerCardText(buyerCardLabels().at(i), callout, this);
        label->setFixedWidth(64);
        m_grid->addWidget(label, i, 0, Qt::AlignTop | Qt::AlignLeft);
        m_labels.append(label);
        m_rowWidgets[i].append(label);
    }
    auto addRow = [this](int i, QWidget *content) {
        m_grid->addWidget(content, i, 1, Qt::AlignTop);
        m_rowWidgets[i].append(content);
    };
    // 卡密
    auto *codeBox = new QWidget(this);
    auto *codeRow = new QHBoxLayout(codeBox);
    codeRow->setContentsMargins(0, 0, 0, 0);
    codeRow->setSpacing(4);
    m_code = new BuyerCardCode(codeBox);
    m_code->setObjectName(u"buyerCardCode"_s);
    codeRow->addWidget(m_code, 1);
    m_copy = buyerCardButton(u"复制卡密"_s, codeBox);
    m_copy->setObjectName(u"buyerCardCopy"_s);
    connect(m_copy, &QToolButton::clicked, this, [this] {
        // The copy takes the code from m_shown, the card taken at the last sync, and does nothing
        // when no card is shown.
        if (!m_shown)
            return;
        Pasteboard::copy(m_shown->code);
        ToastCenter::shared().confirmCopy(u"已复制卡密"_s);
    });
    codeRow->addWidget(m_copy);
    m_open = buyerCardButton(u"管理这张卡密"_s, codeBox);
    m_open->setObjectName(u"buyerCardOpen"_s);
    connect(m_open, &QToolButton::clicked, this, [this] {
        // The header's 管理 passes no code; this button passes the shown card's code.
        if (m_shown && m_onManage)
            m_onManage(m_shown->code);
    });
    codeRow->addWidget(m_open);
    addRow(0, codeBox);
    // 状态
    auto *statusBox = new QWidget(this);
    auto *statusRow = new QHBoxLayout(statusBox);
    statusRow->setContentsMargins(0, 0, 0, 0);
    statusRow->setSpacing(6);
    m_status = new CardStatusTags({}, false, statusBox);
    m_status->setFont(Appearance::font(13, QFont::Medium));
    statusRow->addWidget(m_status);
    m_vpn = new VPNStateTag({}, statusBox);
    statusRow->addWidget(m_vpn);
    statusRow->addStretch(1);
    addRow(1, statusBox);
    // 类型, 通道
    m_product = buyerCardText(QString(), callout, this);
    m_product->setWordWrap(true);
    // The type may wrap to at most two lines; for example, a line spacing of 18 px caps the label
    // at 38 px.
    m_product->setMaximumHeight(QFontMetrics(callout).lineSpacing() * 2 + 2);
    addRow(2, m_product);
    m_channel = buyerCardText(QString(), callout, this);
    addRow(3, m_channel);
    // 到期
    auto *expiryBox = new QWidget(this);
    auto *expiryRow = new QHBoxLayout(expiryBox);
    expiryRow->setContentsMargins(0, 0, 0, 0);
    expiryRow->setSpacing(6);
    m_remaining = buyerCardText(QString(), Appearance::font(13, QFont::Medium), expiryBox);
    expiryRow->addWidget(m_remaining);
    m_expiry = buyerCardText(QString(), Appearance::font(11), expiryBox);
    expiryRow->addWidget(m_expiry);
    expiryRow->addStretch(1);
    addRow(4, expiryBox);
    column->addLayout(m_grid);

    m_hint = buyerCardText(QString(), Appearance::font(12), this);
    m_hint->setWordWrap(true);
    column->addWidget(m_hint);

    m_redraw.setInterval(redrawMs);
    connect(&m_redraw, &QTimer::timeout, this, [this] { redraw(QDateTime::currentDateTime()); });
    m_vpnTimer.setSingleShot(true);
    // While busy, restartVPN leaves the timer alone, so a sync during a running refresh cannot
    // start a second one. The QPointer lets the finish step see whether the section still exists.
    connect(&m_vpnTimer, &QTimer::timeout, this, [this] {
        m_vpnBusy = true;
        QPointer<BuyerCardSection> self(this);
        // The next refresh waits for this one; a closed panel drops it.
        buyerCardRefreshThen(m_model, [self] {
            if (!self)
                return;
            self->m_vpnBusy = false;
            self->restartVPN();
        });
    });
    connect(model, &BuyerCardModel::changed, this, &BuyerCardSection::sync);
    applyColours();
    sync();
}

void BuyerCardSection::sync()
{
    const std::optional<CardStatusItem> latest = m_model->latest();
    // The whole section is hidden when the model has no card.
    setVisible(latest.has_value());
    m_spinner->setVisible(m_model->refreshing());
    m_refresh->setVisible(!m_model->refreshing());
    m_shown = latest;
    redraw(QDateTime::currentDateTime());
    // The redraw timer is started only if it is not already running, so repeated syncs do not push
    // back the next tick. It stops when the card goes away.
    if (latest && !m_redraw.isActive()) {
        m_redraw.setInterval(redrawMs);
        m_redraw.start();
    } else if (!latest) {
        m_redraw.stop();
    }
    restartVPN();
}

void BuyerCardSection::redraw(const QDateTime &now)
{
    // The hint is updated even when no card is shown; everything after the early return needs a
    // card.
    const QString hint = m_model->countHint();
    m_hint->setText(hint);
    m_hint->setVisible(!hint.isEmpty());
    if (!m_shown)
        return;
    const CardStatusItem &card = *m_shown;
    // The cast holds because m_code is always created as a BuyerCardCode.
    static_cast<BuyerCardCode *>(m_code)->setCode(card.code);
    m_code->setToolTip(PlainText::toolTip(card.code));
    m_status->setItem(card);
    m_vpn->setItem(card);
    m_vpn->setVisible(!card.vpnState.isEmpty());
    const bool product = m_model->hasProduct(card.code);
    m_product->setText(m_model->product(card.code));
    const QString channel = m_model->channel(card.code);
    m_channel->setText(channel);
    const std::optional<CardStatusItem::Remaining> left = card.remaining(now);
    if (left) {
        m_remaining->setText(left->text);
        FormStyle::setTextColor(m_remaining, left->color);
        // A date goes next to a countdown only; "永久有效" and "已过期" stand alone, with the date label
        // hidden.
        const bool date = left->text != u"永久有效"_s && left->text != u"已过期"_s;
        m_expiry->setText(date ? PJ::dateTimeText(card.expiresAt) : QString());
        m_expiry->setVisible(date);
    }
    // Code and status always show. Type needs a product from the model, channel also needs a
    // non-empty channel, and expiry needs remaining() to give a value. When expiry has no value,
    // its old texts stay but the row is hidden.
    const bool shown[5] = {true, true, product, product && !channel.isEmpty(), left.has_value()};
    for (int i = 0; i < 5; ++i) {
        for (QWidget *w : std::as_const(m_rowWidgets[i]))
            w->setVisible(shown[i]);
    }
}

QString BuyerCardSection::rowText(const QString &label) const
{
    const qsizetype i = buyerCardLabels().indexOf(label);
    // An unknown label, no shown card, or a hidden row (its label widget hidden) gives an empty
    // string.
    if (i < 0 || !m_shown || m_rowWidgets[i].first()->isHidden())
        return QString();
    switch (i) {
    case 0: return static_cast<BuyerCardCode *>(m_code)->code();
    case 1: {
        // When the card has a VPN state, its label follows the status after one space.
        const QString vpn = m_shown->vpnState.isEmpty() ? QString() : u' ' + VPNStateTag::label(m_shown->vpnState);
        return m_shown->displayLabel() + vpn;
    }
    case 2: return m_product->text();
    case 3: return m_channel->text();
    // The date is added only while its label is shown, e.g. a countdown followed by a space and
    // the formatted expiry.
    case 4: return m_expiry->isHidden() ? m_remaining->text() : m_remaining->text() + u' ' + m_expiry->text();
    }
    return QString();
}

QString BuyerCardSection::hintText() const
{
    return m_hint->isHidden() ? QString() : m_hint->text();
}

void BuyerCardSection::restartVPN()
{
    // One refresh 30 s after each start; none while the window is inactive,
    // the section hidden or a refresh still running.
    if (m_vpnBusy)
        return;
    // All three conditions must hold; failing any one stops a waiting refresh rather than merely
    // skipping the start.
    const bool active = isVisible() && window()->isActiveWindow() && m_shown.has_value();
    if (!active) {
        m_vpnTimer.stop();
        return;
    }
    // A running timer is left alone, so frequent syncs do not postpone the refresh.
    if (!m_vpnTimer.isActive())
        m_vpnTimer.start(vpnMs);
}

void BuyerCardSection::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    restartVPN();
}

void BuyerCardSection::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Hiding always cancels a waiting refresh; showing re-arms it through restartVPN.
    m_vpnTimer.stop();
}

bool BuyerCardSection::event(QEvent *event)
{
    // Any activation change stops the timer first. Activation then starts a full vpnMs wait again,
    // while deactivation leaves it stopped because restartVPN sees an inactive window.
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate) {
        m_vpnTimer.stop();
        restartVPN();
    }
    return QWidget::event(event);
}

void BuyerCardSection::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        applyColours();
        // Colours are applied first, then the grid is redrawn so the remaining-time colour is set
        // again.
        redraw(QDateTime::currentDateTime());
    }
}

void BuyerCardSection::applyColours()
{
    const QColor secondary = Appearance::secondary(this);
    for (QLabel *label : std::as_const(m_labels))
        FormStyle::setTextColor(label, secondary);
    FormStyle::setTextColor(m_title, Appearance::primary(this));
    FormStyle::setTextColor(m_hint, Appearance::tertiary(this));
    FormStyle::setTextColor(m_expiry, Appearance::tertiary(this));
    m_manage->setStyleSheet(QString());
    // The icons are re-tinted with the new secondary colour, since a tinted icon does not follow
    // palette changes by itself.
    m_refresh->setIcon(Icons::tinted(u"arrow.clockwise"_s, secondary));
    m_copy->setIcon(Icons::tinted(u"doc.on.doc"_s, secondary));
    m_open->setIcon(Icons::tinted(u"chevron.right"_s, secondary));
}
