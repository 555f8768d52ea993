/*
 * Builds the risk-log page: a title bar with an account menu and a clear button, then a scrolling,
 * centred column holding three rate cards, a processing note, the filter panel, the list header
 * and the entry rows, with a spinner, text and retry button laid over the scroll area. Every
 * filter control changes the view model through applyFilter, which then reloads. The model's
 * changed signal drives render, which refreshes each control from the model, rebuilds or extends
 * the rows, sizes the canvas and places the overlay. Scrolling, scroll-range changes and a
 * deferred call after each render run maybeLoadMore, which asks for the next page once the last
 * row is visible. The account list is fetched once, on first show, before the first reload.
 */
#include "UI/RiskLogs/RiskLogsView.h"

#include "Core/AccountNames.h"
#include "UI/Form/FormButton.h"
#include "UI/Pages/ListBanner.h"

#include "Core/ListLoad.h"
#include "Core/APIError.h"
#include "Core/AuthStore.h"
#include "Core/ServerDay.h"
#include "UI/Look/ResultAlertBox.h"
#include "Core/Services/AccountServices.h"
#include "Core/Services/RiskLogServices.h"
#include "Models/NamedColor.h"
#include "UI/Form/ConfirmDialog.h"
#include "UI/Form/FormDateField.h"
#include "UI/Form/FormMenu.h"
#include "UI/Look/FormStyle.h"
#include "UI/Look/Spinner.h"
#include "UI/Pages/TitleBar.h"
#include "UI/Look/FilterPill.h"
#include "UI/RiskLogs/RiskLogRow.h"
#include "UI/RiskLogs/RiskRateCard.h"
#include "Platform/Appearance.h"
#include "Platform/Icons.h"
#include "UI/Look/Hairline.h"
#include "UI/Form/FormConfirmBox.h"

#include <QEvent>

#include <algorithm>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Each pair is the pill's label, then the value given to the view model; the empty value is the
// "all" pill, and a pill is active when the model's status equals its value.
const QList<std::pair<QString, QString>> kStatuses = {
    {u"全部"_s, QString()}, {u"成功"_s, u"success"_s},      {u"失败"_s, u"failed"_s},
    {u"处理中"_s, u"processing"_s}, {u"已取消"_s, u"cancelled"_s},
};
// Same shape as kStatuses for local/remote calls; the empty value means every call type.
const QList<std::pair<QString, QString>> kCallTypes = {
    {u"全部类型"_s, QString()}, {u"本机"_s, u"local"_s}, {u"远程"_s, u"remote"_s}};

// The scroll area sizes its widget from the minimum size alone, so every
// time the content is laid out again (rows added, text wrapping anew at
// another width) the canvas takes the height its content needs at its width;
// without this, rows added later were squeezed to nothing.
class Canvas : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    // Both a layout request and a resize can change the height the content needs at the current
    // width.
    bool event(QEvent *e) override
    {
        if ((e->type() == QEvent::LayoutRequest || e->type() == QEvent::Resize) && layout()) {
            // The result is clamped at zero because a layout without height-for-width reports a
            // negative height.
            const int needed = std::max(0, layout()->totalHeightForWidth(width()));
            if (minimumHeight() != needed)
                setMinimumHeight(needed);
        }
        return QWidget::event(e);
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // Fills with the page background so the canvas does not show through around the centred
        // column.
        p.fillRect(rect(), FormStyle::pageBackground(palette()));
    }
};

// The filter panel's card.
class Panel : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // A 12 px rounded card on the text background with a 1 px border in primary at 0.14 × 0.6
        // = 0.084 alpha.
        FormStyle::fillRounded(p, QRectF(rect()), 12, FormStyle::textBackground(palette()),
                             FormStyle::primary(palette(), 0.14 * 0.6), 1);
    }
};

FormDateField *dateField(QWidget *parent)
{
    auto *field = new FormDateField(QDateTime::currentDateTime(), 150, parent);
    // The server counts days in its own zone.
    field->setTimeZone(RiskLogsViewModel::serverZone());
    return field;
}

// Plain text format, so a label shows any markup-like characters literally instead of rendering
// them.
QLabel *text(const QString &t, qreal size, int weight, QWidget *parent)
{
    auto *l = new QLabel(t, parent);
    l->setFont(Appearance::font(size, weight));
    l->setTextFormat(Qt::PlainText);
    return l;
}

} // namespace

RiskLogsView::RiskLogsView(QWidget *parent)
    : QWidget(parent)
    , m_vm(new RiskLogsViewModel(this))
{
    ListLoad::followShown(this, m_vm); // its gentle retry runs while it is on screen
    setObjectName(u"riskLogsView"_s);
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    m_bar = new TitleBar(u"风控日志"_s, this);
    m_accountIcon = new QLabel;
    m_accountIcon->setFixedSize(22, 22);
    m_accountIcon->setAlignment(Qt::AlignCenter);
    // The menu's button shows m_accountIcon, which render swaps between the outline and filled
    // person icon.
    m_accountMenu = new FormMenu({}, 220, Qt::BottomEdge, m_accountIcon, m_bar);
    m_accountMenu->setToolTip(u"按账号筛选"_s);
    m_accountMenu->setAccessibleName(u"按账号筛选"_s);
    // The items are built by accountItems when the menu asks, so check marks follow the model's
    // current account and the accounts fetched so far.
    m_accountMenu->setItemsProvider([this] { return accountItems(); });
    m_bar->addTrailing(m_accountMenu);
    // Shown only to administrators, through refreshAdmin; render sets its red trash icon.
    m_clear = new QToolButton(m_bar);
    m_clear->setAutoRaise(true);
    m_clear->setToolTip(u"清空日志"_s);
    m_clear->setAccessibleName(u"清空日志"_s);
    connect(m_clear, &QToolButton::clicked, this, &RiskLogsView::confirmClear);
    m_bar->addTrailing(m_clear);
    root->addWidget(m_bar);

    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // Resizable, so the canvas always takes the viewport's width; its height comes from the
    // minimum that Canvas and fitCanvas set.
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *canvas = new Canvas;
    auto *centre = new QHBoxLayout(canvas);
    centre->setContentsMargins(0, 0, 0, 0);
    // The stretches share whatever the content leaves once it reaches kReadableWidth, so a 1200 px
    // viewport gets a 960 px column with 120 px on each side.
    centre->addStretch(0);
    auto *content = new QWidget(canvas);
    content->setMaximumWidth(kReadableWidth);
    centre->addWidget(content, 1);
    centre->addStretch(0);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(kColumnMargin, kColumnMargin, kColumnMargin, kColumnMargin);
    column->setSpacing(16);

    auto *rates = new QHBoxLayout;
    rates->setSpacing(14);
    const QList<std::pair<QString, QString>> cards = {
        {u"总体"_s, u"chart.pie"_s}, {u"本机"_s, u"desktopcomputer"_s}, {u"远程"_s, u"network"_s}};
    // Order matters: render fills m_rateCards[0], [1] and [2] with the overall, local and remote
    // figures.
    for (const auto &[title, symbol] : cards) {
        auto *card = new RiskRateCard(title, symbol, content);
        rates->addWidget(card, 1);
        m_rateCards.append(card);
    }
    column->addLayout(rates);

    // Hidden by render unless the rate reports at least one entry in processing.
    m_processingRow = new QWidget(content);
    auto *processingLine = new QHBoxLayout(m_processingRow);
    processingLine->setContentsMargins(0, 0, 0, 0);
    processingLine->setSpacing(5);
    m_processingIcon = new QLabel(m_processingRow);
    processingLine->addWidget(m_processingIcon);
    m_processing = text(QString(), 12.5, QFont::Normal, m_processingRow);
    processingLine->addWidget(m_processing);
    processingLine->addStretch(1);
    column->addWidget(m_processingRow);

    // Filters: the day range, then status and local/remote.
    auto *panel = new Panel(content);
    auto *panelColumn = new QVBoxLayout(panel);
    panelColumn->setContentsMargins(16, 16, 16, 16);
    panelColumn->setSpacing(14);
    auto *dateRow = new QHBoxLayout;
    dateRow->setSpacing(10);
    m_datePill = new FilterPill(QString(), panel);
    // Toggles the day range on or off and reloads; render then shows or hides the date fields to
    // match.
    connect(m_datePill, &FilterPill::clicked, this, [this] { applyFilter([this] { m_vm->setUseDate(!m_vm->useDate()); }); });
    m_pills.append(m_datePill);
    dateRow->addWidget(m_datePill);
    m_dateFields = new QWidget(panel);
    auto *fieldsRow = new QHBoxLayout(m_dateFields);
    fieldsRow->setContentsMargins(0, 0, 0, 0);
    fieldsRow->setSpacing(10);
    m_startField = dateField(m_dateFields);
    fieldsRow->addWidget(m_startField);
    QLabel *to = text(u"至"_s, 13, QFont::Normal, m_dateFields);
    // Labels in m_secondary are recoloured with the secondary text colour on every render, so
    // palette changes reach them.
    m_secondary.append(to);
    fieldsRow->addWidget(to);
    m_endField = dateField(m_dateFields);
    fieldsRow->addWidget(m_endField);
    // The days are the server's; on a machine in another zone that is said.
    m_zoneNote = text(ServerDay::zoneNote(), 12, QFont::Normal, m_dateFields);
    m_zoneNote->setObjectName(u"riskZoneNote"_s);
    // An empty note means the machine is in the server's zone, and the label takes no space.
    m_zoneNote->setVisible(!m_zoneNote->text().isEmpty());
    m_secondary.append(m_zoneNote);
    fieldsRow->addWidget(m_zoneNote);
    dateRow->addWidget(m_dateFields);
    dateRow->addStretch(1);
    panelColumn->addLayout(dateRow);
    connect(m_startField, &FormDateField::dateChanged, this, [this](const QDateTime &picked) {
        // The picked moment is moved into the server's zone before its day is taken, and that
        // day's midnight there is what the model holds. The equality check makes the dateChanged
        // that render's own setDate may raise do nothing, so it starts no second reload.
        const QDateTime start = momentOfDay(picked.toTimeZone(RiskLogsViewModel::serverZone()).date());
        if (start == m_vm->start())
            return;
        applyFilter([this, start] {
            m_vm->setStart(start);
            // Keeps the range ordered: with the end on the 3rd, picking the 5th as start moves the
            // end to the 5th.
            if (m_vm->end() < start)
                m_vm->setEnd(start);
        });
    });
    connect(m_endField, &FormDateField::dateChanged, this, [this](const QDateTime &picked) {
        const QDateTime end = momentOfDay(picked.toTimeZone(RiskLogsViewModel::serverZone()).date());
        if (end == m_vm->end())
            return;
        applyFilter([this, end] { m_vm->setEnd(end); });
    });

    auto *choiceRow = new QHBoxLayout;
    choiceRow->setSpacing(8);
    // Each pill captures its own value; clicking the pill that is already active neither changes
    // the model nor reloads.
    for (const auto &[label, value] : kStatuses) {
        auto *pill = new FilterPill(label, panel);
        connect(pill, &FilterPill::clicked, this, [this, value] {
            if (m_vm->status() != value)
                applyFilter([this, value] { m_vm->setStatus(value); });
        });
        choiceRow->addWidget(pill);
        m_statusPills.append({pill, value});
        m_pills.append(pill);
    }
    // A thin vertical rule between the status pills and the call-type pills.
    auto *divider = new Hairline(Qt::Vertical, panel);
    divider->setFixedSize(1, 18);
    choiceRow->addSpacing(6);
    choiceRow->addWidget(divider);
    choiceRow->addSpacing(6);
    for (const auto &[label, value] : kCallTypes) {
        auto *pill = new FilterPill(label, panel);
        connect(pill, &FilterPill::clicked, this, [this, value] {
            if (m_vm->callType() != value)
                applyFilter([this, value] { m_vm->setCallType(value); });
        });
        choiceRow->addWidget(pill);
        m_callTypePills.append({pill, value});
        m_pills.append(pill);
    }
    choiceRow->addStretch(1);
    panelColumn->addLayout(choiceRow);
    column->addWidget(panel);

    auto *listHeader = new QHBoxLayout;
    listHeader->setSpacing(8);
    listHeader->setContentsMargins(0, 4, 0, 0);
    listHeader->addWidget(text(u"日志"_s, 15, QFont::DemiBold, content));
    m_total = text(QString(), 12.5, QFont::Normal, content);
    m_secondary.append(m_total);
    listHeader->addWidget(m_total);
    m_accountLabel = text(QString(), 12.5, QFont::Normal, content);
    listHeader->addWidget(m_accountLabel);
    listHeader->addStretch(1);
    column->addLayout(listHeader);

    // The banner's retry reloads with the same filters; render feeds it the error while entries
    // stay on the page.
    m_listError = new ListBanner(u"riskLogs"_s, [this] { m_vm->reload(); }, content);
    column->addWidget(m_listError);

    m_rowsLayout = new QVBoxLayout;
    m_rowsLayout->setSpacing(10);
    column->addLayout(m_rowsLayout);
    // Shown under the rows only while a further page loads; the empty case uses the overlay
    // spinner instead.
    m_moreSpinner = new Spinner(Spinner::Size::Small, content);
    column->addWidget(m_moreSpinner, 0, Qt::AlignHCenter);
    // Keeps the rows at the top when the content is shorter than the viewport.
    column->addStretch(1);
    m_scroll->setWidget(canvas);
    // Watched for resizes, which change the width the cards wrap at; see eventFilter.
    m_scroll->viewport()->installEventFilter(this);
    root->addWidget(m_scroll, 1);

    // The state over the list: progress, an error or the empty text.
    m_overlaySpinner = new Spinner(Spinner::Size::Regular, this);
    m_overlayText = new QLabel(this);
    m_overlayText->setFont(Appearance::font(13.5));
    m_overlayText->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_overlayText->setWordWrap(true);
    m_overlayText->setTextFormat(Qt::PlainText);
    // Clicks pass through the text to the page beneath it.
    m_overlayText->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_overlayRetry = new FormButton(u"重试"_s, FormButton::Look::Plain, [this] { m_vm->reload(); }, this);
    m_overlayRetry->setObjectName(u"riskLogsRetry"_s);
    m_overlayRetry->hide();

    // valueChanged covers scrolling; rangeChanged covers content that grows or shrinks without the
    // scroll position moving.
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, &RiskLogsView::maybeLoadMore);
    connect(m_scroll->verticalScrollBar(), &QScrollBar::rangeChanged, this, &RiskLogsView::maybeLoadMore);
    connect(m_vm, &RiskLogsViewModel::changed, this, &RiskLogsView::render);
    // Shows or hides the clear button when the signed-in user's administrator status changes, and
    // once now.
    connect(&AuthStore::shared(), &AuthStore::isAdminChanged, this, &RiskLogsView::refreshAdmin);
    refreshAdmin();
    render();
}

// The day's midnight in the server's zone, so the day sent to the server is the day picked
// whatever the machine's zone.
QDateTime RiskLogsView::momentOfDay(const QDate &day)
{
    return QDateTime(day, QTime(0, 0), RiskLogsViewModel::serverZone());
}

void RiskLogsView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only the first show fetches accounts and starts a load; later shows keep what is on the
    // page.
    if (!m_appeared) {
        m_appeared = true;
        appear();
    }
}

QCoro::Task<void> RiskLogsView::appear()
{
    // Used after each suspension: the view may have been deleted while the request was in flight.
    QPointer<RiskLogsView> self(this);
    if (m_accounts.isEmpty()) {
        QList<Account> accounts;
        try {
            // Only the first page of up to 100 accounts is fetched, and the menu lists only those.
            const Page<Account> page = co_await API::accounts(1, 100, QString(), CancelToken(this));
            accounts = page.data;
        } catch (const APIError &) {
            // Without the account list the menu offers "全部账号" only and
            // entries show their account ids.
        }
        // Nothing on the view is touched if it was destroyed during the request.
        if (!self)
            co_return;
        m_accounts = accounts;
        // Renders once with the account names known, before the entries arrive.
        render();
    }
    // The first reload comes after the accounts are stored, so rows built from it get account
    // names.
    co_await m_vm->reload();
}

// The change is applied first and the reload second, so the reload uses the new filters.
void RiskLogsView::applyFilter(const std::function<void()> &change)
{
    change();
    m_vm->reload();
}

void RiskLogsView::refreshAdmin()
{
    m_clear->setVisible(AuthStore::shared().isAdmin());
}

QString RiskLogsView::accountName(const QString &accountId) const
{
    return AccountNames::forId(accountId, m_accounts);
}

QList<FormMenuItem> RiskLogsView::accountItems()
{
    QList<FormMenuItem> items;
    const QString chosen = m_vm->accountId();
    // Builds one handler per account id; choosing the account already selected does nothing.
    auto choose = [this](const QString &id) {
        return [this, id] {
            if (m_vm->accountId() != id)
                applyFilter([this, id] { m_vm->setAccountId(id); });
        };
    };
    // "全部账号" carries the empty id and is checked when no account is chosen; the fetched accounts
    // follow a divider.
    items.append(FormMenuItem::action(u"全部账号"_s, choose(QString()), {.checked = chosen.isEmpty()}));
    items.append(FormMenuItem::divider());
    for (const Account &account : m_accounts) {
        items.append(FormMenuItem::action(AccountNames::of(account), choose(account.id),
                                        {.checked = chosen == account.id}));
    }
    return items;
}

void RiskLogsView::confirmClear()
{
    // A click from a user who is not an administrator is ignored even if the button is reached.
    if (!AuthStore::shared().isAdmin())
        return;
    // The account is taken now, so the dialog clears the account that was filtered when it was
    // asked, even if the filter changes while it is open.
    const QString accountId = m_vm->accountId();
    const QString title = accountId.isEmpty() ? u"清空全部风控日志？"_s : u"清空该账号的风控日志？"_s;
    ConfirmDialog::present(this, title, QString(), u"清空"_s, [this, accountId] { clearLog(accountId); });
}

// The id is taken by value so the coroutine holds its own copy across the await.
QCoro::Task<void> RiskLogsView::clearLog(QString accountId)
{
    QPointer<RiskLogsView> self(this);
    std::optional<QString> failure;
    try {
        co_await API::clearRiskLogs(accountId, CancelToken(this));
    } catch (const APIError &e) {
        // A cancelled request shows no alert and does not reload.
        if (e.cancelled)
            co_return;
        failure = e.message;
    }
    if (!self)
        co_return;
    if (failure) {
        // On failure the alert shows the server's message and the list stays as it was.
        ResultAlertBox::present(ResultAlert(u"清空失败"_s, *failure), this);
        co_return;
    }
    // After a successful clear, the reload shows the emptied list and the new rates.
    co_await m_vm->reload();
}

void RiskLogsView::render()
{
    // Every control is refreshed from the model here, whether on the model's changed signal, a
    // palette change or the accounts' arrival.
    const QPalette pal = palette();
    const qreal dpr = devicePixelRatioF();

    const bool chosen = !m_vm->accountId().isEmpty();
    m_accountIcon->setPixmap(Icons::pixmap(chosen ? u"person.crop.circle.fill"_s : u"person.crop.circle"_s, 18,
                                           FormStyle::accent(pal), dpr));
    m_clear->setIcon(Icons::tinted(u"trash"_s, NamedColor::red()));

    const std::optional<API::RiskRate> rate = m_vm->rate();
    // Until a rate arrives, the cards show the figures of a default-constructed RiskRate.
    const API::RiskRate r = rate.value_or(API::RiskRate());
    m_rateCards[0]->setFigures(r.rate, r.success, r.total);
    m_rateCards[1]->setFigures(r.localRate, r.localSuccess, r.localTotal);
    m_rateCards[2]->setFigures(r.remoteRate, r.remoteSuccess, r.remoteTotal);
    // With processing at 3 the note reads "今日有 3 条处理中"; with no rate or 0 the row is hidden.
    const bool processing = rate && rate->processing >= 1;
    m_processingRow->setVisible(processing);
    if (processing)
        m_processing->setText(u"今日有 "_s + QString::number(rate->processing) + u" 条处理中"_s);
    FormStyle::setTextColor(m_processing, NamedColor::orange());
    m_processingIcon->setPixmap(Icons::pixmap(u"hourglass"_s, 13, NamedColor::orange(), dpr));

    m_datePill->setText(m_vm->useDate() ? u"按日期筛选：开"_s : u"按日期筛选：关"_s);
    m_datePill->setActive(m_vm->useDate());
    // The pill's text changes width between on and off, so the layout is told to ask its size
    // again.
    m_datePill->updateGeometry();
    m_dateFields->setVisible(m_vm->useDate());
    m_startField->setDate(m_vm->start());
    m_endField->setDate(m_vm->end());
    for (const auto &[pill, value] : m_statusPills)
        pill->setActive(m_vm->status() == value);
    for (const auto &[pill, value] : m_callTypePills)
        pill->setActive(m_vm->callType() == value);

    m_total->setText(u"共 "_s + QString::number(m_vm->total()) + u" 条"_s);
    m_accountLabel->setVisible(chosen);
    // The label's text is kept current even while it is hidden.
    m_accountLabel->setText(u"账号："_s + accountName(m_vm->accountId()));
    FormStyle::setTextColor(m_accountLabel, FormStyle::accent(pal));
    for (QLabel *l : m_secondary)
        FormStyle::setTextColor(l, FormStyle::secondary(pal));

    const QList<API::RiskLogItem> items = m_vm->items();
    const std::optional<QString> error = m_vm->error();
    // A reload that failed while entries stay on the page says so above them.
    m_listError->render(!items.isEmpty(), {},
                        error ? std::optional<QString>(u"刷新失败："_s + *error) : std::nullopt, pal);

    renderRows();
    // This spinner and the overlay spinner never show together: this one needs entries, the other
    // needs none.
    m_moreSpinner->setVisible(m_vm->loading() && !items.isEmpty());
    fitCanvas();

    // The overlay, in order: progress, the error, the empty text.
    m_overlaySpinner->setVisible(m_vm->loading() && items.isEmpty());
    QString overlay;
    QColor overlayColor = FormStyle::secondary(pal);
    // With no entries: loading shows only the spinner; after loading an error shows in red with
    // the retry button, else the empty text. With entries there is no overlay text.
    if (items.isEmpty() && !m_vm->loading()) {
        if (error) {
            overlay = *error;
            overlayColor = NamedColor::red();
        } else {
            overlay = u"没有符合条件的风控日志"_s;
        }
    }
    m_overlayText->setText(overlay);
    m_overlayText->setVisible(!overlay.isEmpty());
    m_overlayRetry->setVisible(items.isEmpty() && !m_vm->loading() && error);
    FormStyle::setTextColor(m_overlayText, overlayColor);
    placeOverlay();
    // Deferred until the layout settles: a first page too short to scroll raises no scroll signal,
    // so this check is what loads the next page.
    QTimer::singleShot(0, this, &RiskLogsView::maybeLoadMore);
}

void RiskLogsView::renderRows()
{
    // An unchanged list keeps its rows and scroll position.
    const QList<API::RiskLogItem> items = m_vm->items();
    if (items == m_shownItems)
        return;
    // New pages extend the list; anything else is built afresh.
    const bool extends = items.size() >= m_shownItems.size() && !m_shownItems.isEmpty()
                         && std::equal(m_shownItems.cbegin(), m_shownItems.cend(), items.cbegin());
    // When the old list is not a prefix of the new one (for example, after new filters), every row
    // is deleted. With 20 shown and 40 arriving that start with the same 20, the 20 rows stay and
    // 20 are added.
    if (!extends) {
        qDeleteAll(m_rows);
        m_rows.clear();
    }
    QWidget *host = m_rowsLayout->parentWidget();
    // Rows are built from the first item without a row, which is item 0 after a clear.
    for (qsizetype i = m_rows.size(); i < items.size(); ++i) {
        auto *row = new RiskLogRow(items.at(i), accountName(items.at(i).accountId), host);
        m_rowsLayout->addWidget(row);
        // A widget added to an already visible parent stays hidden until shown.
        row->show();
        m_rows.append(row);
    }
    m_shownItems = items;
    // The new rows need their fixed heights and the canvas its new height.
    fitCanvas();
    // A first page (new filters, or the same again) starts at the top.
    if (!extends)
        m_scroll->verticalScrollBar()->setValue(0);
}

// A scroll bar appearing or leaving narrows or widens the viewport, and the cards must wrap again.
bool RiskLogsView::eventFilter(QObject *watched, QEvent *event)
{
    // The viewport narrows when the scroll bar comes: the cards wrap anew.
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize)
        fitCanvas();
    return QWidget::eventFilter(watched, event);
}

void RiskLogsView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A new size changes the viewport's width and the area the overlay is centred in.
    fitCanvas();
    placeOverlay();
}

// The entry cards wrap their text: each gets the height it needs at the
// column's width (set outright, so no layout pass can squeeze a card), and
// the scrolling canvas the height its content needs at the viewport's width.
void RiskLogsView::fitCanvas()
{
    QWidget *canvas = m_scroll->widget();
    if (!canvas || !canvas->layout())
        return;
    // The cards' width: a 800 px viewport gives 800 − 48 = 752; a 1200 px one is capped at 960 −
    // 48 = 912; never below zero.
    const int rowWidth = std::max(0, std::min(m_scroll->viewport()->width(), kReadableWidth) - 2 * kColumnMargin);
    for (RiskLogRow *row : std::as_const(m_rows)) {
        const int height = row->heightForWidth(rowWidth);
        // Set only when it differs, so an unchanged card triggers no relayout.
        if (row->minimumHeight() != height || row->maximumHeight() != height)
            row->setFixedHeight(height);
    }
    // Run right after the rows are fixed, rather than waiting for Canvas to see the layout
    // request.
    const int needed = canvas->layout()->totalHeightForWidth(m_scroll->viewport()->width());
    canvas->setMinimumHeight(std::max(0, needed));
}

void RiskLogsView::placeOverlay()
{
    // The overlay is placed in this view's coordinates over the scroll area, with the spinner at
    // its centre.
    const QRect area = m_scroll->geometry();
    const QSize s = m_overlaySpinner->sizeHint();
    m_overlaySpinner->setGeometry(QRect(area.center() - QPoint(s.width() / 2, s.height() / 2), s));
    // The empty text and an error sit in the room the entries would take,
    // below the cards, the filters and the list's header, centred in it; a
    // window too low for that puts it right below the header.
    const int width = std::min(area.width() - 48, 520);
    // The text is 24 px in from each side and at most 520 px wide (a 700 px area gives 520, a 400
    // px one gives 352), and its height is what wrapping needs at that width.
    const int height = m_overlayText->heightForWidth(width);
    QWidget *content = m_rowsLayout->parentWidget();
    // The content layout is activated so the rows layout's geometry is current before it is read.
    if (QLayout *outer = content->layout())
        outer->activate();
    // The top of the rows in this view's coordinates, but never above the scroll area when the
    // page is scrolled.
    const int listTop = std::max(area.top(), content->mapTo(this, QPoint(0, m_rowsLayout->geometry().top())).y());
    const int room = area.bottom() - listTop;
    // With the list starting at 400, the area ending at 800 and text 40 high, the text starts at
    // 400 + (400 − 40) / 2 = 580; with little room it sits kOverlayGap below the list's top.
    const int top = listTop + std::max(kOverlayGap, (room - height) / 2);
    m_overlayText->setGeometry(area.left() + (area.width() - width) / 2, top, width, height);
    m_overlayRetry->adjustSize();
    // The retry button is centred 8 px under the text.
    m_overlayRetry->move(area.center().x() - m_overlayRetry->width() / 2, top + height + 8);
    // The overlay widgets stay above the scroll area.
    m_overlaySpinner->raise();
    m_overlayText->raise();
    m_overlayRetry->raise();
}

void RiskLogsView::maybeLoadMore()
{
    // Nothing loads with no rows shown (the first page comes from reload), while the model reports
    // no further page, or while the view is hidden.
    if (m_rows.isEmpty() || !m_vm->canLoadMore() || !isVisible())
        return;
    // Rows just added have no place yet; lay them out before looking.
    if (QLayout *outer = m_scroll->widget()->layout())
        outer->activate();
    if (QLayout *inner = m_rowsLayout->parentWidget()->layout())
        inner->activate();
    // The last entry has come into view.
    QWidget *last = m_rows.constLast();
    // The last row's rectangle in viewport coordinates; any overlap with the viewport counts as in
    // view.
    const QRect inViewport(last->mapTo(m_scroll->viewport(), QPoint(0, 0)), last->size());
    if (inViewport.intersects(m_scroll->viewport()->rect()))
        m_vm->loadMore();
}

QString RiskLogsView::overlayText() const
{
    // A hidden label reads as empty, so tests see only what is on screen.
    return m_overlayText->isHidden() ? QString() : m_overlayText->text();
}

bool RiskLogsView::showsOverlaySpinner() const
{
    return !m_overlaySpinner->isHidden();
}

std::optional<QString> RiskLogsView::processingNote() const
{
    // None unless the processing row is shown.
    if (m_processingRow->isHidden())
        return std::nullopt;
    return m_processing->text();
}

QString RiskLogsView::listHeader() const
{
    QString out = m_total->text();
    // The account is appended only while its label is shown, after a single space.
    if (!m_accountLabel->isHidden())
        out += u' ' + m_accountLabel->text();
    return out;
}

std::optional<QString> RiskLogsView::listError() const
{
    // An empty banner text means no banner is shown.
    const QString shown = m_listError->shownText();
    if (shown.isEmpty())
        return std::nullopt;
    return shown;
}

FilterPill *RiskLogsView::pill(const QString &title) const
{
    // Returns the first pill whose current text matches; the date pill's text changes with its
    // state, and nullptr means none matched.
    for (FilterPill *p : m_pills) {
        if (p->text() == title)
            return p;
    }
    return nullptr;
}

FormConfirmBox *RiskLogsView::shownDialog() const
{
    // The first FormConfirmBox found among this view's descendants, or nullptr when no dialog is
    // open.
    return findChild<FormConfirmBox *>();
}

void RiskLogsView::changeEvent(QEvent *event)
{
    // Icons and text colours are derived from the palette, so a palette change rebuilds them.
    if (event->type() == QEvent::PaletteChange)
        render();
    QWidget::changeEvent(event);
}
