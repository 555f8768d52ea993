#pragma once

#include "UI/Form/SettingsFormPage.h"

#include <QString>

class FormInput;
class FormRow;
class FormSecureInput;
class FormSelect;
class ProxySettingsModel;

// "代理设置": one account's outbound proxy, pushed from the account detail
// page with the account's id. The settings load when the page is first shown.
class ProxySettingsView : public SettingsFormPage
{
    Q_OBJECT

public:
    explicit ProxySettingsView(const QString &accountId, QWidget *parent = nullptr);

    ProxySettingsModel *model() const { return m_model; }
    FormSelect *typeField() const { return m_type; }
    FormInput *hostField() const { return m_host; }
    FormInput *portField() const { return m_port; }
    FormInput *userField() const { return m_user; }
    FormSecureInput *passField() const { return m_pass; }
    // The four rows under the type (address, port, user, password).
    bool showsServerRows() const;

    QSize sizeHint() const override { return QSize(740, 520); }

private:
    void render() override;

    ProxySettingsModel *m_model;
    FormSelect *m_type;
    FormInput *m_host;
    FormInput *m_port;
    FormInput *m_user;
    FormSecureInput *m_pass;
    QList<FormRow *> m_serverRows;
};
