#pragma once

#include "UI/ImagePacks/MaterialCategoryDeleteDialog.h"
#include "UI/Pages/SheetFrame.h"
#include "Features/ImagePacks/MaterialCategoriesModel.h"

#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include <optional>

class FormButton;
class Spinner;
class PackSheetBar;
class QLabel;
class QMenu;

class QScrollArea;
class QToolButton;
class QVBoxLayout;

// "素材分类": the manager of the material categories, a sheet of 560 × 560
// with its own chrome ("关闭", the title, "+"). It lists the categories with
// what each ties together ("N 条素材 · 图片库文件夹 N · 智能体 N · 卡券 N"),
// warns in orange while materials have no category, opens the category
// editor to create ("+") or edit (a click on a row) one, and deletes one
// from the row's menu after the delete dialog. After every change it made
// it reloads and then awaits `onChanged`, so the caller can reload its own
// categories and materials.
//
// For a page that lists materials:
//   MaterialCategoriesView::present(this, [vm]() -> QCoro::Task<void> { ... });
class MaterialCategoriesView : public QWidget
{
    Q_OBJECT

public:
    using OnChanged = MaterialCategoriesModel::OnChanged;
    static constexpr QSize kSize{560, 560};

    explicit MaterialCategoriesView(OnChanged onChanged, QWidget *parent = nullptr);
    ~MaterialCategoriesView() override;

    // Opens the manager as a sheet over `parent`.
    static SheetFrame *present(QWidget *parent, OnChanged onChanged);

    MaterialCategoriesModel *model() const { return m_model; }
    PackSheetBar *bar() const { return m_bar; }
    FormButton *closeButton() const { return m_close; }
    QToolButton *addButton() const { return m_add; }
    // One row per category, in list order.
    QList<QWidget *> rows() const { return m_rows; }
    QLabel *warningLabel() const { return m_warning; }
    bool showsWarning() const;
    QLabel *overlayLabel() const { return m_empty; }
    Spinner *spinner() const { return m_spinner; }
    QLabel *footerLabel() const { return m_footer; }

    // What the controls do.
    SheetFrame *openEditor(std::optional<MaterialCategory> category);
    SheetFrame *shownEditor() const { return m_editor; }
    MaterialCategoryDeleteDialog *openDelete(const MaterialCategory &category);
    MaterialCategoryDeleteDialog *deleteDialog() const { return m_delete; }
    // A row's menu, built fresh (not shown).
    QMenu *rowMenu(int row);
    QMessageBox *alertBox() const { return m_alert; }

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();
    void rebuildRows();
    void placeOverlay();
    void applyColors();
    void showAlert(const ResultAlert &alert);
    void closeSheet();

    MaterialCategoriesModel *m_model;
    bool m_started = false;
    PackSheetBar *m_bar = nullptr;
    FormButton *m_close = nullptr;
    QToolButton *m_add = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_warningCard = nullptr;
    QLabel *m_warningSymbol = nullptr;
    QLabel *m_warning = nullptr;
    QWidget *m_listCard = nullptr;
    QVBoxLayout *m_rowsLayout = nullptr;
    QList<QWidget *> m_rows;
    QLabel *m_footer = nullptr;
    Spinner *m_spinner = nullptr;
    QLabel *m_empty = nullptr;
    QPointer<SheetFrame> m_editor;
    QPointer<MaterialCategoryDeleteDialog> m_delete;
    QPointer<QMessageBox> m_alert;
};
