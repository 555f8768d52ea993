#pragma once

#include "UI/Form/SettingsFormPage.h"

#include <QString>

class FormInput;
class FormSwitchRow;
class RefundCancelModel;

// "退款订单注销": the endpoint the server calls when a buyer of the account
// asks for a refund. Pushed from the account detail page with the account's
// id; the settings load when the page is first shown.
class RefundCancelView : public SettingsFormPage
{
    Q_OBJECT

public:
    explicit RefundCancelView(const QString &accountId, QWidget *parent = nullptr);

    RefundCancelModel *model() const { return m_model; }
    FormSwitchRow *enabledSwitch() const { return m_switch; }
    FormInput *urlField() const { return m_url; }
    FormInput *timeoutField() const { return m_timeout; }

    QSize sizeHint() const override { return QSize(740, 500); }

private:
    void render() override;

    RefundCancelModel *m_model;
    FormSwitchRow *m_switch;
    FormInput *m_url;
    FormInput *m_timeout;
};
