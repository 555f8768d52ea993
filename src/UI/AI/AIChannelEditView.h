#pragma once

#include "Core/Services/AIServices.h"
#include "Features/AI/AIChannelEditModel.h"
#include "UI/Form/FormConfirmBox.h"

#include <QMessageBox>
#include <QPointer>
#include <QWidget>

class FormButton;
class FormInput;
class FormMenu;
class FormSecureInput;
class FormSelect;
class FormSwitch;
class FormSection;
class Spinner;
class TitleBar;

// "新建通道" / "编辑通道": the sheet that creates, edits, tests and deletes
// one AI channel. The key sits in a masked field with a reveal button; the
// page draws its own title bar with "取消" (Esc) and "保存" (Ctrl+S).
class AIChannelEditView : public QWidget
{
    Q_OBJECT

public:
    AIChannelEditView(const API::AIChannel &channel, AIChannelEditModel::OnSaved onSaved,
                      QWidget *parent = nullptr);

    AIChannelEditModel *model() const { return m_model; }
    TitleBar *titleBar() const { return m_bar; }
    FormButton *cancelButton() const { return m_cancel; }
    FormButton *saveButton() const { return m_save; }
    FormInput *nameField() const { return m_name; }
    FormSelect *providerSelect() const { return m_provider; }
    FormInput *addressField() const { return m_address; }
    FormSecureInput *keyField() const { return m_key; }
    FormInput *defaultModelField() const { return m_models[0]; }
    FormInput *visionModelField() const { return m_models[1]; }
    FormInput *imageModelField() const { return m_models[2]; }
    // The model menu of a model row (0 chat, 1 vision, 2 image); hidden while no models are fetched.
    FormMenu *modelMenu(int row) const { return m_menus[row]; }
    FormSelect *sizeSelect() const { return m_size; }
    FormButton *fetchButton() const { return m_fetch; }
    FormSwitch *enabledSwitch() const { return m_enabled; }
    FormSwitch *defaultChatSwitch() const { return m_defaultChat; }
    FormSwitch *defaultMaterialSwitch() const { return m_defaultMaterial; }
    FormButton *testButton() const { return m_test; }
    FormButton *deleteButton() const { return m_delete; }
    FormSection *savedSection() const { return m_savedSection; }
    QMessageBox *alertBox() const { return m_alertBox; }
    // Asks "删除这个通道？" (what "删除通道" does); returns the dialog.
    FormConfirmBox *confirmDelete();

    QSize sizeHint() const override { return QSize(560, 700); }

private:
    void render();
    void edit(const std::function<void(API::AIChannel &)> &change);
    void presentAlert();
    void closePage();
    void showAddressStart();

    AIChannelEditModel *m_model;
    TitleBar *m_bar;
    FormButton *m_cancel;
    FormButton *m_save;
    Spinner *m_saveSpinner;
    FormInput *m_name;
    FormSelect *m_provider;
    FormSection *m_first;
    FormInput *m_address;
    FormSecureInput *m_key;
    FormInput *m_models[3];
    FormMenu *m_menus[3];
    FormSelect *m_size;
    FormSection *m_modelSection;
    QWidget *m_sizeRow;
    FormButton *m_fetch;
    Spinner *m_fetchSpinner;
    FormSwitch *m_enabled;
    FormSwitch *m_defaultChat;
    FormSwitch *m_defaultMaterial;
    FormSection *m_savedSection;
    FormButton *m_test;
    Spinner *m_testSpinner;
    FormButton *m_delete;
    QPointer<QMessageBox> m_alertBox;
};
