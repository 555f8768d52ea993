#pragma once

#include "UI/Form/MFFormPage.h"

#include <functional>

class CardKeyConfigModel;
class MFButton;
class MFInput;
class MFRow;
class MFSecureInput;
class MFText;
class QLabel;
class QMessageBox;

// "卡密系统配置": the domain and the communication key of the card-key
// system. "测试连接" tries the typed values (nothing is stored by a test);
// "保存" stores them and closes; "清除配置" (only while a configuration is
// stored) asks first, then clears and closes. `onSaved` runs after a save
// and after a clear. The key stays masked until revealed. A plain-http
// domain to a host on no local network gets an orange warning.
class MacCardKeyConfigSheet : public MFFormPage
{
    Q_OBJECT

public:
    static constexpr QSize kSize{760, 480};

    explicit MacCardKeyConfigSheet(std::function<void()> onSaved, QWidget *parent = nullptr);

    CardKeyConfigModel *model() const { return m_model; }
    MFInput *domainField() const { return m_domain; }
    MFSecureInput *keyField() const { return m_key; }
    MFButton *testButton() const { return m_test; }
    MFButton *clearButton() const { return m_clear; }
    MFRow *clearRow() const { return m_clearRow; }
    // The outcome line of the last test ("" when none) and the warning.
    QString messageText() const;
    bool showsInsecureWarning() const;
    MFText *insecureWarning() const { return m_warning; }

    void save();
    QMessageBox *confirmClear();

private:
    void render();
    void close();

    std::function<void()> m_onSaved;
    CardKeyConfigModel *m_model;
    MFInput *m_domain;
    MFSecureInput *m_key;
    MFText *m_warning;
    MFButton *m_test;
    QWidget *m_messageLine;
    QLabel *m_messageIcon;
    MFText *m_message;
    MFRow *m_clearRow;
    MFButton *m_clear;
};
