#pragma once

#include <QMessageBox>

#include "Features/Items/ItemReplyModel.h"
#include "UI/Form/SettingsFormPage.h"

#include <QPointer>

class MFButton;
class MFSwitchRow;
class MFText;
class MFTextArea;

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
    MFSwitchRow *enabledSwitch() const { return m_enabled; }
    MFSwitchRow *onceSwitch() const { return m_once; }
    MFTextArea *contentField() const { return m_content; }
    MFText *typeHint() const { return m_hint; }
    MFButton *deleteButton() const { return m_delete; }
    QMessageBox *confirmBox() const { return m_confirm; }

    QSize sizeHint() const override { return QSize(620, 600); }

private:
    void render() override;

    ItemReplyModel *m_model;
    MFSwitchRow *m_enabled;
    MFSwitchRow *m_once;
    MFTextArea *m_content;
    MFText *m_hint;
    MFButton *m_delete;
    QPointer<QMessageBox> m_confirm;
};
