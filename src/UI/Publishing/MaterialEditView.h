#pragma once

#include "Features/Publishing/MaterialEditModel.h"
#include "UI/Form/FormPage.h"

#include <QList>

#include <optional>

class AIDescriptionButton;
class FormCategoryField;
class FormImagesEditor;
class FormInput;
class FormNotice;
class FormOptionList;
class FormRow;
class FormSelect;
class FormSwitchRow;
class FormTextArea;
class ServiceRightsRow;

// "新建素材" / "编辑素材": the material editor, five tabs (基础信息, 发货设置,
// 闲鱼类目, 服务承诺, 其他设置). "保存" (Ctrl+S) checks and saves; after a
// save the opener's onSaved runs (the list reloads) and then the page closes
// itself, unless it stands in a detail pane. A failed check or save shows in
// the error line and the form keeps everything typed.
class MaterialEditView : public FormPage
{
    Q_OBJECT

public:
    explicit MaterialEditView(std::optional<Material> material, QWidget *parent = nullptr);

    MaterialEditModel *model() const { return m_model; }
    void setOnSaved(MaterialEditModel::OnSaved onSaved) { m_model->setOnSaved(std::move(onSaved)); }
    // The page's own cancel action ("取消"); without one a sheet offers "关闭".
    void setOnClose(Action onClose);
    // Shows a tab as a click on it does.
    void selectTab(int tab);

    // Parts, for tests.
    QWidget *section(int index) const { return m_sections.value(index); }
    FormRow *categoryRow() const { return m_categoryRow; }
    FormSelect *categoryField() const { return m_category; }
    FormImagesEditor *imagesField() const { return m_images; }
    FormInput *titleField() const { return m_title; }
    FormTextArea *descriptionField() const { return m_desc; }
    AIDescriptionButton *aiButton() const { return m_ai; }
    FormInput *priceField() const { return m_price; }
    FormInput *originalPriceField() const { return m_originalPrice; }
    FormInput *quantityField() const { return m_quantity; }
    FormSelect *conditionField() const { return m_condition; }
    FormInput *brandField() const { return m_brand; }
    FormOptionList *shippingField() const { return m_shipping; }
    QWidget *postageRow() const { return m_postageRow; }
    FormInput *postageField() const { return m_postage; }
    FormSwitchRow *pickupSwitch() const { return m_pickup; }
    FormInput *addressField() const { return m_address; }
    FormCategoryField *platformCategoryField() const { return m_platform; }
    FormRow *mediaNoteRow() const { return m_mediaRow; }
    FormNotice *mediaNotice() const { return m_mediaNotice; }
    ServiceRightsRow *servicesRow() const { return m_services; }
    FormTextArea *remarkField() const { return m_remark; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *newSection();
    void buildBasic();
    void buildShipping();
    void buildPlatformCategory();
    void buildServices();
    void buildOther();
    void render();
    void fill();
    void showSection(int tab);

    MaterialEditModel *m_model;
    QList<QWidget *> m_sections;
    bool m_rendering = false;

    FormRow *m_categoryRow = nullptr;
    FormSelect *m_category = nullptr;
    FormImagesEditor *m_images = nullptr;
    FormInput *m_title = nullptr;
    FormTextArea *m_desc = nullptr;
    AIDescriptionButton *m_ai = nullptr;
    FormInput *m_price = nullptr;
    FormInput *m_originalPrice = nullptr;
    FormInput *m_quantity = nullptr;
    FormSelect *m_condition = nullptr;
    FormInput *m_brand = nullptr;
    FormOptionList *m_shipping = nullptr;
    QWidget *m_postageRow = nullptr;
    FormInput *m_postage = nullptr;
    FormSwitchRow *m_pickup = nullptr;
    FormInput *m_address = nullptr;
    FormCategoryField *m_platform = nullptr;
    FormRow *m_mediaRow = nullptr;
    FormNotice *m_mediaNotice = nullptr;
    ServiceRightsRow *m_services = nullptr;
    FormTextArea *m_remark = nullptr;
};
