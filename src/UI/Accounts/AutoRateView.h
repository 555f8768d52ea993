#pragma once

#include "UI/Form/SettingsFormPage.h"

#include <QString>

class AutoRateModel;
class FormCards;
class FormInput;
class FormRow;
class FormSwitchRow;
class FormTextArea;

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
    FormSwitchRow *enabledSwitch() const { return m_enabled; }
    FormCards *typeCards() const { return m_type; }
    FormTextArea *textField() const { return m_text; }
    FormInput *apiUrlField() const { return m_apiUrl; }
    FormRow *textRow() const { return m_textRow; }
    FormRow *apiRow() const { return m_apiRow; }

    QSize sizeHint() const override { return QSize(740, 500); }

private:
    void render() override;

    AutoRateModel *m_model;
    FormSwitchRow *m_enabled;
    FormCards *m_type;
    FormTextArea *m_text;
    FormInput *m_apiUrl;
    FormRow *m_textRow;
    FormRow *m_apiRow;
};
