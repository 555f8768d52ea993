#pragma once

#include "Core/CancelToken.h"
#include "Core/Services/OrderServices.h"
#include "Features/Overview/OrderOverviewViewModel.h"

#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <QCoroTask>

#include <functional>

class FormButton;
class Spinner;
class TitleBar;
class OverviewAccountsCard;
class OverviewDashboard;
class OverviewFilters;
class OverviewMetricCard;
class OverviewStatusSection;
class QLabel;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

// The 统计 section ("交易统计", also the stack host's order-statistics page):
// under the title bar with its refresh button (also Ctrl+R), one scrolling
// column at most 1100 wide, centred: the dashboard of the order trend (chart
// and key figures, shown while the trend has points), "交易概况", the filters,
// the notes, and the period block: the period's figures, status cards and
// per-account breakdown, or the error with "重试", or a spinner.
//
// The trend is loaded once, when the page first comes on screen (and again by
// the 重试 of its error); refresh, retry and the filters reload only the
// period statistics. A reload with
// figures on screen keeps them and shows a small spinner at the top.
class OverviewScreen : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kMaxColumnWidth = 1100;

    explicit OverviewScreen(QWidget *parent = nullptr);
    ~OverviewScreen() override;

    // The clock the trend's days are read against (tests set a fixed one
    // before the page is shown).
    void setClock(std::function<QDateTime()> clock);

    OrderOverviewViewModel *viewModel() const { return m_vm; }
    TitleBar *titleBar() const { return m_bar; }
    QToolButton *refreshButton() const { return m_refresh; }
    QScrollArea *scrollArea() const { return m_scroll; }
    QWidget *column() const { return m_column; }
    OverviewDashboard *dashboard() const { return m_dashboard; }
    OverviewFilters *filters() const { return m_filters; }
    QLabel *partialNote() const { return m_partial; }
    FormButton *partialRetryButton() const { return m_partialRetry; }
    // Where the dashboard stands while its trend failed to load.
    QWidget *trendErrorView() const { return m_trendErrorView; }
    QLabel *trendErrorLabel() const { return m_trendErrorText; }
    FormButton *trendRetryButton() const { return m_trendRetry; }
    QLabel *refusalNote() const { return m_refusal; }
    QWidget *errorView() const { return m_errorView; }
    QLabel *errorLabel() const { return m_errorText; }
    FormButton *retryButton() const { return m_retry; }
    QWidget *periodContent() const { return m_period; }
    QLabel *periodLine() const { return m_periodLine; }
    const QList<OverviewMetricCard *> &metricCards() const { return m_metricCards; }
    OverviewStatusSection *statusSection() const { return m_status; }
    // The per-account card while it is shown, else null.
    OverviewAccountsCard *accountsCard() const;
    Spinner *largeSpinner() const { return m_spinner; }
    QWidget *refreshCapsule() const { return m_capsule; }
    const QList<API::TrendPoint> &trend() const { return m_trend; }
    bool trendLoaded() const { return m_trendLoaded; }

    // What the period block shows: "error", "content", "spinner" or "".
    QString periodState() const;

    // The refresh button's and Ctrl+R's action: a reload of the statistics
    // unless one runs.
    void refresh();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QCoro::Task<void> loadTrend();
    void render();
    void renderPeriod();
    void renderAccounts();
    void placeCapsule();
    void applyColors();

    OrderOverviewViewModel *m_vm;
    CancelToken m_cancel;
    std::function<QDateTime()> m_clock;
    TitleBar *m_bar = nullptr;
    QToolButton *m_refresh = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_column = nullptr;
    OverviewDashboard *m_dashboard = nullptr;
    QLabel *m_heading = nullptr;
    OverviewFilters *m_filters = nullptr;
    QLabel *m_partial = nullptr;
    FormButton *m_partialRetry = nullptr;
    QWidget *m_trendErrorView = nullptr;
    QLabel *m_trendErrorText = nullptr;
    FormButton *m_trendRetry = nullptr;
    bool m_trendLoading = false;
    QLabel *m_refusal = nullptr;
    QWidget *m_errorView = nullptr;
    QLabel *m_errorText = nullptr;
    FormButton *m_retry = nullptr;
    QWidget *m_period = nullptr;
    QVBoxLayout *m_periodLayout = nullptr;
    QLabel *m_periodLine = nullptr;
    QList<OverviewMetricCard *> m_metricCards;
    OverviewStatusSection *m_status = nullptr;
    QPointer<OverviewAccountsCard> m_accounts;
    QList<AccountSummary> m_shownAccounts;
    QWidget *m_spinnerBox = nullptr;
    Spinner *m_spinner = nullptr;
    QWidget *m_capsule = nullptr;
    QList<API::TrendPoint> m_trend;
    bool m_started = false;
    bool m_closing = false;
    bool m_trendLoaded = false;
};
