#pragma once

#include "Features/AI/AgentFormModel.h"
#include "UI/Form/SettingsFormPage.h"
#include "UI/Pages/SheetFrame.h"

#include <QPointer>
#include <functional>
#include <optional>

class FormButton;
class FormInput;
class FormIntInput;
class FormLinkLabel;
class FormNotice;
class FormRow;
class FormSelect;
class FormSwitchRow;
class FormTextArea;
class FormTimeField;
class FormToggleRow;

// "新增智能体" / "编辑智能体": an agent's switch, name, priority, note, daily
// window, risk rules, linked items and tool servers. The prompts are edited
// on their own page ("编辑提示词（Markdown）"). In a sheet the form closes
// after a successful save; embedded beside a list it stays (and a created
// agent is edited from then on). Save waits for a successful load.
class AgentFormView : public SettingsFormPage
{
    Q_OBJECT

public:
    AgentFormView(std::optional<qint64> agentId, AgentFormModel::OnSaved onSaved,
                  std::function<void()> switchToPrompt = {}, QWidget *parent = nullptr);

    AgentFormModel *model() const { return m_model; }
    FormSwitchRow *activeSwitch() const;
    FormInput *nameField() const { return m_name; }
    FormIntInput *priorityField() const { return m_priority; }
    FormTextArea *descriptionField() const { return m_description; }
    FormSwitchRow *windowSwitch() const { return m_window; }
    FormTimeField *startField() const { return m_start; }
    FormTimeField *endField() const { return m_end; }
    FormNotice *promptNotice() const { return m_promptNotice; }
    QWidget *promptLink() const { return m_promptLink; }
    FormSwitchRow *paidSwitch() const;
    FormSwitchRow *refundSwitch() const;
    FormSwitchRow *keywordsSwitch() const;
    FormTextArea *keywordsField() const { return m_keywords; }
    FormSelect *riskActionSelect() const { return m_riskAction; }
    FormRow *riskActionRow() const { return m_riskRow; }
    FormLinkLabel *linkedLink() const { return m_linked; }
    FormLinkLabel *toolsLink() const { return m_tools; }

    void setEmbedded(bool embedded) { m_embedded = embedded; }
    // The pickers and the prompt editor, as the rows open them.
    SheetFrame *openLinkedItems();
    SheetFrame *openTools();
    SheetFrame *openPrompt();
    SheetFrame *shownSheet() const { return m_sheet; }

    QSize sizeHint() const override { return QSize(780, 700); }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void render() override;
    void edit(const std::function<void(Agent &)> &change);
    void afterSave();
    bool embedded() const;

    AgentFormModel *m_model;
    std::function<void()> m_switchToPrompt;
    std::optional<bool> m_embedded;
    bool m_toolsStarted = false;
    FormToggleRow *m_activeRow;
    FormInput *m_name;
    FormIntInput *m_priority;
    FormTextArea *m_description;
    FormSwitchRow *m_window;
    QWidget *m_windowLine;
    FormTimeField *m_start;
    FormTimeField *m_end;
    FormRow *m_promptRow;
    FormNotice *m_promptNotice;
    QWidget *m_promptLink;
    FormToggleRow *m_paidRow;
    FormToggleRow *m_refundRow;
    FormToggleRow *m_keywordsRow;
    FormRow *m_keywordsListRow;
    FormTextArea *m_keywords;
    FormRow *m_riskRow;
    FormSelect *m_riskAction;
    FormLinkLabel *m_linked;
    FormLinkLabel *m_tools;
    QPointer<SheetFrame> m_sheet;
};
