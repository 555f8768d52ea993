#pragma once

#include "Features/AI/PromptEditorModel.h"
#include "UI/Form/FormConfirmBox.h"

#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include <functional>

class FilterPill;
class FormButton;
class FormMenu;
class Spinner;
class PageHeader;
class PromptEditorController;
class QLabel;
class QToolButton;

// "<agent> · 提示词": an agent's four prompts in Markdown, one stage at a
// time, with stage tabs, a Markdown toolbar, the variable menu and the
// character count. "保存" (Ctrl+S) sends all four texts. Closing with unsaved
// edits asks "放弃未保存的修改？" first. In a sheet, "好" on "已保存" closes
// the page; embedded beside a list it stays, and "设置" (when the host gives
// `switchToForm`) swaps it for the agent's form.
class PromptEditorView : public QWidget
{
    Q_OBJECT

public:
    PromptEditorView(qint64 agentId, const QString &agentName, PromptEditorModel::OnSaved onSaved = {},
                     std::function<void()> switchToForm = {}, QWidget *parent = nullptr);

    PromptEditorModel *model() const { return m_model; }
    PromptEditorController *editor() const { return m_editor; }
    PageHeader *header() const { return m_header; }
    FormButton *saveButton() const { return m_save; }
    FormButton *settingsButton() const { return m_settings; }
    FormButton *closeButton() const { return m_close; }
    QList<FilterPill *> stageTabs() const { return m_tabs; }
    QLabel *captionLabel() const { return m_caption; }
    QLabel *countLabel() const { return m_count; }
    // The toolbar's buttons, left to right (heading 1, heading 2, bold, code, bullet, number, quote).
    QList<QToolButton *> toolButtons() const { return m_tools; }
    FormMenu *variableMenu() const { return m_variables; }
    Spinner *loadingSpinner() const { return m_loading; }
    QMessageBox *alertBox() const { return m_alertBox; }
    FormConfirmBox *discardBox() const { return m_discardBox; }

    void setEmbedded(bool embedded) { m_embedded = embedded; }
    bool isEmbedded() const;
    // Closes the page; with unsaved edits it asks first (returns the question then).
    FormConfirmBox *requestClose();
    void save();

    QSize sizeHint() const override { return QSize(620, 660); }

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void render();
    void presentAlert();
    void closeNow();
    void applyColors();

    PromptEditorModel *m_model;
    PromptEditorController *m_editor;
    std::function<void()> m_switchToForm;
    PageHeader *m_header;
    FormButton *m_settings = nullptr;
    FormButton *m_close;
    FormButton *m_save;
    Spinner *m_saveSpinner;
    QWidget *m_stageHeader;
    QList<FilterPill *> m_tabs;
    QLabel *m_caption;
    QWidget *m_toolbar;
    QList<QToolButton *> m_tools;
    FormMenu *m_variables;
    QLabel *m_variablesFace;
    QLabel *m_count;
    Spinner *m_loading;
    QPointer<QMessageBox> m_alertBox;
    QPointer<FormConfirmBox> m_discardBox;
    QPointer<QWidget> m_watchedWindow;
    std::optional<bool> m_embedded;
    bool m_started = false;
    bool m_closing = false;
    // The texts a running save sends.
    QStringList m_sending;
};
