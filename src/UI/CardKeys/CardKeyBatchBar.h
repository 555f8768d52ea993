#pragma once

#include "Features/CardKeys/CardKeyBatch.h"
#include "UI/Form/FormConfirmBox.h"

#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

class FormButton;
class Spinner;
class QLabel;
class QMenu;
class QToolButton;

// The bar under the card-key list in multi-select mode: "全选" / "取消全选",
// "已选 N", and the "批量操作" menu (copy, renewals, permanent, note, freeze,
// unfreeze, delete) with its confirmations and the two small input dialogs.
// A spinner stands in for the menu while a batch runs.
class CardKeyBatchBar : public QWidget
{
    Q_OBJECT

public:
    explicit CardKeyBatchBar(CardKeyBatch *batch, QWidget *parent = nullptr);

    CardKeyBatch *batch() const { return m_batch; }
    FormButton *selectAllButton() const { return m_selectAll; }
    QLabel *countLabel() const { return m_count; }
    QToolButton *menuButton() const { return m_menuButton; }
    Spinner *spinner() const { return m_spinner; }
    // A fresh menu of the batch actions (the button pops it up).
    QMenu *buildMenu();

    // The menu's entries, also for tests.
    void copySelected();
    FormConfirmBox *askConfirm(CardKeyBatch::Action action);
    QInputDialog *askNote();
    QInputDialog *askCustomHours();
    // 重试 of a renewal whose answer never came: asks before sending it again.
    FormConfirmBox *askRetry();
    FormConfirmBox *shownConfirm() const { return m_confirm; }
    QMessageBox *shownAlert() const { return m_alertBox; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void sync();
    void showAlert();

    CardKeyBatch *m_batch;
    FormButton *m_selectAll;
    QLabel *m_count;
    QToolButton *m_menuButton;
    Spinner *m_spinner;
    QPointer<FormConfirmBox> m_confirm;
    QPointer<QMessageBox> m_alertBox;
    QPointer<QInputDialog> m_prompt;
};
