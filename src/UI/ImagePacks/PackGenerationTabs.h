#pragma once

#include "Models/PackPrompt.h"

#include <QObject>
#include <QString>

#include <QCoroTask>

class ImagePacksViewModel;
class FormTabs;
class PackPromptsPane;
class PackTasksPane;
class PackImagesRefresh;
class PackTasksStore;
class QStackedWidget;

// The AI image generation tabs of the image library page: the prompt pane
// (tab 1) and the task pane (tab 2), and the page's one task store.
//
// At every change of the selected folder the store is bound to it (or
// unbound when no folder is left, which ends its polling) and the prompt
// pane takes the folder; when generated images land, the folder list and
// then the folder's images reload (one reload at a time, at most one
// waiting). The third tab reads "生图任务（n）" while n tasks are active. The
// task pane's prompt titles load while tab 1 or 2 shows.
class PackGenerationTabs : public QObject
{
    Q_OBJECT

public:
    // Adds the two panes to `stack` (as its second and third page).
    PackGenerationTabs(ImagePacksViewModel *vm, FormTabs *tabs, QStackedWidget *stack, QObject *parent = nullptr);

    PackTasksStore *store() const { return m_store; }
    PackImagesRefresh *imagesRefresh() const { return m_refresh; }
    PackPromptsPane *promptsPane() const { return m_prompts; }
    PackTasksPane *tasksPane() const { return m_tasks; }
    qint64 boundPack() const { return m_bound; }
    // "生图任务", or "生图任务（n）" with n active tasks.
    static QString tasksTitle(qsizetype active);

private:
    void followSelection();
    void followState();
    void refreshTitles();
    QCoro::Task<void> loadTaskPrompts();

    ImagePacksViewModel *m_vm;
    FormTabs *m_tabs;
    PackTasksStore *m_store;
    PackImagesRefresh *m_refresh;
    PackPromptsPane *m_prompts;
    PackTasksPane *m_tasks;
    qint64 m_bound = 0;
    int m_lastTab = 0;
    quint64 m_promptLoads = 0;
};
