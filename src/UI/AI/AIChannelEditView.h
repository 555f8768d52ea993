#pragma once

#include "Core/Services/AIServices.h"
#include "Features/AI/AIChannelEditModel.h"

#include <QMessageBox>
#include <QPointer>
#include <QWidget>

class MFButton;
class MFInput;
class MFMenu;
class MFSecureInput;
class MFSelect;
class MFSwitch;
class MacFormSection;
class MacSpinner;
class MacTitleBar;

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
    MacTitleBar *titleBar() const { return m_bar; }
    MFButton *cancelButton() const { return m_cancel; }
    MFButton *saveButton() const { return m_save; }
    MFInput *nameField() const { return m_name; }
    MFSelect *providerSelect() const { return m_provider; }
    MFInput *addressField() const { return m_address; }
    MFSecureInput *keyField() const { return m_key; }
    MFInput *defaultModelField() const { return m_models[0]; }
    MFInput *visionModelField() const { return m_models[1]; }
    MFInput *imageModelField() const { return m_models[2]; }
    // The model menu of a model row (0 chat, 1 vision, 2 image); hidden while no models are fetched.
    MFMenu *modelMenu(int row) const { return m_menus[row]; }
    MFSelect *sizeSelect() const { return m_size; }
    MFButton *fetchButton() const { return m_fetch; }
    MFSwitch *enabledSwitch() const { return m_enabled; }
    MFSwitch *defaultChatSwitch() const { return m_defaultChat; }
    MFSwitch *defaultMaterialSwitch() const { return m_defaultMaterial; }
    MFButton *testButton() const { return m_test; }
    MFButton *deleteButton() const { return m_delete; }
    MacFormSection *savedSection() const { return m_savedSection; }
    QMessageBox *alertBox() const { return m_alertBox; }
    // Asks "删除这个通道？" (what "删除通道" does); returns the dialog.
    QMessageBox *confirmDelete();

    QSize sizeHint() const override { return QSize(560, 700); }

private:
    void render();
    void edit(const std::function<void(API::AIChannel &)> &change);
    void presentAlert();
    void closePage();

    AIChannelEditModel *m_model;
    MacTitleBar *m_bar;
    MFButton *m_cancel;
    MFButton *m_save;
    MacSpinner *m_saveSpinner;
    MFInput *m_name;
    MFSelect *m_provider;
    MacFormSection *m_first;
    MFInput *m_address;
    MFSecureInput *m_key;
    MFInput *m_models[3];
    MFMenu *m_menus[3];
    MFSelect *m_size;
    MacFormSection *m_modelSection;
    QWidget *m_sizeRow;
    MFButton *m_fetch;
    MacSpinner *m_fetchSpinner;
    MFSwitch *m_enabled;
    MFSwitch *m_defaultChat;
    MFSwitch *m_defaultMaterial;
    MacFormSection *m_savedSection;
    MFButton *m_test;
    MacSpinner *m_testSpinner;
    MFButton *m_delete;
    QPointer<QMessageBox> m_alertBox;
};
