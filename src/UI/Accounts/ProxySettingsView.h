#pragma once

#include "UI/Form/SettingsFormPage.h"

#include <QString>

class MFInput;
class MFRow;
class MFSecureInput;
class MFSelect;
class ProxySettingsModel;

// "代理设置": one account's outbound proxy, pushed from the account detail
// page with the account's id. The settings load when the page is first shown.
class ProxySettingsView : public SettingsFormPage
{
    Q_OBJECT

public:
    explicit ProxySettingsView(const QString &accountId, QWidget *parent = nullptr);

    ProxySettingsModel *model() const { return m_model; }
    MFSelect *typeField() const { return m_type; }
    MFInput *hostField() const { return m_host; }
    MFInput *portField() const { return m_port; }
    MFInput *userField() const { return m_user; }
    MFSecureInput *passField() const { return m_pass; }
    // The four rows under the type (address, port, user, password).
    bool showsServerRows() const;

    QSize sizeHint() const override { return QSize(740, 520); }

private:
    void render() override;

    ProxySettingsModel *m_model;
    MFSelect *m_type;
    MFInput *m_host;
    MFInput *m_port;
    MFInput *m_user;
    MFSecureInput *m_pass;
    QList<MFRow *> m_serverRows;
};
