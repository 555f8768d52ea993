#pragma once

#include "UI/Form/SettingsFormPage.h"

#include <QString>

class AutoRateModel;
class MFCards;
class MFInput;
class MFRow;
class MFSwitchRow;
class MFTextArea;

// "自动评价": whether the account rates its buyers by itself, with a fixed
// text or the answer of the operator's own address. Pushed from the account
// detail page with the account's id; the settings load when the page is
// first shown, and "好" on "已保存" closes it.
class AutoRateView : public SettingsFormPage
{
    Q_OBJECT

public:
    explicit AutoRateView(const QString &accountId, QWidget *parent = nullptr);

    AutoRateModel *model() const { return m_model; }
    MFSwitchRow *enabledSwitch() const { return m_enabled; }
    MFCards *typeCards() const { return m_type; }
    MFTextArea *textField() const { return m_text; }
    MFInput *apiUrlField() const { return m_apiUrl; }
    MFRow *textRow() const { return m_textRow; }
    MFRow *apiRow() const { return m_apiRow; }

    QSize sizeHint() const override { return QSize(740, 500); }

private:
    void render() override;

    AutoRateModel *m_model;
    MFSwitchRow *m_enabled;
    MFCards *m_type;
    MFTextArea *m_text;
    MFInput *m_apiUrl;
    MFRow *m_textRow;
    MFRow *m_apiRow;
};
