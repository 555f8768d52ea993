#pragma once

#include "Features/Manage/ManageMode.h"
#include "Models/Agent.h"
#include "UI/Form/FormMenuItem.h"
#include "UI/Form/FormConfirmBox.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <QCoroTask>


class AgentRow;
class AgentsViewModel;
class FormMenu;
class ManageFrame;
class QMenu;
class QMessageBox;
class QToolButton;
class QVBoxLayout;

// "AI 智能体": the agents beside their editors. The list (the server's first
// 100 for the search text, loaded whole; Return or clearing searches) shows
// each agent's name, note and info line, its switch and a menu (编辑设置,
// 编辑提示词, 删除), also on the right button. A row opens the agent's prompt
// editor on the right; "编辑设置" its settings form; "+" a new agent's form.
// A save reloads the list; a new agent's save then shows the placeholder.
// Refresh, Ctrl+R and F5 reload.
class AgentsScreen : public QWidget
{
    Q_OBJECT

public:
    explicit AgentsScreen(QWidget *parent = nullptr);
    ~AgentsScreen() override;

    AgentsViewModel *viewModel() const { return m_vm; }
    ManageFrame *frame() const { return m_frame; }
    QToolButton *addButton() const { return m_add; }
    QToolButton *refreshButton() const { return m_refresh; }
    QList<AgentRow *> rows() const { return m_rows; }
    QList<FormMenu *> rowMenus() const { return m_menus; }

    ManageMode mode() const { return m_mode; }
    void setMode(const ManageMode &mode);
    // The operator's choice of what the editor shows (a row, "+", the row
    // menu): asks first where unsaved edits would be lost.
    void choose(const ManageMode &mode);

    QList<FormMenuItem> rowItems(const Agent &agent);
    QMenu *contextMenu(const Agent &agent);
    FormConfirmBox *confirmDelete(const Agent &agent);
    void refresh();

    QCoro::Task<void> remove(qint64 id);

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void render();
    void renderDetail();
    QWidget *makeEditor(const ManageMode &mode);
    void applyColours();

    AgentsViewModel *m_vm;
    ManageFrame *m_frame;
    QToolButton *m_add;
    QToolButton *m_refresh;
    QWidget *m_listHost;
    QVBoxLayout *m_listLayout;
    QList<AgentRow *> m_rows;
    QList<FormMenu *> m_menus;
    ManageMode m_mode;
    QPointer<FormConfirmBox> m_confirm;
    bool m_started = false;
};
