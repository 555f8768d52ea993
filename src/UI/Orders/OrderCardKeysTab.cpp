/*
 * Shows a buyer's card keys: a fixed-width list column on the left and a stacked side pane on the
 * right. OrderCardKeysTabModel holds the data and state, and each of its changed signals runs
 * renderList and then renderDetail. The list is rebuilt only when a key built from the groups'
 * codes and statuses changes; otherwise only the selection and overlay are updated. The side pane
 * shows one page at a time: a loading page at index 0, the m_empty message page, or one detail
 * widget. The detail is dropped as soon as the selection moves off its code. Two process-wide
 * hooks, the detail factory and the config opener, are set through static setters.
 */
#include "UI/Orders/OrderCardKeysTab.h"

#include "Core/AppEvents.h"
#include "Features/Orders/OrderCardKeysTabModel.h"
#include "Platform/Appearance.h"
#include "Platform/Icons.h"
#include "UI/Form/FormButton.h"
#include "UI/Look/CardStatusTags.h"
#include "UI/Look/Hairline.h"
#include "UI/Look/FormStyle.h"
#include "UI/Look/RowButton.h"
#include "UI/Look/Spinner.h"
#include "UI/Look/PlainText.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QShowEvent>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Empty until setDetailFactory is called; while it is empty, renderDetail falls back to a plain
// code label.
OrderCardKeysTab::DetailFactory &orderCardDetailFactory()
{
    static OrderCardKeysTab::DetailFactory factory;
    return factory;
}

// While this is empty, "去配置" stays hidden and openConfig does nothing.
OrderCardKeysTab::ConfigOpener &orderCardConfigOpener()
{
    static OrderCardKeysTab::ConfigOpener opener;
    return opener;
}

// The shown key's detail goes (later: a click inside it may be what ends it).
void orderCardDropDetail(QStackedWidget *side, QWidget *&detail, QString &code)
{
    // With no detail shown, nothing changes, and that includes the stored code.
    if (!detail)
        return;
    // Removed from the stack at once, so no setCurrentWidget can return to it while it waits to be
    // deleted.
    side->removeWidget(detail);
    detail->deleteLater();
    detail = nullptr;
    code.clear();
}

QLabel *orderCardLabel(const QString &text, const QFont &font, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // Plain text, so codes and messages are never read as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    return label;
}

// The list column's faint background.
class OrderCardColumn : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // A very faint wash of the primary colour, repainted from the current palette on each
        // paint.
        p.fillRect(rect(), FormStyle::primary(palette(), 0.025));
    }
};

// A code shortened in the middle to the label's width.
class OrderCardCode : public QLabel
{
public:
    OrderCardCode(const QString &code, QWidget *parent)
        : QLabel(parent)
    {
        setTextFormat(Qt::PlainText);
        QFont mono = FormStyle::font(12.5, QFont::Medium);
        // The "monospace" family together with the style hint asks for a fixed-width face even
        // where no family of that name is installed.
        mono.setFamilies({u"monospace"_s});
        mono.setStyleHint(QFont::Monospace);
        setFont(mono);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        setCode(code);
    }
    const QString &code() const { return m_code; }
    void setCode(const QString &code)
    {
        m_code = code;
        setToolTip(PlainText::toolTip(code));
        // Before the label is shown or has a width, eliding would cut everything, so the whole
        // code is set; resizeEvent shortens it once a width exists.
        setText(width() > 0 && isVisible() ? fontMetrics().elidedText(code, Qt::ElideMiddle, width()) : code);
        updateGeometry();
    }
    // Asks for the whole code and accepts less: the text is then shortened
    // in the middle.
    QSize sizeHint() const override
    {
        // The 2 extra pixels let the whole code fit at the hinted width without being shortened.
        return QSize(fontMetrics().horizontalAdvance(m_code) + 2, QLabel::sizeHint().height());
    }
    // The row may shrink the code down to 40 px, with the middle elided.
    QSize minimumSizeHint() const override { return QSize(40, QLabel::sizeHint().height()); }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QLabel::resizeEvent(event);
        // Elides again from the stored full code on every resize, so widening the label brings
        // characters back.
        setText(fontMetrics().elidedText(m_code, Qt::ElideMiddle, width()));
    }

private:
    QString m_code;
};

} // namespace

void OrderCardKeysTab::setDetailFactory(DetailFactory factory)
{
    orderCardDetailFactory() = std::move(factory);
}

OrderCardKeysTab::OrderCardKeysTab(const OrderCardKeysProvider::Args &args, QWidget *parent)
    : QWidget(parent)
    , m_args(args)
    , m_model(new OrderCardKeysTabModel(args.accountId, args.buyerId, args.currentOrderNo, args.initialCode, this))
{
    setObjectName(u"OrderCardKeysTab"_s);
    setAutoFillBackground(true);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    m_column = new OrderCardColumn(this);
    // The column keeps listWidth on every resize; the side pane takes the rest.
    m_column->setFixedWidth(args.listWidth);
    auto *column = new QVBoxLayout(m_column);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *header = new QWidget(m_column);
    header->setFixedHeight(40);
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(14, 0, 14, 0);
    headerRow->setSpacing(6);
    // The back button and its divider appear only when the caller supplied onBack.
    if (args.onBack) {
        m_back = new QToolButton(header);
        m_back->setObjectName(u"orderCardBack"_s);
        m_back->setText(u"订单"_s);
        m_back->setToolTip(u"返回订单"_s);
        m_back->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        m_back->setAutoRaise(true);
        m_back->setCursor(Qt::PointingHandCursor);
        m_back->setFont(FormStyle::font(12.5, QFont::Medium));
        connect(m_back, &QToolButton::clicked, this, [this] {
            if (m_args.onBack)
                m_args.onBack();
        });
        headerRow->addWidget(m_back);
        auto *divider = new Hairline(Qt::Vertical, header);
        divider->setFixedHeight(14);
        headerRow->addWidget(divider);
    }
    m_title = orderCardLabel(u"全部卡密"_s, FormStyle::font(13, QFont::DemiBold), header);
    headerRow->addWidget(m_title);
    m_count = orderCardLabel(QString(), FormStyle::font(12), header);
    m_count->setObjectName(u"orderCardCount"_s);
    headerRow->addWidget(m_count);
    headerRow->addStretch(1);
    m_refresh = new QToolButton(header);
    m_refresh->setObjectName(u"orderCardRefresh"_s);
    m_refresh->setToolTip(u"刷新"_s);
    m_refresh->setAccessibleName(u"刷新"_s);
    m_refresh->setAutoRaise(true);
    m_refresh->setCursor(Qt::PointingHandCursor);
    // Refresh passes true to loadList, while showing the tab passes false.
    connect(m_refresh, &QToolButton::clicked, this, [this] { m_model->loadList(true); });
    headerRow->addWidget(m_refresh);
    column->addWidget(header);
    column->addWidget(new Hairline(Qt::Horizontal, m_column));

    m_scroll = new QScrollArea(m_column);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    // Created without a parent; setWidget below adopts it.
    m_listContent = new QWidget;
    m_listContent->setAutoFillBackground(false);
    m_listLayout = new QVBoxLayout(m_listContent);
    m_listLayout->setContentsMargins(0, 4, 0, 4);
    m_listLayout->setSpacing(2);
    // This stretch stays last: renderList inserts rows at indexes before it, which keeps the rows
    // packed at the top.
    m_listLayout->addStretch(1);
    m_scroll->setWidget(m_listContent);
    m_listContent->setAutoFillBackground(false);
    column->addWidget(m_scroll, 1);

    // A child of the column but outside its layout; placeOverlay centres it over the scroll area
    // by hand.
    m_overlay = new QWidget(m_column);
    auto *overlayColumn = new QVBoxLayout(m_overlay);
    overlayColumn->setContentsMargins(12, 12, 12, 12);
    overlayColumn->setSpacing(8);
    m_overlaySpinner = new Spinner(Spinner::Size::Regular, m_overlay);
    overlayColumn->addWidget(m_overlaySpinner, 0, Qt::AlignHCenter);
    m_overlayText = orderCardLabel(QString(), FormStyle::font(12.5), m_overlay);
    m_overlayText->setObjectName(u"orderCardOverlay"_s);
    m_overlayText->setAlignment(Qt::AlignCenter);
    m_overlayText->setWordWrap(true);
    overlayColumn->addWidget(m_overlayText, 0, Qt::AlignHCenter);
    // Retry reloads the same way Refresh does. renderList shows it only for "查询失败".
    m_retry = new FormButton(u"重试"_s, FormButton::Look::Plain, [this] { m_model->loadList(true); }, m_overlay);
    m_retry->setObjectName(u"orderCardRetry"_s);
    overlayColumn->addWidget(m_retry, 0, Qt::AlignHCenter);
    row->addWidget(m_column);
    row->addWidget(new Hairline(Qt::Vertical, this));

    m_side = new QStackedWidget(this);
    // No parent yet; adding it to spinnerColumn below moves it onto the spinner page.
    m_detailSpinner = new Spinner(Spinner::Size::Regular);
    // While a key loads its code heads the side, where its detail will.
    auto *spinnerPage = new QWidget(m_side);
    auto *spinnerColumn = new QVBoxLayout(spinnerPage);
    spinnerColumn->setContentsMargins(20, 18, 20, 18);
    auto *loadingCode = new OrderCardCode(QString(), spinnerPage);
    QFont headingMono = FormStyle::monoFont(16);
    headingMono.setWeight(QFont::DemiBold);
    loadingCode->setFont(headingMono);
    loadingCode->setObjectName(u"orderCardLoadingCode"_s);
    loadingCode->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_loadingCode = loadingCode;
    spinnerColumn->addWidget(m_loadingCode);
    spinnerColumn->addStretch(1);
    spinnerColumn->addWidget(m_detailSpinner, 0, Qt::AlignHCenter);
    spinnerColumn->addStretch(1);
    // The first page added, so it is index 0. renderDetail, detailState and loadingCode all rely
    // on that.
    m_side->addWidget(spinnerPage);
    m_empty = new QWidget(m_side);
    m_empty->setObjectName(u"orderCardEmpty"_s);
    auto *emptyColumn = new QVBoxLayout(m_empty);
    emptyColumn->setContentsMargins(24, 24, 24, 24);
    emptyColumn->setSpacing(10);
    emptyColumn->addStretch(1);
    m_emptyIcon = new QLabel(m_empty);
    m_emptyIcon->setAlignment(Qt::AlignCenter);
    emptyColumn->addWidget(m_emptyIcon);
    m_emptyTitle = orderCardLabel(QString(), FormStyle::font(17, QFont::DemiBold), m_empty);
    m_emptyTitle->setAlignment(Qt::AlignCenter);
    emptyColumn->addWidget(m_emptyTitle);
    m_emptyText = orderCardLabel(QString(), FormStyle::font(13), m_empty);
    m_emptyText->setAlignment(Qt::AlignCenter);
    m_emptyText->setWordWrap(true);
    emptyColumn->addWidget(m_emptyText);
    m_configure = new FormButton(u"去配置"_s, FormButton::Look::Primary, [this] { openConfig(); }, m_empty);
    m_configure->setObjectName(u"orderCardConfigure"_s);
    // Hidden at first; showEmpty decides whether it appears.
    m_configure->hide();
    emptyColumn->addWidget(m_configure, 0, Qt::AlignHCenter);
    emptyColumn->addStretch(1);
    m_side->addWidget(m_empty);
    row->addWidget(m_side, 1);

    // Every model change re-renders both halves, the list first.
    connect(m_model, &OrderCardKeysTabModel::changed, this, [this] {
        renderList();
        renderDetail();
    });
    // A key removed anywhere in the program is reported to the model.
    connect(&AppEvents::shared(), &AppEvents::cardKeyRemoved, this, [this] { m_model->keyRemoved(); });
    // The first render runs only after every widget exists, because renderList and renderDetail
    // touch all of them.
    applyColours();
    renderList();
    renderDetail();
}

OrderCardKeysTab::~OrderCardKeysTab() = default;

void OrderCardKeysTab::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Every time it comes on screen (its tab chosen, its sheet switched to
    // the keys) the list is read again: a resend or a key issued meanwhile
    // shows without 刷新. The rows shown stay while it loads. A window
    // coming back from the taskbar is no new showing.
    if (!event->spontaneous())
        m_model->loadList(false);
    // Placed on every show, since the scroll area may have moved while the tab was hidden.
    // placeOverlay returns early if the overlay is hidden.
    placeOverlay();
}

void OrderCardKeysTab::setCurrentOrderNo(const QString &orderNo)
{
    // Keeps the tab's own copy of the arguments in step with the model.
    m_args.currentOrderNo = orderNo;
    m_model->setCurrentOrderNo(orderNo);
}

void OrderCardKeysTab::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeOverlay();
}

void OrderCardKeysTab::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        applyColours();
        // Clearing the key forces a rebuild, because headings and key icons were painted with the
        // old palette's colours.
        m_listKey.clear();
        renderList();
    }
}

void OrderCardKeysTab::applyColours()
{
    QPalette pal = palette();
    // Sets the Window role to the text background, which the auto-filled background then uses.
    pal.setColor(QPalette::Window, FormStyle::textBackground(palette()));
    setPalette(pal);
    const QColor secondary = FormStyle::secondary(palette());
    m_refresh->setIcon(Icons::tinted(u"arrow.clockwise"_s, secondary));
    if (m_back)
        m_back->setIcon(Icons::tinted(u"chevron.left"_s, FormStyle::accent(palette())));
    FormStyle::setTextColor(m_title, FormStyle::primary(palette()));
    FormStyle::setTextColor(m_count, secondary);
    FormStyle::setTextColor(m_overlayText, secondary);
    FormStyle::setTextColor(m_emptyTitle, FormStyle::primary(palette()));
    FormStyle::setTextColor(m_emptyText, secondary);
    paintEmptyIcon();
}

void OrderCardKeysTab::paintEmptyIcon()
{
    // Nothing to draw until showEmpty has chosen a symbol.
    if (m_emptySymbol.isEmpty())
        return;
    m_emptyIcon->setPixmap(Icons::pixmap(m_emptySymbol, 40, FormStyle::tertiary(palette()), devicePixelRatioF()));
}

void OrderCardKeysTab::renderList()
{
    const int total = m_model->total();
    // The count appears only for one key or more; zero hides it.
    m_count->setText(total >= 1 ? QString::number(total) : QString());
    m_count->setVisible(total >= 1);

    // The rows are rebuilt when the groups change; the selection only repaints.
    const QList<OrderCardStatus> groups = m_model->ordered();
    QString key;
    for (const OrderCardStatus &g : groups) {
        // The key joins each group's order number and each card's code, status fields and stale
        // flag, using \x1f and \x1e as separators. One group "A" holding card "K" with status "s",
        // other fields empty and not stale, gives "A\x1fK\x1es0\x1e". Any change to it rebuilds
        // the rows.
        key += g.orderNo + u'\x1f';
        for (const CardStatusItem &c : g.cards)
            key += c.code + u'\x1e' + c.status + c.statusText + c.vpnState + (c.vpnStale ? u'1' : u'0') + u'\x1e';
    }
    // Also rebuilds whenever having no row widgets disagrees with having no groups, even if the
    // key matches.
    if (key != m_listKey || m_listWidgets.isEmpty() != groups.isEmpty()) {
        m_listKey = key;
        for (QWidget *w : std::as_const(m_listWidgets))
            w->deleteLater();
        m_listWidgets.clear();
        m_rows.clear();
        m_headings.clear();
        m_codes.clear();
        int at = 0;
        for (const OrderCardStatus &g : groups) {
            // A group with no cards gets no heading either.
            if (g.cards.isEmpty())
                continue;
            const QString title = m_model->heading(g);
            QLabel *heading = orderCardLabel(title, FormStyle::font(11.5, QFont::Medium), m_listContent);
            heading->setContentsMargins(14, 10, 14, 3);
            FormStyle::setTextColor(heading, FormStyle::tertiary(palette()));
            // The running index keeps headings and rows in model order, above the trailing
            // stretch.
            m_listLayout->insertWidget(at++, heading);
            m_listWidgets.append(heading);
            m_headings.append(title);
            for (const CardStatusItem &c : g.cards) {
                auto *content = new QWidget;
                auto *line = new QHBoxLayout(content);
                line->setContentsMargins(8, 6, 8, 6);
                line->setSpacing(8);
                auto *icon = new QLabel(content);
                // The model's shownItem decides the status that is shown, and both the icon colour
                // and the tags follow it. The code and the click target come from c.
                const CardStatusItem shown = m_model->shownItem(c);
                icon->setPixmap(Icons::pixmap(u"key.fill"_s, 11, CardStatusTags::statusColor(shown.status),
                                              devicePixelRatioF()));
                line->addWidget(icon, 0, Qt::AlignVCenter);
                auto *texts = new QVBoxLayout;
                texts->setSpacing(2);
                texts->addWidget(new OrderCardCode(c.code, content));
                texts->addWidget(new CardStatusTags(shown, true, content));
                line->addLayout(texts, 1);
                auto *button = new RowButton(content, m_listContent);
                button->setObjectName(u"orderCardRow"_s);
                button->setAccessibleName(c.code);
                const QString code = c.code;
                // The code is captured by value, so the row selects its own key even after the
                // list changes.
                connect(button, &QAbstractButton::clicked, this, [this, code] { m_model->select(code); });
                m_listLayout->insertWidget(at++, button);
                m_listWidgets.append(button);
                m_rows.append(button);
                m_codes.append(c.code);
            }
        }
    }
    const std::optional<QString> &selected = m_model->selectedCode();
    // m_rows and m_codes are appended together, so index i in one matches index i in the other.
    for (int i = 0; i < m_rows.size(); ++i)
        m_rows.at(i)->setSelected(selected && *selected == m_codes.at(i));

    const QString text = m_model->overlayText();
    m_overlaySpinner->setVisible(m_model->loading());
    m_overlayText->setText(text);
    m_overlayText->setVisible(!text.isEmpty());
    // The retry button appears only for this exact overlay text.
    m_retry->setVisible(text == u"查询失败"_s);
    // The overlay shows while loading, or whenever the model gives a message.
    m_overlay->setVisible(m_model->loading() || !text.isEmpty());
    placeOverlay();
}

void OrderCardKeysTab::placeOverlay()
{
    if (m_overlay->isHidden())
        return;
    const QRect area = m_scroll->geometry();
    // The overlay takes its size hint, clipped to the scroll area but at least min(200, area
    // width) wide. For a 208×400 area and a 150×80 hint, this gives 200×80, centred in the area.
    const QSize size = m_overlay->sizeHint().boundedTo(area.size()).expandedTo(QSize(std::min(200, area.width()), 0));
    m_overlay->setGeometry(QRect(area.center() - QPoint(size.width() / 2, size.height() / 2), size));
    m_overlay->raise();
}

void OrderCardKeysTab::showEmpty(const QString &symbol, const QString &title, const QString &text, bool configure)
{
    m_emptySymbol = symbol;
    paintEmptyIcon();
    m_emptyTitle->setText(title);
    m_emptyText->setText(text);
    // The button appears only when the caller asks for it and an opener is registered.
    m_configure->setVisible(configure && bool(orderCardConfigOpener()));
    m_side->setCurrentWidget(m_empty);
}

void OrderCardKeysTab::setConfigOpener(ConfigOpener opener)
{
    orderCardConfigOpener() = std::move(opener);
}

void OrderCardKeysTab::openConfig()
{
    if (const ConfigOpener &opener = orderCardConfigOpener()) {
        // The callback may run after the tab and model are gone; the QPointer then turns it into a
        // no-op.
        QPointer<OrderCardKeysTabModel> model(m_model);
        opener(this, [model] {
            if (model)
                model->configurationChanged();
        });
    }
}

void OrderCardKeysTab::renderDetail()
{
    // This is checked before any selection state, so nothing else shows while the system is
    // unconfigured.
    if (!OrderCardKeysTabModel::systemConfigured()) {
        // No key can be read before the system is connected: say so, with
        // the way to the settings, as 卡密 does.
        orderCardDropDetail(m_side, m_detail, m_detailCode);
        showEmpty(u"key.fill"_s, kNotConfiguredTitle, kNotConfiguredText, true);
        return;
    }
    const std::optional<QString> &selected = m_model->selectedCode();
    const std::optional<CardKey> &card = m_model->card();
    // The detail shown is the selected key's or goes: no action of another
    // key stays on offer, whatever failed or still loads.
    if (m_detail && (!selected || m_detailCode != *selected))
        orderCardDropDetail(m_side, m_detail, m_detailCode);
    // While the selected key loads, a detail that survived the drop above (necessarily the same
    // code) stays in view. Otherwise page 0 shows the code being read.
    if (m_model->cardLoading()) {
        if (m_detail) {
            m_side->setCurrentWidget(m_detail); // the same key read again
            return;
        }
        static_cast<OrderCardCode *>(m_loadingCode)->setCode(selected.value_or(QString()));
        m_side->setCurrentIndex(0);
        return;
    }
    if (m_model->cardError()) {
        // The model's error text becomes the message, and no configure button is offered.
        showEmpty(u"exclamationmark.triangle"_s, u"读取失败"_s, *m_model->cardError(), false);
        return;
    }
    if (selected && m_model->isUnknown(*selected)) {
        orderCardDropDetail(m_side, m_detail, m_detailCode);
        showEmpty(u"doc.questionmark"_s, kUnknownTitle, kUnknownText, false);
        return;
    }
    // Without both a selected code and its card, the pane asks the user to choose one.
    if (!card || !selected) {
        orderCardDropDetail(m_side, m_detail, m_detailCode);
        showEmpty(u"key.horizontal"_s, u"选择一张卡密"_s, u"从左侧选择卡密，可续卡、锁卡、改表单信息、切换产品等"_s, false);
        return;
    }
    // A detail already built for this same code is reused rather than built again.
    if (m_detail) {
        m_side->setCurrentWidget(m_detail);
        return;
    }
    // Recorded before the factory runs, so m_detailCode always names the detail that follows.
    m_detailCode = *selected;
    if (const DetailFactory &factory = orderCardDetailFactory())
        m_detail = factory(*card, m_side);
    // With no factory, or one that returns null, a selectable code label stands in.
    if (!m_detail) {
        auto *plain = new QWidget(m_side);
        auto *column = new QVBoxLayout(plain);
        QLabel *code = orderCardLabel(card->code, FormStyle::font(15, QFont::DemiBold), plain);
        code->setTextInteractionFlags(Qt::TextSelectableByMouse);
        column->addWidget(code);
        column->addStretch(1);
        m_detail = plain;
    }
    m_detail->setObjectName(u"orderCardDetail"_s);
    m_side->addWidget(m_detail);
    m_side->setCurrentWidget(m_detail);
}

QStringList OrderCardKeysTab::headings() const
{
    return m_headings;
}

QStringList OrderCardKeysTab::codes() const
{
    return m_codes;
}

QString OrderCardKeysTab::overlayText() const
{
    // Returns empty while the overlay or its text is hidden, so it reports only what is on screen.
    return m_overlay->isHidden() || m_overlayText->isHidden() ? QString() : m_overlayText->text();
}

bool OrderCardKeysTab::showsListSpinner() const
{
    return !m_overlay->isHidden() && !m_overlaySpinner->isHidden();
}

QString OrderCardKeysTab::detailState() const
{
    // Index 0 is the loading page added first in the constructor.
    if (m_side->currentIndex() == 0)
        return u"spinner"_s;
    if (m_side->currentWidget() == m_empty) {
        // The state is read from the shown title, so these strings must match the ones
        // renderDetail passes to showEmpty.
        if (m_emptyTitle->text() == u"读取失败"_s)
            return u"failed"_s;
        if (m_emptyTitle->text() == kNotConfiguredTitle)
            return u"notConfigured"_s;
        if (m_emptyTitle->text() == kUnknownTitle)
            return u"unknown"_s;
        return u"empty"_s;
    }
    return u"detail"_s;
}

QString OrderCardKeysTab::loadingCode() const
{
    // Empty unless the loading page is the one shown.
    return m_side->currentIndex() == 0 ? static_cast<OrderCardCode *>(m_loadingCode)->code() : QString();
}

QString OrderCardKeysTab::detailMessage() const
{
    return m_side->currentWidget() == m_empty ? m_emptyText->text() : QString();
}
