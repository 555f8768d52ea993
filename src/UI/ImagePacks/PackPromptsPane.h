#pragma once

#include "Features/ImagePacks/PackTasksStore.h"
#include "Models/PackPrompt.h"
#include "UI/Pages/SheetFrame.h"
#include "UI/Form/FormConfirmBox.h"

#include <QHash>
#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class GenPagerButton;
class GenTextButton;
class FormButton;
class FormCheckbox;
class FormInput;
class FormSelect;
class PackPromptRow;
class PackPromptsModel;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;

// The prompt tab of an image folder: the filter card (number, keyword with
// "查询" and "重置") and the main card with the action row, the paged table
// of prompts and the pager. Its sheets add and edit prompts and request
// generation; "导入" reads a file off the GUI thread and sends it, "导出"
// saves the server's export as "<folder>-提示词.json".
class PackPromptsPane : public QWidget
{
    Q_OBJECT

public:
    // Chooses a file to import ("" when cancelled).
    using OpenChooser = std::function<QString(QWidget *parent)>;
    // Chooses where to save the export, given the suggested file name.
    using SaveChooser = std::function<QString(QWidget *parent, const QString &suggested)>;

    explicit PackPromptsPane(PackTasksStore *store, QWidget *parent = nullptr);

    PackPromptsModel *model() const { return m_model; }
    // Another folder resets the table and loads its prompts; the same folder
    // only takes a new name.
    void setPack(qint64 packId, const QString &packName);
    // Generated images per prompt id (the "已生成" column).
    void setImageCounts(const QHash<qint64, qint64> &counts);
    // Runs after a generation request was accepted and the store reloaded.
    void setOnSubmitted(std::function<void()> onSubmitted) { m_onSubmitted = std::move(onSubmitted); }
    void setOpenChooser(OpenChooser chooser) { m_openChooser = std::move(chooser); }
    void setSaveChooser(SaveChooser chooser) { m_saveChooser = std::move(chooser); }

    // Parts, for checks and keyboard wiring.
    FormInput *numberInput() const { return m_number; }
    FormInput *keywordInput() const { return m_keyword; }
    FormButton *queryButton() const { return m_query; }
    FormButton *resetButton() const { return m_reset; }
    FormButton *addButton() const { return m_add; }
    FormButton *importButton() const { return m_import; }
    FormButton *exportButton() const { return m_export; }
    FormButton *generateButton() const { return m_generate; }
    GenTextButton *clearSelectionButton() const { return m_clearSelection; }
    FormButton *deleteSelectedButton() const { return m_deleteSelected; }
    QLabel *statusLabel() const { return m_status; }
    FormCheckbox *pageCheckbox() const { return m_pageCheck; }
    QList<PackPromptRow *> rows() const { return m_rows; }
    QWidget *emptyState() const { return m_empty; }
    QLabel *emptyText() const { return m_emptyText; }
    QLabel *totalLabel() const { return m_total; }
    FormSelect *pageSizeSelect() const { return m_pageSize; }
    GenPagerButton *previousButton() const { return m_previous; }
    GenPagerButton *nextButton() const { return m_next; }
    // The page-number row as shown: "1", "2", "…".
    QStringList pageLabels() const;
    QList<GenPagerButton *> pageButtons() const { return m_pageButtons; }
    FormInput *jumpInput() const { return m_jump; }
    SheetFrame *sheet() const { return m_sheet; }
    FormConfirmBox *confirmation() const { return m_confirm; }

    // The actions of the buttons.
    SheetFrame *openEditor(std::optional<PackPrompt> prompt);
    SheetFrame *openGenerate();
    void askDeleteSelected();
    void importFile();
    void exportPrompts();

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QWidget *buildFilterCard();
    QWidget *buildMainCard();
    void render();
    void renderRows();
    void renderPager();
    void saveExport(const QString &text);

    PackPromptsModel *m_model;
    QPointer<PackTasksStore> m_store;
    std::function<void()> m_onSubmitted;
    OpenChooser m_openChooser;
    SaveChooser m_saveChooser;

    FormInput *m_number = nullptr;
    FormInput *m_keyword = nullptr;
    FormButton *m_query = nullptr;
    FormButton *m_reset = nullptr;
    FormButton *m_add = nullptr;
    FormButton *m_import = nullptr;
    FormButton *m_export = nullptr;
    FormButton *m_generate = nullptr;
    GenTextButton *m_clearSelection = nullptr;
    FormButton *m_deleteSelected = nullptr;
    QLabel *m_status = nullptr;
    FormCheckbox *m_pageCheck = nullptr;
    QVBoxLayout *m_rowsLayout = nullptr;
    QList<PackPromptRow *> m_rows;
    QWidget *m_empty = nullptr;
    QLabel *m_emptyText = nullptr;
    QLabel *m_total = nullptr;
    FormSelect *m_pageSize = nullptr;
    GenPagerButton *m_previous = nullptr;
    GenPagerButton *m_next = nullptr;
    QHBoxLayout *m_pagesLayout = nullptr;
    QList<QWidget *> m_pageItems;
    QList<GenPagerButton *> m_pageButtons;
    FormInput *m_jump = nullptr;
    QPointer<SheetFrame> m_sheet;
    QPointer<FormConfirmBox> m_confirm;
};
