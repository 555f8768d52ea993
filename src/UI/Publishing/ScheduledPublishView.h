#pragma once

#include "Core/CancelToken.h"
#include "Core/ResultAlert.h"
#include "Features/Publishing/ScheduledRulesViewModel.h"
#include "Models/Publish.h"
#include "UI/Pages/SheetFrame.h"
#include "UI/Form/FormConfirmBox.h"

#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include <QCoroTask>

#include <chrono>
#include <optional>

class FormButton;
class ListBanner;
class RuleCard;
class Spinner;
class TitleBar;
class PublishAccountsVM;
class QLabel;
class QScrollArea;
class QToolButton;
class RuleEditView;
class RuleGridLayout;
class RuleStatTile;

// "定时发布": the scheduled publish rules. Three totals (规则, 启用中,
// 累计发布) while there are rules, and a grid of rule cards whose columns
// follow the width (440 px each at least). "+" (and "新建第一条规则" on the
// empty page) opens the editor for a new rule, a card's "编辑" for its rule;
// "立即执行" and "删除" ask first. While the page is shown one refresh loop
// keeps the list fresh: the accounts, the cached and then the loaded list,
// then a quiet reload after every pause (2 s while a rule is busy, 6 s
// otherwise, counted from the end of the previous reload). Hiding the page
// ends the loop at once; nothing is sent after that. A visible reload (刷新,
// F5, the reload after a save) that fails while rules are shown keeps them
// and shows its error above them with 重试; a quiet one says nothing.
class ScheduledPublishView : public QWidget
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kBusyPause{2000};
    static constexpr std::chrono::milliseconds kIdlePause{6000};

    explicit ScheduledPublishView(QWidget *parent = nullptr);
    ~ScheduledPublishView() override;

    ScheduledRulesViewModel *viewModel() const { return m_vm; }
    PublishAccountsVM *accounts() const { return m_accounts; }
    // The loop's pause; tests give one that does not wait the real time.
    void setSleeper(ScheduledSleeper sleeper) { m_sleeper = std::move(sleeper); }

    // Actions of the page.
    SheetFrame *openCreator();
    SheetFrame *openEditor(const ScheduledRule &rule);
    FormConfirmBox *askRun(const ScheduledRule &rule);
    FormConfirmBox *askDelete(const ScheduledRule &rule);

    // Parts, for tests.
    TitleBar *titleBar() const { return m_bar; }
    QToolButton *addButton() const { return m_add; }
    QToolButton *refreshButton() const { return m_refresh; }
    QWidget *totalsRow() const { return m_totals; }
    QList<RuleStatTile *> tiles() const { return m_tiles; }
    QList<RuleCard *> cards() const { return m_cards; }
    RuleGridLayout *grid() const { return m_grid; }
    // What the overlay shows: "" with cards, else the error or the empty text.
    QString overlayText() const;
    bool showsSpinner() const;
    FormButton *retryButton() const { return m_retry; }
    // The strip over shown rules: a failed reload's error with 重试.
    ListBanner *banner() const { return m_banner; }
    FormButton *firstRuleButton() const { return m_first; }
    SheetFrame *shownSheet() const { return m_sheet; }
    QMessageBox *alertBox() const { return m_alertBox; }
    FormConfirmBox *confirmBox() const { return m_confirm; }
    // The loop runs (started by showing the page, ended by hiding it).
    bool loopRunning() const { return m_loopRunning; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void render();
    void placeOverlay();
    void applyColors();
    void presentAlert(const ResultAlert &alert);
    SheetFrame *presentEditor(RuleEditView *editor);
    void stopLoop();
    QCoro::Task<void> refreshLoop(int generation, CancelToken cancel);

    ScheduledRulesViewModel *m_vm;
    PublishAccountsVM *m_accounts;
    ScheduledSleeper m_sleeper;
    int m_loopGeneration = 0;
    bool m_loopRunning = false;
    bool m_awaitingAccounts = false;
    CancelToken m_loopCancel;

    TitleBar *m_bar;
    QToolButton *m_add;
    QToolButton *m_refresh;
    ListBanner *m_banner;
    QScrollArea *m_scroll;
    QWidget *m_content;
    QWidget *m_totals;
    QList<RuleStatTile *> m_tiles;
    QWidget *m_gridHost;
    RuleGridLayout *m_grid;
    QList<RuleCard *> m_cards;
    QWidget *m_overlay;
    Spinner *m_spinner;
    QLabel *m_emptySymbol;
    QLabel *m_overlayText;
    FormButton *m_retry;
    FormButton *m_first;
    QPointer<SheetFrame> m_sheet;
    QPointer<QMessageBox> m_alertBox;
    QPointer<FormConfirmBox> m_confirm;
};
