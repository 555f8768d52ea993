#pragma once

#include "Features/RiskLogs/RiskLogsViewModel.h"
#include "Models/Account.h"
#include "UI/Form/FormMenuItem.h"
#include "UI/Form/FormConfirmBox.h"

#include <QDateTime>
#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

class FilterPill;
class FormMenu;
class Spinner;
class TitleBar;
class FormDateField;
class FormButton;
class ListBanner;
class QLabel;
class QMessageBox;
class QScrollArea;
class QToolButton;
class QVBoxLayout;
class RiskLogRow;
class RiskRateCard;

// The risk-control log page ("风控日志"): today's success rates overall, on
// the server itself and through remote callers, the filters (days, status,
// local/remote, account), and the entries as cards loaded page by page while
// scrolling. Administrators may clear one account's log or the whole log.
// A plain widget the main window's section and the navigation stack host.
class RiskLogsView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kReadableWidth = 960;
    static constexpr int kColumnMargin = 24;
    // The least space between the list's header and the empty text.
    static constexpr int kOverlayGap = 24;

    explicit RiskLogsView(QWidget *parent = nullptr);

    RiskLogsViewModel *viewModel() const { return m_vm; }

    // What an account id shows as: its remark, else the id.
    QString accountName(const QString &accountId) const;

    // Pieces tests look at.
    QList<RiskRateCard *> rateCards() const { return m_rateCards; }
    QList<RiskLogRow *> rows() const { return m_rows; }
    QString overlayText() const; // the state over the list: "", an error or the empty text
    bool showsOverlaySpinner() const;
    QLabel *overlayLabel() const { return m_overlayText; }
    // "按北京时间（UTC+8）" beside the days where the machine's zone differs.
    QLabel *zoneNote() const { return m_zoneNote; }
    std::optional<QString> processingNote() const;
    QString listHeader() const;        // "共 N 条" and the account, as shown
    std::optional<QString> listError() const; // a failed reload's text above kept entries
    // "重试" under an error that stands alone, and in the strip over entries.
    FormButton *overlayRetry() const { return m_overlayRetry; }
    ListBanner *listBanner() const { return m_listError; }
    QToolButton *clearButton() const { return m_clear; } // hidden for non-administrators
    FormMenu *accountMenu() const { return m_accountMenu; }
    QList<FilterPill *> pills() const { return m_pills; }
    FilterPill *pill(const QString &title) const;
    FormDateField *startField() const { return m_startField; }
    FormDateField *endField() const { return m_endField; }
    QScrollArea *scrollArea() const { return m_scroll; }
    FormConfirmBox *shownDialog() const;

    // Day picked in a date field → the moment the view model holds (that day
    // at midnight in the server's zone, so the day sent is the day picked).
    static QDateTime momentOfDay(const QDate &day);

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QCoro::Task<void> appear();
    QCoro::Task<void> clearLog(QString accountId);
    void render();
    void renderRows();
    void placeOverlay();
    void fitCanvas();
    void maybeLoadMore();
    void refreshAdmin();
    void confirmClear();
    QList<FormMenuItem> accountItems();
    void applyFilter(const std::function<void()> &change);

    RiskLogsViewModel *m_vm;
    QList<Account> m_accounts;
    bool m_appeared = false;

    TitleBar *m_bar;
    FormMenu *m_accountMenu;
    QLabel *m_accountIcon;
    QToolButton *m_clear;
    QScrollArea *m_scroll;
    QList<RiskRateCard *> m_rateCards;
    QWidget *m_processingRow;
    QLabel *m_processingIcon;
    QLabel *m_processing;
    FilterPill *m_datePill;
    QWidget *m_dateFields;
    QLabel *m_zoneNote;
    FormDateField *m_startField;
    FormDateField *m_endField;
    QList<FilterPill *> m_pills;
    QList<std::pair<FilterPill *, QString>> m_statusPills;
    QList<std::pair<FilterPill *, QString>> m_callTypePills;
    QLabel *m_total;
    QLabel *m_accountLabel;
    ListBanner *m_listError;
    FormButton *m_overlayRetry;
    QVBoxLayout *m_rowsLayout;
    QList<RiskLogRow *> m_rows;
    QList<API::RiskLogItem> m_shownItems;
    Spinner *m_moreSpinner;
    Spinner *m_overlaySpinner;
    QLabel *m_overlayText;
    QList<QLabel *> m_secondary;
};
