#pragma once

#include "Features/ImagePacks/PackTasksStore.h"
#include "Models/PackPrompt.h"
#include "UI/Form/FormConfirmBox.h"

#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

class GenCapsule;
class FormButton;
class PackTaskCard;
class QLabel;
class QScrollArea;
class QVBoxLayout;

// The generation-task tab of an image folder: a header with the number of
// tasks, the running badge and "清除已结束", then one card per task of the
// folder's task store (redrawn at every change of its list). Stopping a task,
// clearing one record or all finished ones asks the server, then reloads the
// store; failures show nothing (the reload shows the server's state).
class PackTasksPane : public QWidget
{
    Q_OBJECT

public:
    explicit PackTasksPane(PackTasksStore *store, QWidget *parent = nullptr);

    PackTasksStore *store() const { return m_store; }
    // The folder's prompts, for the titles on the prompt chips.
    void setPrompts(const QList<PackPrompt> &prompts);
    const QList<PackPrompt> &prompts() const { return m_prompts; }

    QLabel *countLabel() const { return m_count; }
    // The running badge; null while no task is active.
    GenCapsule *badge() const { return m_badge; }
    FormButton *clearFinishedButton() const { return m_clearFinished; }
    QList<PackTaskCard *> cards() const { return m_cards; }
    // The empty state; shown only while the store has no task.
    QWidget *emptyState() const { return m_empty; }
    // The open "清除已结束" confirmation, if any.
    FormConfirmBox *confirmation() const { return m_confirm; }

    void askClearFinished();

protected:
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void render();

    QPointer<PackTasksStore> m_store;
    QList<PackPrompt> m_prompts;
    QWidget *m_header = nullptr;
    QLabel *m_count = nullptr;
    QWidget *m_badgeSlot = nullptr;
    GenCapsule *m_badge = nullptr;
    FormButton *m_clearFinished = nullptr;
    QScrollArea *m_scroll = nullptr;
    QVBoxLayout *m_list = nullptr;
    QWidget *m_empty = nullptr;
    QList<PackTaskCard *> m_cards;
    QPointer<FormConfirmBox> m_confirm;
};
