#pragma once

#include "Features/Manage/ManageMode.h"
#include "Models/Publish.h"
#include "UI/Form/FormMenuItem.h"
#include "UI/Pages/SheetFrame.h"
#include "UI/Publishing/MaterialsSelectionBar.h"
#include "UI/Form/FormConfirmBox.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <optional>

class FormButton;
class FormMenu;
class ManageFrame;
class ManageListView;
class MaterialCategoryChips;
class MaterialRowContent;
class MaterialsViewModel;
class QMenu;
class QMessageBox;
class QToolButton;

// "素材库": the material library beside the material editor. The list (20 a
// page as its end comes into view) is searched by title (Return or
// clearing) and filtered by the category chips; a filter change closes the
// editor and empties the selection. A row opens its material's editor on
// the right and is marked; "+" a new one. The right button offers "归入分类" (this material
// alone), "复制" and "删除". "选择" turns on the selection mode: check marks
// on the rows and the batch bar under the list (全选/取消全选, 归入分类,
// 删除（N）). "分类" opens the category manager. Ctrl+R stays with the
// conversations here.
class MaterialsScreen : public QWidget
{
    Q_OBJECT

public:
    explicit MaterialsScreen(QWidget *parent = nullptr);
    ~MaterialsScreen() override;

    MaterialsViewModel *viewModel() const { return m_vm; }
    ManageFrame *frame() const { return m_frame; }
    ManageListView *list() const { return m_list; }
    MaterialRowContent *rowPainter() const { return m_rows; }
    MaterialCategoryChips *chips() const { return m_chips; }
    QToolButton *categoriesButton() const { return m_categoriesButton; }
    FormButton *selectButton() const { return m_select; }
    QToolButton *addButton() const { return m_add; }
    QWidget *batchBar() const { return m_batchBar; }
    FormButton *selectAllButton() const { return m_selectAll; }
    FormMenu *assignMenu() const { return m_assign; }
    FormButton *batchDeleteButton() const { return m_batchDelete; }

    ManageMode mode() const { return m_mode; }
    void setMode(const ManageMode &mode);
    // The operator's choice of what the editor shows (a row, "+"): asks
    // first where unsaved edits would be lost.
    void choose(const ManageMode &mode);

    // What a click on a row does (edit, or tick in selection mode).
    void press(int row);
    // A chip picked: none, -1 (without category) or a category.
    void pickFilter(std::optional<qint64> filter);
    // The right-button menu of a row, built fresh (not shown).
    QMenu *contextMenu(int row);
    // The categories as "归入分类" offers them.
    QList<FormMenuItem> assignItems();
    FormConfirmBox *confirmDelete(const Material &material);
    FormConfirmBox *confirmBatchDelete();
    SheetFrame *openCategories();
    SheetFrame *shownSheet() const { return m_sheet; }

    // A row's own assignment: this material alone, whatever was selected.
    void assignOne(qint64 materialId, qint64 categoryId);
    QCoro::Task<void> remove(Material material);
    QCoro::Task<void> batchDelete();
    QCoro::Task<void> duplicate(Material material);

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QCoro::Task<void> firstShow();
    void render();
    void renderDetail();
    QWidget *makeEditor(const ManageMode &mode, const std::optional<Material> &material);
    void keepOpenEditor();
    void applyColours();

    MaterialsViewModel *m_vm;
    ManageFrame *m_frame;
    ManageListView *m_list;
    MaterialRowContent *m_rows;
    MaterialCategoryChips *m_chips;
    QToolButton *m_categoriesButton;
    FormButton *m_select;
    QToolButton *m_add;
    MaterialsSelectionBar *m_batchBar;
    FormButton *m_selectAll;
    FormMenu *m_assign;
    QWidget *m_assignLabel;
    FormButton *m_batchDelete;
    ManageMode m_mode;
    // The editor kept although its material is not listed: the reload after
    // its save (or after a row action of the page) did not bring it back.
    QString m_kept;
    QPointer<SheetFrame> m_sheet;
    QPointer<FormConfirmBox> m_confirm;
};
