#pragma once

#include <QMessageBox>

#include "Features/Items/ItemReplyModel.h"
#include "UI/Form/SettingsFormPage.h"
#include "UI/Form/FormConfirmBox.h"

#include <QPointer>

class FormButton;
class FormRow;
class FormSwitchRow;
class FormText;
class FormTextArea;

// "商品默认回复": one item's own default reply, opened from the item detail in
// a sheet. The two switches and the text are loaded, edited and saved (the
// image of an image reply and the address of an api reply go back as
// loaded; a hint says where to change them). Save stays disabled until the
// load succeeded; "删除这条配置" asks first and closes the sheet once done.
class ItemDefaultReplyView : public SettingsFormPage
{
    Q_OBJECT

public:
    ItemDefaultReplyView(const ShopItem &item, ItemReplyModel::SavedAction onSaved, QWidget *parent = nullptr);

    ItemReplyModel *model() const { return m_model; }
    FormSwitchRow *enabledSwitch() const { return m_enabled; }
    FormSwitchRow *onceSwitch() const { return m_once; }
    FormTextArea *contentField() const { return m_content; }
    FormText *typeHint() const { return m_hint; }
    FormButton *deleteButton() const { return m_delete; }
    FormConfirmBox *confirmBox() const { return m_confirm; }

    QSize sizeHint() const override { return QSize(620, 600); }

private:
    void render() override;

    ItemReplyModel *m_model;
    FormSwitchRow *m_enabled;
    FormSwitchRow *m_once;
    FormTextArea *m_content;
    FormText *m_hint;
    FormButton *m_delete;
    FormRow *m_deleteRow = nullptr;
    QPointer<FormConfirmBox> m_confirm;
};
