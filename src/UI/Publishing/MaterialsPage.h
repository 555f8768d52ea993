#pragma once

#include "Models/Publish.h"
#include "UI/Pages/SheetFrame.h"
#include "UI/Publishing/MaterialsSelectionBar.h"
#include "UI/Form/FormConfirmBox.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

#include <QCoroTask>

class ListBanner;
class ListStateOverlay;
class FormButton;
class Spinner;
class TitleBar;
class MaterialCategoryChips;
class MaterialRowContent;
class MaterialsViewModel;
class QListView;
class QMenu;
class QMessageBox;
class QToolButton;
class SearchField;
struct ResultAlert;

// "素材库": the material library. The search field ("搜索素材标题", searched
// on Return), the category chips, the materials 20 a page (the next page as
// the last row comes into view). A click opens the material in the editor
// sheet and marks its row (the mark stays through reloads); "+" opens it for a new one; a save reloads the list. The row menu
// (also the right button) duplicates or deletes a row; "选择" turns on the
// selection mode with its bar (全选, 归入分类, 删除（N）). "分类" opens the
// category manager, once one is supplied. F5 reloads.
class MaterialsPage : public QWidget
{
    Q_OBJECT

public:
    // Builds the category manager; it awaits `onChanged` after each change
    // (the list reloads its categories, then its materials).
    using CategoryManager = std::function<QWidget *(std::function<QCoro::Task<void>()> onChanged)>;
    static void setCategoryManager(CategoryManager manager);
    static CategoryManager categoryManager();

    explicit MaterialsPage(QWidget *parent = nullptr);
    // The page over another screen's materials (the 素材库 section's single
    // column): the same rows, search and category; `shared` outlives the page.
    explicit MaterialsPage(MaterialsViewModel *shared, QWidget *parent = nullptr);
    ~MaterialsPage() override;

    MaterialsViewModel *viewModel() const { return m_vm; }
    TitleBar *titleBar() const { return m_bar; }
    SearchField *searchField() const { return m_search; }
    MaterialCategoryChips *chips() const { return m_chips; }
    QListView *list() const { return m_list; }
    MaterialRowContent *rowPainter() const { return m_rows; }
    QToolButton *categoriesButton() const { return m_categoriesButton; }
    FormButton *selectButton() const { return m_select; }
    QToolButton *addButton() const { return m_add; }
    QWidget *selectionBar() const { return m_selectionBar; }
    FormButton *selectAllButton() const { return m_selectAll; }
    QToolButton *assignButton() const { return m_assign; }
    FormButton *batchDeleteButton() const { return m_batchDelete; }
    FormButton *retryButton() const { return m_retry; }
    Spinner *moreSpinner() const { return m_more; }

    // The text over the list ("" when none): the error or the empty text.
    QString overlayText() const;
    bool showsOverlaySpinner() const;

    // What the controls do.
    void press(int row);
    SheetFrame *openEditor(const Material &material);
    SheetFrame *openCreator();
    FormConfirmBox *confirmDelete(const Material &material);
    FormConfirmBox *confirmBatchDelete();
    // The row's menu, built fresh (not shown).
    QMenu *rowMenu(int row);
    // The categories of "归入分类", built fresh (not shown).
    QMenu *assignMenu();
    SheetFrame *shownSheet() const { return m_sheet; }
    // The material whose editor is open, marked in the list (none: null);
    // the mark stays through reloads.
    void setOpenedMaterial(std::optional<qint64> id);
    std::optional<qint64> openedMaterial() const { return m_opened; }

Q_SIGNALS:
    // A material's editor opened: the material the page is on now.
    void materialOpened(qint64 id);

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void render();
    void markOpened();
    void placeOverlay();
    void checkLastRow();
    void applyColors();
    void presentAlert(const ResultAlert &alert);
    void fillAssignMenu(QMenu *menu);

    MaterialsViewModel *m_vm;
    TitleBar *m_bar;
    QToolButton *m_categoriesButton;
    FormButton *m_select;
    QToolButton *m_add;
    SearchField *m_search;
    MaterialCategoryChips *m_chips;
    QListView *m_list;
    MaterialRowContent *m_rows;
    Spinner *m_more;
    ListBanner *m_banner = nullptr;
    ListStateOverlay *m_overlay;
    FormButton *m_retry;
    MaterialsSelectionBar *m_selectionBar;
    FormButton *m_selectAll;
    QToolButton *m_assign;
    FormButton *m_batchDelete;
    QPointer<SheetFrame> m_sheet;
    std::optional<qint64> m_opened;
};
