#pragma once

#include "UI/Form/SettingsFormPage.h"

#include <QList>
#include <QString>

class AISettingsModel;
class FormButton;
class FormInfoRow;
class FormInput;
class FormIntInput;
class FormRow;
class FormSecureInput;
class FormSelect;
class FormSwitchRow;
class FormText;
class FormTextArea;
class FormTimeField;
class FormToggleRow;
class QLabel;

// "AI 设置": one seller account's AI reply, on three tabs (基础设置, 模型与通道,
// 议价与提示词). Pushed from the account detail page with the account's id;
// loads when first shown. "保存" (Ctrl+S) writes the whole record; "保存并测试
// 连接" saves and then tests. Esc never saves: the test button is not the
// page's cancel button. Both buttons wait for a successful load.
class AISettingsView : public SettingsFormPage
{
    Q_OBJECT

public:
    explicit AISettingsView(const QString &accountId, QWidget *parent = nullptr);

    AISettingsModel *model() const { return m_model; }
    FormButton *testButton() const { return m_test; }
    FormSwitchRow *enabledSwitch() const;
    FormSwitchRow *limitSwitch() const { return m_limit; }
    FormTimeField *startField() const { return m_start; }
    FormTimeField *endField() const { return m_end; }
    FormSwitchRow *creditSwitch() const;
    FormToggleRow *creditRow() const { return m_creditRow; }
    FormSelect *channelSelect() const { return m_channel; }
    FormInfoRow *channelProviderRow() const { return m_channelProvider; }
    FormInfoRow *channelAddressRow() const { return m_channelAddress; }
    FormSelect *providerSelect() const { return m_provider; }
    FormInput *addressField() const { return m_address; }
    FormSecureInput *keyField() const { return m_key; }
    FormInput *modelField() const { return m_modelName; }
    FormButton *fetchButton() const { return m_fetch; }
    FormSelect *modelSelect() const { return m_modelSelect; }
    FormRow *modelRow() const { return m_modelRow; }
    FormSwitchRow *bargainSwitch() const;
    FormIntInput *percentField() const { return m_percent; }
    FormIntInput *amountField() const { return m_amount; }
    FormIntInput *roundsField() const { return m_rounds; }
    FormTextArea *promptsField() const { return m_prompts; }
    // What is wrong with the prompts' JSON as typed; hidden while nothing is.
    FormText *promptsProblem() const { return m_promptsProblem; }
    // The rows of each tab, in order.
    QList<QWidget *> tabRows(int tab) const { return m_tabRows.value(tab); }

    QSize sizeHint() const override { return QSize(780, 640); }

private:
    void render() override;
    // 保存并测试连接 saves first: no second save while it runs.
    bool saveBlocked() const override;
    void showPromptsProblem(const QString &text);

    AISettingsModel *m_model;
    FormButton *m_test;
    FormToggleRow *m_enabledRow;
    FormRow *m_windowRow;
    FormSwitchRow *m_limit;
    QWidget *m_windowLine;
    FormTimeField *m_start;
    FormTimeField *m_end;
    FormToggleRow *m_creditRow;
    FormSelect *m_channel;
    FormInfoRow *m_channelProvider;
    FormInfoRow *m_channelAddress;
    FormRow *m_providerRow;
    FormSelect *m_provider;
    FormRow *m_addressRow;
    FormInput *m_address;
    FormRow *m_keyRow;
    FormSecureInput *m_key;
    FormRow *m_modelRow;
    FormInput *m_modelName;
    FormButton *m_fetch;
    FormSelect *m_modelSelect;
    FormToggleRow *m_bargainRow;
    QList<FormRow *> m_limitRows;
    FormIntInput *m_percent;
    FormIntInput *m_amount;
    FormIntInput *m_rounds;
    FormTextArea *m_prompts;
    FormText *m_promptsProblem = nullptr;
    QList<QList<QWidget *>> m_tabRows;
};
