#pragma once

#include "UI/Form/SettingsFormPage.h"

#include <QList>
#include <QString>

class AISettingsModel;
class MFButton;
class MFInfoRow;
class MFInput;
class MFIntInput;
class MFRow;
class MFSecureInput;
class MFSelect;
class MFSwitchRow;
class MFTextArea;
class MFTimeField;
class MFToggleRow;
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
    MFButton *testButton() const { return m_test; }
    MFSwitchRow *enabledSwitch() const;
    MFSwitchRow *limitSwitch() const { return m_limit; }
    MFTimeField *startField() const { return m_start; }
    MFTimeField *endField() const { return m_end; }
    MFSwitchRow *creditSwitch() const;
    MFToggleRow *creditRow() const { return m_creditRow; }
    MFSelect *channelSelect() const { return m_channel; }
    MFInfoRow *channelProviderRow() const { return m_channelProvider; }
    MFInfoRow *channelAddressRow() const { return m_channelAddress; }
    MFSelect *providerSelect() const { return m_provider; }
    MFInput *addressField() const { return m_address; }
    MFSecureInput *keyField() const { return m_key; }
    MFInput *modelField() const { return m_modelName; }
    MFButton *fetchButton() const { return m_fetch; }
    MFSelect *modelSelect() const { return m_modelSelect; }
    MFRow *modelRow() const { return m_modelRow; }
    MFSwitchRow *bargainSwitch() const;
    MFIntInput *percentField() const { return m_percent; }
    MFIntInput *amountField() const { return m_amount; }
    MFIntInput *roundsField() const { return m_rounds; }
    MFTextArea *promptsField() const { return m_prompts; }
    // The rows of each tab, in order.
    QList<QWidget *> tabRows(int tab) const { return m_tabRows.value(tab); }

    QSize sizeHint() const override { return QSize(780, 640); }

private:
    void render() override;

    AISettingsModel *m_model;
    MFButton *m_test;
    MFToggleRow *m_enabledRow;
    MFRow *m_windowRow;
    MFSwitchRow *m_limit;
    QWidget *m_windowLine;
    MFTimeField *m_start;
    MFTimeField *m_end;
    MFToggleRow *m_creditRow;
    MFSelect *m_channel;
    MFInfoRow *m_channelProvider;
    MFInfoRow *m_channelAddress;
    MFRow *m_providerRow;
    MFSelect *m_provider;
    MFRow *m_addressRow;
    MFInput *m_address;
    MFRow *m_keyRow;
    MFSecureInput *m_key;
    MFRow *m_modelRow;
    MFInput *m_modelName;
    MFButton *m_fetch;
    MFSelect *m_modelSelect;
    MFToggleRow *m_bargainRow;
    QList<MFRow *> m_limitRows;
    MFIntInput *m_percent;
    MFIntInput *m_amount;
    MFIntInput *m_rounds;
    MFTextArea *m_prompts;
    QList<QList<QWidget *>> m_tabRows;
};
