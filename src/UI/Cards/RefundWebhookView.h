#pragma once

#include "UI/Form/MFFormPage.h"

class MFButton;
class MFCards;
class MFInput;
class MFNotice;
class MFRow;
class MFSecureInput;
class MFSelect;
class MFSwitchRow;
class MFTextArea;
class MFToggleRow;
class QMessageBox;
class RefundWebhookModel;

// "退款通知": the refund notification of one delivery card on two tabs,
// "基本配置" (address, method, switch, headers, template, the communication
// key masked with a reveal button) and "卡密状态查询" (the status query). It
// loads when first shown; after a failed load it shows "加载失败" with
// "重试" and Save stays unavailable until a load succeeds. A stored
// configuration can be tested and deleted ("操作").
class RefundWebhookView : public MFFormPage
{
    Q_OBJECT

public:
    RefundWebhookView(qint64 cardId, const QString &cardName, QWidget *parent = nullptr);

    RefundWebhookModel *model() const { return m_model; }

    // Parts, for tests.
    MFInput *nameField() const { return m_name; }
    MFInput *urlField() const { return m_url; }
    MFNotice *urlClearTextNote() const { return m_urlNote; }
    MFCards *methodField() const { return m_method; }
    MFSwitchRow *activeSwitch() const;
    MFTextArea *headersField() const { return m_headers; }
    MFTextArea *templateField() const { return m_template; }
    MFSecureInput *secretField() const { return m_secret; }
    MFRow *actionsRow() const { return m_actionsRow; }
    MFButton *testButton() const { return m_test; }
    MFButton *deleteButton() const { return m_delete; }
    MFInput *queryUrlField() const { return m_queryUrl; }
    MFNotice *queryClearTextNote() const { return m_queryNote; }
    MFSelect *queryMethodField() const { return m_queryMethod; }
    MFTextArea *queryTemplateField() const { return m_queryTemplate; }
    QWidget *loadFailedRow() const { return m_failed; }
    MFButton *retryButton() const { return m_retry; }
    QMessageBox *confirmDelete();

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
    MFNotice *m_failedNotice = nullptr;
    MFButton *m_retry = nullptr;
    QList<QWidget *> m_basicRows;
    QList<QWidget *> m_queryRows;

    MFInput *m_name = nullptr;
    MFInput *m_url = nullptr;
    MFNotice *m_urlNote = nullptr;
    MFCards *m_method = nullptr;
    MFToggleRow *m_active = nullptr;
    MFTextArea *m_headers = nullptr;
    MFTextArea *m_template = nullptr;
    MFSecureInput *m_secret = nullptr;
    MFRow *m_actionsRow = nullptr;
    MFButton *m_test = nullptr;
    MFButton *m_delete = nullptr;
    MFInput *m_queryUrl = nullptr;
    MFNotice *m_queryNote = nullptr;
    MFSelect *m_queryMethod = nullptr;
    MFTextArea *m_queryTemplate = nullptr;
};
