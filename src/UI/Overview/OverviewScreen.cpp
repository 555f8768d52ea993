/*
 * Builds the statistics page once, with every part hidden, and then lets render, run once at the
 * end of construction and again on each changed signal of the view model, decide which parts show.
 * The period block shows at most one of the error view, the figures or the large spinner, chosen
 * from the model's error, summary and loading state; the notes above it and the floating refresh
 * capsule are set in the same pass. The trend is fetched on its own by a coroutine started on the
 * first show, and only it fills the dashboard. The destructor sets m_closing, cancels the shared
 * token and disconnects from the model, so a request that finishes late changes nothing on the
 * page.
 */
#include "UI/Overview/OverviewScreen.h"

#include "Core/APIError.h"
#include "Core/Color.h"
#include "Core/ServerDay.h"
#include "Features/Overview/OrderPeriodFigures.h"
#include "Models/NamedColor.h"
#include "Platform/Appearance.h"
#include "Platform/Icons.h"
#include "UI/Form/FormButton.h"
#include "UI/Look/BarToolButton.h"
#include "UI/Look/FormStyle.h"
#include "UI/Look/Spinner.h"
#include "UI/Look/PlainText.h"
#include "UI/Look/WrappingLabel.h"
#include "UI/Overview/OverviewAccountsCard.h"
#include "UI/Overview/OverviewCard.h"
#include "UI/Overview/OverviewDashboard.h"
#include "UI/Overview/OverviewFilters.h"
#include "UI/Overview/OverviewMetricCard.h"
#include "UI/Overview/OverviewStatusSection.h"
#include "UI/Overview/OverviewTrendCard.h"
#include "UI/Pages/TitleBar.h"
#include "UI/Pages/PageRefreshKey.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QMargins>
#include <QPainter>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The small spinner on a capsule, shown over the page while a reload runs
// with figures on screen.
class OverviewRefreshCapsule : public QWidget
{
public:
    // The 8-pixel margins leave a 16×16 space for the spinner inside the fixed 32×32 size.
    explicit OverviewRefreshCapsule(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(u"refreshCapsule"_s);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(8, 8, 8, 8);
        row->addWidget(new Spinner(Spinner::Size::Small, this));
        setFixedSize(32, 32);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QPalette pal = palette();
        // A radius of half the height makes the ends fully round, which at 32×32 gives a circle;
        // the half-pixel inset keeps the 1-pixel border on pixel centres so it is not cut off at
        // the edge.
        FormStyle::fillRounded(p, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), height() / 2.0,
                             FormStyle::withAlpha(FormStyle::popoverBackground(pal), 0.92), FormStyle::popoverBorder(pal), 1);
    }
};

// A note over the period block: a warning mark and a text from the model,
// in a row that is hidden until there is a note.
QLabel *overviewNoteLabel(const QString &name, QWidget *parent)
{
    // The label, not the row, is returned; callers reach the row through parentWidget(), and
    // overviewNoteMark finds the mark in it by the object name "noteMark".
    auto *row = new QWidget(parent);
    row->setObjectName(name + u"Row"_s);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto *mark = new QLabel(row);
    mark->setObjectName(u"noteMark"_s);
    layout->addWidget(mark, 0, Qt::AlignTop);
    auto *label = new WrappingLabel(row);
    label->setObjectName(name);
    label->setFont(Appearance::font(12.5));
    PlainText::setPlain(label);
    layout->addWidget(label, 1);
    row->hide();
    return label;
}

// An error's column: the centred, wrapping message (the caller adds 重试).
QLabel *overviewErrorColumn(QWidget *box, const QString &name, const QMargins &margins)
{
    // The layout is installed on box, so callers add 重试 to it later through box->layout().
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(margins);
    column->setSpacing(10);
    auto *text = new QLabel(box);
    text->setObjectName(name);
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    text->setFont(Appearance::font(13));
    PlainText::setPlain(text);
    column->addWidget(text);
    return text;
}

void overviewNoteMark(QLabel *label, const QColor &color)
{
    // The label must come from overviewNoteLabel, since the mark is looked up among its row's
    // children.
    auto *mark = label->parentWidget()->findChild<QLabel *>(u"noteMark"_s);
    const int size = 13;
    mark->setPixmap(Icons::pixmap(u"exclamationmark.triangle.fill"_s, size, color, label->devicePixelRatioF()));
    // The height of one text line keeps the 13-pixel icon level with the first line of the note.
    mark->setFixedSize(size, QFontMetrics(label->font()).height());
}

} // namespace

// The default clock is the local current time; setClock can replace it before the first show.
OverviewScreen::OverviewScreen(QWidget *parent)
    : QWidget(parent)
    , m_vm(new OrderOverviewViewModel(this))
    , m_cancel(this)
    , m_clock([] { return QDateTime::currentDateTime(); })
{
    setObjectName(u"OverviewScreen"_s);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    m_bar = new TitleBar(u"交易统计"_s, this);
    m_refresh = barToolButton(u"刷新（Ctrl+R）"_s, m_bar);
    m_refresh->setObjectName(u"overviewRefresh"_s);
    connect(m_refresh, &QToolButton::clicked, this, &OverviewScreen::refresh);
    m_bar->addTrailing(m_refresh);
    outer->addWidget(m_bar);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(u"overviewScroll"_s);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setAutoFillBackground(false);
    m_scroll->viewport()->setAutoFillBackground(false);
    outer->addWidget(m_scroll, 1);

    // With stretch 0 on both sides and 1 for the column, the column takes the width up to
    // kMaxColumnWidth and the two stretches share what is left, which centres it.
    auto *host = new QWidget;
    host->setAutoFillBackground(false);
    auto *centre = new QHBoxLayout(host);
    centre->setContentsMargins(0, 0, 0, 0);
    centre->setSpacing(0);
    m_column = new QWidget(host);
    m_column->setObjectName(u"overviewColumn"_s);
    m_column->setMaximumWidth(kMaxColumnWidth);
    centre->addStretch(0);
    centre->addWidget(m_column, 1);
    centre->addStretch(0);
    auto *column = new QVBoxLayout(m_column);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(18);

    m_dashboard = new OverviewDashboard(m_column);
    m_dashboard->hide();
    column->addWidget(m_dashboard);
    // A trend that failed to load: its error and 重试 where the chart and
    // the key figures stand.
    m_trendErrorView = new OverviewCard(14, m_column);
    m_trendErrorView->setObjectName(u"trendErrorView"_s);
    m_trendErrorText = overviewErrorColumn(m_trendErrorView, u"trendErrorText"_s, QMargins(18, 28, 18, 28));
    // Retrying the trend starts loadTrend again; its own guard ignores the click while a request
    // runs.
    m_trendRetry = new FormButton(u"重试"_s, FormButton::Look::Plain, [this] { loadTrend(); }, m_trendErrorView);
    m_trendRetry->setObjectName(u"trendRetry"_s);
    m_trendErrorView->layout()->addWidget(m_trendRetry);
    m_trendErrorView->layout()->setAlignment(m_trendRetry, Qt::AlignHCenter);
    m_trendErrorView->hide();
    column->addWidget(m_trendErrorView);

    m_heading = new QLabel(u"交易概况"_s, m_column);
    m_heading->setFont(Appearance::font(15, QFont::DemiBold));
    m_heading->setContentsMargins(0, 4, 0, 0);
    column->addWidget(m_heading);

    m_filters = new OverviewFilters(m_vm, m_column);
    column->addWidget(m_filters);

    m_partial = overviewNoteLabel(u"partialNote"_s, m_column);
    // This 重试 goes through refresh, so it does nothing while a load is already running.
    m_partialRetry = new FormButton(u"重试"_s, FormButton::Look::Plain, [this] { refresh(); }, m_partial->parentWidget());
    m_partialRetry->setObjectName(u"partialRetry"_s);
    // The cast holds because overviewNoteLabel gives the row a QHBoxLayout.
    auto *partialRow = static_cast<QHBoxLayout *>(m_partial->parentWidget()->layout());
    partialRow->setStretchFactor(m_partial, 0);
    partialRow->addWidget(m_partialRetry, 0, Qt::AlignVCenter);
    partialRow->addStretch(1); // the note keeps one line while the row has room
    // Beside the taller 重试 the text stands in the middle of the row: so does its mark.
    partialRow->setAlignment(m_partial->parentWidget()->findChild<QLabel *>(u"noteMark"_s), Qt::AlignVCenter);
    partialRow->addStretch(1);
    column->addWidget(m_partial->parentWidget());
    m_refusal = overviewNoteLabel(u"refusalNote"_s, m_column);
    column->addWidget(m_refusal->parentWidget());

    m_errorView = new QWidget(m_column);
    m_errorView->setObjectName(u"errorView"_s);
    m_errorText = overviewErrorColumn(m_errorView, u"errorText"_s, QMargins(0, 60, 0, 0));
    auto *errorColumn = static_cast<QVBoxLayout *>(m_errorView->layout());
    // Unlike refresh, this retry calls load directly, without checking whether a load is running.
    m_retry = new FormButton(u"重试"_s, FormButton::Look::Plain, [this] { m_vm->load(); }, m_errorView);
    m_retry->setObjectName(u"retry"_s);
    errorColumn->addWidget(m_retry, 0, Qt::AlignHCenter);
    m_errorView->hide();
    column->addWidget(m_errorView);

    m_period = new QWidget(m_column);
    m_period->setObjectName(u"periodContent"_s);
    m_periodLayout = new QVBoxLayout(m_period);
    m_periodLayout->setContentsMargins(0, 0, 0, 0);
    m_periodLayout->setSpacing(18);
    m_periodLine = new QLabel(m_period);
    m_periodLine->setObjectName(u"periodLine"_s);
    m_periodLine->setFont(Appearance::font(12.5));
    PlainText::setPlain(m_periodLine);
    m_periodLayout->addWidget(m_periodLine);
    auto *metrics = new QHBoxLayout;
    metrics->setSpacing(14);
    // renderPeriod reads these cards by position: index 0 gets the total, 1 the revenue with its
    // rate, 2 the refunds with theirs. The total card has no colour and no rate label.
    m_metricCards = {
        new OverviewMetricCard(u"总订单"_s, u"doc.text.fill"_s, QColor(), QString(), m_period),
        new OverviewMetricCard(u"有效订单"_s, u"checkmark.seal.fill"_s, NamedColor::green(), u"有效率"_s, m_period),
        new OverviewMetricCard(u"退款单"_s, u"arrow.uturn.backward.circle.fill"_s, NamedColor::red(), u"退款率"_s,
                               m_period),
    };
    for (OverviewMetricCard *card : std::as_const(m_metricCards))
        metrics->addWidget(card, 1);
    m_periodLayout->addLayout(metrics);
    m_status = new OverviewStatusSection(m_period);
    m_periodLayout->addWidget(m_status);
    m_period->hide();
    column->addWidget(m_period);

    m_spinnerBox = new QWidget(m_column);
    auto *spinnerRow = new QVBoxLayout(m_spinnerBox);
    spinnerRow->setContentsMargins(0, 80, 0, 0);
    m_spinner = new Spinner(Spinner::Size::Regular, m_spinnerBox);
    m_spinner->setObjectName(u"largeSpinner"_s);
    spinnerRow->addWidget(m_spinner, 0, Qt::AlignHCenter);
    m_spinnerBox->hide();
    column->addWidget(m_spinnerBox);
    // The final stretch keeps every block at the top of the column when the content is short.
    column->addStretch(1);
    m_scroll->setWidget(host);
    host->setAutoFillBackground(false); // the page's own background shows through

    // The capsule is a child of the screen, outside every layout, so it floats over the scroll
    // area; placeCapsule sets its position.
    m_capsule = new OverviewRefreshCapsule(this);
    m_capsule->hide();

    // Ctrl+R goes through refresh, the same path as the title-bar button.
    new PageRefreshKey(this, [this] { refresh(); });
    connect(m_vm, &OrderOverviewViewModel::changed, this, &OverviewScreen::render);
    // Colours come before the first render so that the note marks already have their pixmaps.
    applyColors();
    render();
}

OverviewScreen::~OverviewScreen()
{
    // The page's own tasks end with it; nothing answers into it any more.
    m_closing = true;
    // Cancelling ends a trend request still waiting; loadTrend then sees m_closing and leaves
    // without touching any widget.
    m_cancel.cancel();
    // From here on no changed signal of the model reaches render.
    disconnect(m_vm, nullptr, this, nullptr);
}

void OverviewScreen::setClock(std::function<QDateTime()> clock)
{
    // The clock is copied into m_clock before it is moved into the trend card; in the other order
    // m_clock would receive a moved-from function.
    m_clock = clock;
    m_dashboard->trendCard()->setClock(std::move(clock));
}

OverviewAccountsCard *OverviewScreen::accountsCard() const
{
    // The pointer turns null once the card is deleted, and the card is also reported as null while
    // hidden, which covers the time between its removal and the deferred delete.
    return m_accounts && !m_accounts->isHidden() ? m_accounts.data() : nullptr;
}

void OverviewScreen::refresh()
{
    if (m_vm->loading())
        return;
    m_vm->load();
}

// One request at a time: a second call while m_trendLoading is set returns at once, and 重试 stays
// disabled until the answer comes.
QCoro::Task<void> OverviewScreen::loadTrend()
{
    if (m_trendLoading)
        co_return;
    // The QPointer is taken before the await, because the page may be destroyed while the
    // coroutine is suspended.
    const QPointer<OverviewScreen> self(this);
    m_trendLoading = true;
    m_trendRetry->setEnabled(false);
    QList<API::TrendPoint> trend;
    std::optional<QString> failure;
    try {
        QCoro::Task<QList<API::TrendPoint>> request = API::orderTrend(m_cancel);
        trend = co_await std::move(request);
    } catch (const APIError &e) {
        // A cancelled request leaves failure empty, and an error with no message gets the general
        // text.
        if (!e.cancelled)
            failure = e.message.isEmpty() ? u"获取订单趋势失败"_s : e.message;
    }
    // Checked before any member is touched: self is null once the page is gone, and m_closing is
    // set once its destructor has begun.
    if (!self || m_closing)
        co_return;
    m_trendLoading = false;
    m_trendRetry->setEnabled(true);
    // m_trendLoaded is set after a failure as well as after a success, so it tells that an answer
    // came, not that points were loaded.
    m_trendLoaded = true;
    if (failure) {
        // The figures of an earlier load stay; without any, the error and
        // 重试 stand where they would be.
        m_trendErrorText->setText(u"订单趋势加载失败："_s + *failure);
        m_trendErrorView->setVisible(m_trend.isEmpty());
        co_return;
    }
    m_trendErrorView->hide();
    m_trend = std::move(trend);
    m_dashboard->setTrend(m_trend);
    // An empty answer hides both the dashboard and the error view, so nothing stands in their
    // place.
    m_dashboard->setVisible(!m_trend.isEmpty());
}

// isHidden rather than isVisible, so the answer follows the block's own state even while the page
// itself is not on screen.
QString OverviewScreen::periodState() const
{
    if (!m_errorView->isHidden())
        return u"error"_s;
    if (!m_period->isHidden())
        return u"content"_s;
    if (!m_spinnerBox->isHidden())
        return u"spinner"_s;
    return {};
}

// Refresh is disabled while the model loads, which matches the early return in refresh.
void OverviewScreen::render()
{
    m_refresh->setEnabled(!m_vm->loading());
    const std::optional<QString> &note = m_vm->partialNote();
    m_partial->setText(note ? note.value() : QString());
    m_partial->parentWidget()->setVisible(note.has_value());
    // An error beside figures still on screen (a refused custom range) is
    // shown over them; without figures the error view shows it.
    const bool refusal = m_vm->error() && m_vm->summary();
    m_refusal->setText(refusal ? m_vm->error().value() : QString());
    m_refusal->parentWidget()->setVisible(refusal);
    renderPeriod();
    placeCapsule();
}

// The cases, traced: an error with no summary shows the error view; an error with a summary counts
// as content, and render shows the error as the refusal note; loading with no summary shows the
// spinner; no error, no summary and no loading hides all three, and periodState returns "".
void OverviewScreen::renderPeriod()
{
    const bool error = m_vm->error() && !m_vm->summary();
    const bool content = !error && m_vm->summary();
    const bool spinner = !error && !content && m_vm->loading();
    m_errorText->setText(error ? m_vm->error().value() : QString());
    m_errorView->setVisible(error);
    m_spinnerBox->setVisible(spinner);
    if (content) {
        const OrderSummary &s = *m_vm->summary();
        // The server's days: a machine in another zone is told so.
        const QString zone = s.start.isEmpty() ? QString() : ServerDay::zoneNote();
        m_periodLine->setText(OrderPeriodFigures::periodLine(s) + (zone.isEmpty() ? QString() : u"  "_s + zone));
        m_metricCards.at(0)->setMetric(s.total, std::nullopt);
        // Each rate is a card's count against the total count, so 3 valid orders out of 4 is
        // compared as 3 to 4.
        m_metricCards.at(1)->setMetric(s.revenue, OrderPeriodFigures::rate(s.revenue.count, s.total.count));
        m_metricCards.at(2)->setMetric(s.refund, OrderPeriodFigures::rate(s.refund.count, s.total.count));
        m_status->setSummary(s);
    }
    // The accounts card is settled before the block is shown, so it appears with the block rather
    // than one render later.
    renderAccounts();
    m_period->setVisible(content);
    // Only a reload over figures on screen gets the capsule; a load with no figures uses the large
    // spinner instead.
    m_capsule->setVisible(m_vm->loading() && m_vm->summary());
}

void OverviewScreen::renderAccounts()
{
    // The card is rebuilt, not updated, whenever the model's per-account list differs from the one
    // it was built from.
    const bool shown = m_vm->summary() && OrderPeriodFigures::showsAccountsCard(*m_vm);
    if (m_accounts && (!shown || m_shownAccounts != m_vm->perAccount())) {
        // A row's click may be what removes the card: it goes later.
        m_accounts->hide();
        // It leaves the layout now, so the block's height changes at once even though the widget
        // itself is deleted later.
        m_periodLayout->removeWidget(m_accounts);
        m_accounts->deleteLater();
        m_accounts = nullptr;
    }
    if (shown && !m_accounts) {
        m_shownAccounts = m_vm->perAccount();
        m_accounts = new OverviewAccountsCard(m_shownAccounts, m_period);
        // The lambda captures the model, not the page, and the model is the context of the
        // connection, so a click only ever reaches the model.
        OrderOverviewViewModel *vm = m_vm;
        connect(m_accounts, &OverviewAccountsCard::accountClicked, vm,
                [vm](const Account &account) { vm->chooseAccount(account); });
        m_periodLayout->addWidget(m_accounts);
    }
}

// Coordinates are the screen's own, since the capsule is its child: with the scroll area at x 0
// and 800 wide, QRect::center gives x 399, and the 32-wide capsule is moved to x 383, 8 pixels
// below the scroll area's top.
void OverviewScreen::placeCapsule()
{
    if (m_capsule->isHidden())
        return;
    const QRect area = m_scroll->geometry();
    m_capsule->move(area.center().x() - m_capsule->width() / 2, area.top() + 8);
    // raise keeps the capsule above the scroll area, which was added to the screen before it.
    m_capsule->raise();
}

// Runs once in the constructor and again on each palette change; the note marks are pixmaps drawn
// in one colour, so they are rebuilt here as well.
void OverviewScreen::applyColors()
{
    const QPalette pal = palette();
    m_refresh->setIcon(Icons::tinted(u"arrow.clockwise"_s, FormStyle::primary(pal, 0.75)));
    FormStyle::setTextColor(m_heading, FormStyle::primary(pal));
    FormStyle::setTextColor(m_partial, NamedColor::orange());
    overviewNoteMark(m_partial, NamedColor::orange());
    FormStyle::setTextColor(m_refusal, FormStyle::red(pal));
    overviewNoteMark(m_refusal, FormStyle::red(pal));
    FormStyle::setTextColor(m_errorText, FormStyle::red(pal));
    FormStyle::setTextColor(m_trendErrorText, FormStyle::red(pal));
    FormStyle::setTextColor(m_periodLine, FormStyle::secondary(pal));
}

// The capsule is placed on every show, since the size may have changed while the page was hidden.
void OverviewScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    placeCapsule();
    if (m_started)
        return;
    // Both loads start only on the first show; after that, refresh and the 重试 buttons are the only
    // way to reload.
    m_started = true;
    m_vm->load();
    loadTrend();
}

void OverviewScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeCapsule();
}

void OverviewScreen::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColors();
}

void OverviewScreen::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The scroll area, its viewport and the host do not fill their backgrounds, so this fill is
    // the background seen behind the whole column.
    p.fillRect(rect(), Color::pageBackground().resolve(this));
}
