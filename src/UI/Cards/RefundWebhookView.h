#pragma once

#include "UI/Form/FormPage.h"
#include "UI/Form/FormConfirmBox.h"

class FormButton;
class FormCards;
class FormInput;
class FormNotice;
class FormRow;
class FormSecureInput;
class FormSelect;
class FormSwitchRow;
class FormTextArea;
class FormToggleRow;
class QMessageBox;
class RefundWebhookModel;

// "退款通知": the refund notification of one delivery card on two tabs,
// "基本配置" (address, method, switch, headers, template, the communication
// key masked with a reveal button) and "卡密状态查询" (the status query). It
// loads when first shown; after a failed load it shows "加载失败" with
// "重试" and Save stays unavailable until a load succeeds. A stored
// configuration can be tested and deleted ("操作").
class RefundWebhookView : public FormPage
{
    Q_OBJECT

public:
    RefundWebhookView(qint64 cardId, const QString &cardName, QWidget *parent = nullptr);

    RefundWebhookModel *model() const { return m_model; }

    // Parts, for tests.
    FormInput *nameField() const { return m_name; }
    FormInput *urlField() const { return m_url; }
    FormNotice *urlClearTextNote() const { return m_urlNote; }
    FormCards *methodField() const { return m_method; }
    FormSwitchRow *activeSwitch() const;
    FormTextArea *headersField() const { return m_headers; }
    FormTextArea *templateField() const { return m_template; }
    FormSecureInput *secretField() const { return m_secret; }
    FormRow *actionsRow() const { return m_actionsRow; }
    FormButton *testButton() const { return m_test; }
    FormButton *deleteButton() const { return m_delete; }
    FormInput *queryUrlField() const { return m_queryUrl; }
    FormNotice *queryClearTextNote() const { return m_queryNote; }
    FormSelect *queryMethodField() const { return m_queryMethod; }
    FormTextArea *queryTemplateField() const { return m_queryTemplate; }
    QWidget *loadFailedRow() const { return m_failed; }
    FormButton *retryButton() const { return m_retry; }
    FormConfirmBox *confirmDelete();

    QSize sizeHint() const override { return QSize(760, 640); }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void build();
    void render();
    void showAlert();
    template <class Change>
    void edit(Change change);

    RefundWebhookModel *m_model;
    QString m_cardName;
    bool m_started = false;
    bool m_rendering = false;

    QWidget *m_failed = nullptr;
    FormNotice *m_failedNotice = nullptr;
    FormButton *m_retry = nullptr;
    QList<QWidget *> m_basicRows;
    QList<QWidget *> m_queryRows;

    FormInput *m_name = nullptr;
    FormInput *m_url = nullptr;
    FormNotice *m_urlNote = nullptr;
    FormCards *m_method = nullptr;
    FormToggleRow *m_active = nullptr;
    FormTextArea *m_headers = nullptr;
    FormTextArea *m_template = nullptr;
    FormSecureInput *m_secret = nullptr;
    FormRow *m_actionsRow = nullptr;
    FormButton *m_test = nullptr;
    FormButton *m_delete = nullptr;
    FormInput *m_queryUrl = nullptr;
    FormNotice *m_queryNote = nullptr;
    FormSelect *m_queryMethod = nullptr;
    FormTextArea *m_queryTemplate = nullptr;
};
