#pragma once

#include "UI/Form/FormPage.h"

#include <QList>
#include <QPointer>

class BatchPublishModel;
class FormButton;
class FormCheckList;
class FormNotice;
class FormRow;
class MaterialPickerView;
class MaterialRowContent;
class QLabel;
class QToolButton;
class QVBoxLayout;

// "批量发布": several materials on several seller accounts in one server
// batch. The accounts are ticked in a check list (全选 / 取消全选), the
// materials picked in the library picker; "开始批量发布（共 N 件）" (Ctrl+S)
// sends the batch. Its progress (the overall bar, 成功 / 失败 / 发布中 / 等待
// and a line per account) follows the server every 3 s while the page is on
// screen; the page picks the following up again when it comes back.
class BatchPublishView : public FormPage
{
    Q_OBJECT

public:
    explicit BatchPublishView(QWidget *parent = nullptr);

    BatchPublishModel *model() const { return m_model; }
    // Opens the material picker (what "选择素材" does).
    void openPicker();
    MaterialPickerView *picker() const { return m_picker; }

    // Parts, for tests.
    FormRow *accountsRow() const { return m_accountsRow; }
    FormCheckList *accountList() const { return m_accounts; }
    QToolButton *selectAllButton() const { return m_selectAll; }
    QLabel *selectedCount() const { return m_selectedCount; }
    FormRow *materialsRow() const { return m_materialsRow; }
    QWidget *materialsBox() const { return m_materialsBox; }
    QList<QToolButton *> removeButtons() const { return m_removeButtons; }
    FormButton *pickButton() const { return m_pick; }
    FormRow *progressRow() const { return m_progressRow; }
    QLabel *messageLabel() const { return m_message; }
    QWidget *progressBar() const { return m_bar; }
    QList<QLabel *> statValues() const { return m_stats; }
    QList<QLabel *> accountNames() const { return m_accountNames; }
    QList<QLabel *> accountLines() const { return m_accountLines; }
    QList<QLabel *> syncNotes() const { return m_syncNotes; }
    FormNotice *finishedNotice() const { return m_finished; }
    FormNotice *unfollowedNotice() const { return m_unfollowed; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void buildAccounts();
    void buildMaterials();
    void buildProgress();
    void render();
    void rebuildAccounts();
    void rebuildMaterials();
    void rebuildAccountProgress();

    BatchPublishModel *m_model;
    QPointer<MaterialPickerView> m_picker;
    MaterialRowContent *m_rowPainter;

    FormRow *m_accountsRow = nullptr;
    QVBoxLayout *m_accountsColumn = nullptr;
    FormCheckList *m_accounts = nullptr;
    QToolButton *m_selectAll = nullptr;
    QLabel *m_selectedCount = nullptr;

    FormRow *m_materialsRow = nullptr;
    QWidget *m_materialsBox = nullptr;
    QVBoxLayout *m_materialsLayout = nullptr;
    QList<QToolButton *> m_removeButtons;
    FormButton *m_pick = nullptr;
    QList<qint64> m_shownMaterials;

    FormRow *m_progressRow = nullptr;
    QLabel *m_message = nullptr;
    QWidget *m_bar = nullptr;
    QList<QLabel *> m_stats;
    QVBoxLayout *m_accountProgress = nullptr;
    QList<QLabel *> m_accountNames;
    QList<QLabel *> m_accountLines;
    QList<QLabel *> m_syncNotes;
    FormNotice *m_finished = nullptr;
    FormNotice *m_unfollowed = nullptr;
};
