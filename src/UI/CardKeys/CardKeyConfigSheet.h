#pragma once

#include "UI/Form/FormPage.h"
#include "UI/Form/FormConfirmBox.h"

#include <functional>

class CardKeyConfigModel;
class FormButton;
class FormInput;
class FormRow;
class FormSecureInput;
class FormText;
class QLabel;
class QMessageBox;

// "卡密系统配置": the domain and the communication key of the card-key
// system. "测试连接" tries the typed values (nothing is stored by a test);
// "保存" stores them and closes; "清除配置" (only while a configuration is
// stored) asks first, then clears and closes. `onSaved` runs after a save
// and after a clear. The key stays masked until revealed. A plain-http
// domain to a host on no local network gets an orange warning.
class CardKeyConfigSheet : public FormPage
{
    Q_OBJECT

public:
    static constexpr QSize kSize{760, 480};

    explicit CardKeyConfigSheet(std::function<void()> onSaved, QWidget *parent = nullptr);

    CardKeyConfigModel *model() const { return m_model; }
    FormInput *domainField() const { return m_domain; }
    FormSecureInput *keyField() const { return m_key; }
    FormButton *testButton() const { return m_test; }
    FormButton *clearButton() const { return m_clear; }
    FormRow *clearRow() const { return m_clearRow; }
    // The outcome line of the last test ("" when none) and the warning.
    QString messageText() const;
    bool showsInsecureWarning() const;
    FormText *insecureWarning() const { return m_warning; }

    void save();
    FormConfirmBox *confirmClear();

private:
    void render();
    void close();

    std::function<void()> m_onSaved;
    CardKeyConfigModel *m_model;
    FormInput *m_domain;
    FormSecureInput *m_key;
    FormText *m_warning;
    FormButton *m_test;
    QWidget *m_messageLine;
    QLabel *m_messageIcon;
    FormText *m_message;
    FormRow *m_clearRow;
    FormButton *m_clear;
};
