#pragma once

#include "Features/AI/AgentFormModel.h"
#include "UI/Form/SettingsFormPage.h"
#include "UI/Pages/SheetFrame.h"

#include <QPointer>
#include <functional>
#include <optional>

class MFButton;
class MFInput;
class MFIntInput;
class MFLinkLabel;
class MFNotice;
class MFRow;
class MFSelect;
class MFSwitchRow;
class MFTextArea;
class MFTimeField;
class MFToggleRow;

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
    MFSwitchRow *activeSwitch() const;
    MFInput *nameField() const { return m_name; }
    MFIntInput *priorityField() const { return m_priority; }
    MFTextArea *descriptionField() const { return m_description; }
    MFSwitchRow *windowSwitch() const { return m_window; }
    MFTimeField *startField() const { return m_start; }
    MFTimeField *endField() const { return m_end; }
    MFNotice *promptNotice() const { return m_promptNotice; }
    QWidget *promptLink() const { return m_promptLink; }
    MFSwitchRow *paidSwitch() const;
    MFSwitchRow *refundSwitch() const;
    MFSwitchRow *keywordsSwitch() const;
    MFTextArea *keywordsField() const { return m_keywords; }
    MFSelect *riskActionSelect() const { return m_riskAction; }
    MFRow *riskActionRow() const { return m_riskRow; }
    MFLinkLabel *linkedLink() const { return m_linked; }
    MFLinkLabel *toolsLink() const { return m_tools; }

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
    MFToggleRow *m_activeRow;
    MFInput *m_name;
    MFIntInput *m_priority;
    MFTextArea *m_description;
    MFSwitchRow *m_window;
    QWidget *m_windowLine;
    MFTimeField *m_start;
    MFTimeField *m_end;
    MFRow *m_promptRow;
    MFNotice *m_promptNotice;
    QWidget *m_promptLink;
    MFToggleRow *m_paidRow;
    MFToggleRow *m_refundRow;
    MFToggleRow *m_keywordsRow;
    MFRow *m_keywordsListRow;
    MFTextArea *m_keywords;
    MFRow *m_riskRow;
    MFSelect *m_riskAction;
    MFLinkLabel *m_linked;
    MFLinkLabel *m_tools;
    QPointer<SheetFrame> m_sheet;
};
