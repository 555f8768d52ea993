#pragma once

#include "Features/Accounts/AccountSortModel.h"

#include <QDialog>

class AccountSortList;
class AccountSortRows;
class FormButton;
class Spinner;
class QLabel;

// The account order sheet ("账号排序"): every account in the order in which
// all account pickers show them, arranged by dragging rows or with each
// row's up and down buttons, stored by "保存" (which also re-sorts the chat
// state and runs the saved action). "取消" closes it at once; a save under
// way still completes.
class AccountSortSheet : public QDialog
{
    Q_OBJECT

public:
    static constexpr QSize kMinimum{460, 520};

    explicit AccountSortSheet(AccountSortModel::SavedAction onSaved = {}, QWidget *parent = nullptr);

    // Opens the sheet window-modal over `parent` (deleted when closed).
    static AccountSortSheet *present(QWidget *parent, AccountSortModel::SavedAction onSaved);

    AccountSortModel *model() const { return m_model; }
    AccountSortList *list() const { return m_list; }
    FormButton *saveButton() const { return m_save; }
    FormButton *cancelButton() const { return m_cancel; }
    QLabel *errorLabel() const { return m_error; }
    bool showsSpinner() const;

    QSize sizeHint() const override { return QSize(500, 620); }

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void render();
    void step(int row, int by);

    AccountSortModel *m_model;
    AccountSortRows *m_rows;
    AccountSortList *m_list;
    FormButton *m_cancel;
    FormButton *m_save;
    QWidget *m_saveSpinner;
    Spinner *m_loadSpinner;
    QLabel *m_footer;
    QLabel *m_error;
    bool m_started = false;
};
