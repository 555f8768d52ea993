#pragma once

#include "UI/Form/SettingsFormPage.h"

#include <QString>

class ConfirmReceiptModel;
class FormSingleImage;
class FormSwitchRow;
class FormTextArea;

// "确认收货消息": what the account sends when a buyer confirms receipt.
// Pushed from the account detail page with the account's id; the settings
// load when the page is first shown, and "好" on "已保存" closes it.
class ConfirmReceiptView : public SettingsFormPage
{
    Q_OBJECT

public:
    explicit ConfirmReceiptView(const QString &accountId, QWidget *parent = nullptr);

    ConfirmReceiptModel *model() const { return m_model; }
    FormSwitchRow *enabledSwitch() const { return m_enabled; }
    FormTextArea *contentField() const { return m_content; }
    FormSingleImage *imageField() const { return m_image; }

    QSize sizeHint() const override { return QSize(740, 560); }

private:
    void render() override;

    ConfirmReceiptModel *m_model;
    FormSwitchRow *m_enabled;
    FormTextArea *m_content;
    FormSingleImage *m_image;
};
