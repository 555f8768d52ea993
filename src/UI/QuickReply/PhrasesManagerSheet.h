#pragma once

#include "Models/ChatSide.h"
#include "UI/Form/FormConfirmBox.h"

#include <QDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>

class FormButton;
class PhraseCategoryColumn;
class PhraseEditor;
class PhraseManagerList;
class PhraseManagerModel;

// The quick-phrase manager ("管理快捷短语"), 1000 × 640, window-modal over the
// window that opened it: the categories with their counts, the phrases of
// the chosen category, and the editor of one phrase. It loads its lists when
// first shown and keeps nothing when it closes but the category order (a
// setting of this computer). "完成", Return outside a text field, or Escape
// close it.
class PhrasesManagerSheet : public QDialog
{
    Q_OBJECT

public:
    static constexpr QSize kSize{1000, 640};

    explicit PhrasesManagerSheet(QWidget *parent = nullptr);

    // Opens a new sheet over `parent` (deleted when closed).
    static PhrasesManagerSheet *present(QWidget *parent);

    PhraseManagerModel *model() const { return m_model; }
    PhraseCategoryColumn *categoryColumn() const { return m_categories; }
    PhraseManagerList *phraseList() const { return m_list; }
    PhraseEditor *editor() const { return m_editor; }
    FormButton *doneButton() const { return m_done; }
    // The dialogs on screen (null when none).
    QInputDialog *renameDialog() const { return m_renameDialog; }
    FormConfirmBox *confirmDialog() const { return m_confirm; }
    QMessageBox *alertBox() const { return m_alert; }

    void askRename(const QuickPhraseCategory &category);
    void askDeleteCategory(const QuickPhraseCategory &category);
    void askDeletePhrase(qint64 id);

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void showAlert(const QString &title, const QString &message);

    PhraseManagerModel *m_model;
    PhraseCategoryColumn *m_categories;
    PhraseManagerList *m_list;
    PhraseEditor *m_editor;
    FormButton *m_done;
    QPointer<QInputDialog> m_renameDialog;
    QPointer<FormConfirmBox> m_confirm;
    QPointer<QMessageBox> m_alert;
    bool m_started = false;
};
