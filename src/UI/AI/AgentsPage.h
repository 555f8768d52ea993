#pragma once

#include "Models/Agent.h"
#include "UI/Pages/SheetFrame.h"
#include "UI/Form/FormConfirmBox.h"

#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include <optional>

class AgentRow;
class AgentsViewModel;
class CoalescedCall;
class FormButton;
class ListBanner;
class SearchBox;
class Spinner;
class TitleBar;
class QLabel;
class QMenu;
class QScrollBar;
class QToolButton;
class QVBoxLayout;

// "AI 智能体": the server's agents, searchable by name (Return searches,
// clearing the field lists all again), each with its on/off switch. A row
// opens the agent's settings form; its menu (right click or the menu key)
// offers 编辑提示词, 编辑设置 and 删除; Delete on a row asks before deleting.
// "+" creates an agent. The refresh button, Ctrl+R and F5 reload; every
// save in a sheet reloads with the current search.
class AgentsPage : public QWidget
{
    Q_OBJECT

public:
    explicit AgentsPage(QWidget *parent = nullptr);
    // The page over another screen's agents (the AI 客服 section's single
    // column): the same rows and search; `shared` outlives the page.
    explicit AgentsPage(AgentsViewModel *shared, QWidget *parent = nullptr);
    QScrollBar *listScrollBar() const;

    AgentsViewModel *viewModel() const { return m_vm; }
    SearchBox *searchBox() const { return m_search; }
    QToolButton *addButton() const { return m_add; }
    QToolButton *refreshButton() const { return m_refresh; }
    FormButton *retryButton() const { return m_retry; }
    // The strip over the rows with a failed load's error and 重试.
    ListBanner *listBanner() const { return m_banner; }
    QList<AgentRow *> rows() const { return m_rows; }
    // The state over the list: "" when rows are shown, else the error or "暂无智能体".
    QString overlayText() const;
    bool showsSpinner() const;
    SheetFrame *shownSheet() const { return m_sheet; }
    QMessageBox *alertBox() const { return m_alertBox; }

    SheetFrame *openForm(const Agent &agent);
    SheetFrame *openCreator();
    SheetFrame *openPrompt(const Agent &agent);
    FormConfirmBox *confirmDelete(const Agent &agent);
    // The row's menu, built fresh (not shown).
    QMenu *rowMenu(const Agent &agent);
    // The agent whose editor is open, highlighted in the list (none: null).
    void setOpenedAgent(std::optional<qint64> id);

Q_SIGNALS:
    // An agent's settings form opened: the agent the page is on now.
    void agentOpened(qint64 id);

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // A search: emptying the field and submitting it (the clear button does
    // both at once) ask the list once.
    void requestSearch();
    void render();
    void presentAlert();
    void applyColors();
    SheetFrame *present(QWidget *page, bool form);

    AgentsViewModel *m_vm;
    TitleBar *m_bar;
    SearchBox *m_search;
    QToolButton *m_refresh;
    QToolButton *m_add;
    class QScrollArea *m_scroll;
    QWidget *m_listHost;
    QVBoxLayout *m_list;
    QList<AgentRow *> m_rows;
    QWidget *m_overlay;
    Spinner *m_spinner;
    QLabel *m_overlayText;
    FormButton *m_retry;
    ListBanner *m_banner;
    QPointer<SheetFrame> m_sheet;
    QPointer<QMessageBox> m_alertBox;
    std::optional<qint64> m_opened;
    CoalescedCall *m_searchCall;
};
