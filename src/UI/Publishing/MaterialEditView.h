#pragma once

#include "Features/Publishing/MaterialEditModel.h"
#include "UI/Form/MFFormPage.h"

#include <QList>

#include <optional>

class AIDescriptionButton;
class MFCategoryField;
class MFImagesEditor;
class MFInput;
class MFNotice;
class MFOptionList;
class MFRow;
class MFSelect;
class MFSwitchRow;
class MFTextArea;
class ServiceRightsRow;

// "新建素材" / "编辑素材": the material editor, five tabs (基础信息, 发货设置,
// 闲鱼类目, 服务承诺, 其他设置). "保存" (Ctrl+S) checks and saves; after a
// save the opener's onSaved runs (the list reloads) and then the page closes
// itself, unless it stands in a detail pane. A failed check or save shows in
// the error line and the form keeps everything typed.
class MaterialEditView : public MFFormPage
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
    MFRow *categoryRow() const { return m_categoryRow; }
    MFSelect *categoryField() const { return m_category; }
    MFImagesEditor *imagesField() const { return m_images; }
    MFInput *titleField() const { return m_title; }
    MFTextArea *descriptionField() const { return m_desc; }
    AIDescriptionButton *aiButton() const { return m_ai; }
    MFInput *priceField() const { return m_price; }
    MFInput *originalPriceField() const { return m_originalPrice; }
    MFInput *quantityField() const { return m_quantity; }
    MFSelect *conditionField() const { return m_condition; }
    MFInput *brandField() const { return m_brand; }
    MFOptionList *shippingField() const { return m_shipping; }
    QWidget *postageRow() const { return m_postageRow; }
    MFInput *postageField() const { return m_postage; }
    MFSwitchRow *pickupSwitch() const { return m_pickup; }
    MFInput *addressField() const { return m_address; }
    MFCategoryField *platformCategoryField() const { return m_platform; }
    MFRow *mediaNoteRow() const { return m_mediaRow; }
    MFNotice *mediaNotice() const { return m_mediaNotice; }
    ServiceRightsRow *servicesRow() const { return m_services; }
    MFTextArea *remarkField() const { return m_remark; }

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

    MFRow *m_categoryRow = nullptr;
    MFSelect *m_category = nullptr;
    MFImagesEditor *m_images = nullptr;
    MFInput *m_title = nullptr;
    MFTextArea *m_desc = nullptr;
    AIDescriptionButton *m_ai = nullptr;
    MFInput *m_price = nullptr;
    MFInput *m_originalPrice = nullptr;
    MFInput *m_quantity = nullptr;
    MFSelect *m_condition = nullptr;
    MFInput *m_brand = nullptr;
    MFOptionList *m_shipping = nullptr;
    QWidget *m_postageRow = nullptr;
    MFInput *m_postage = nullptr;
    MFSwitchRow *m_pickup = nullptr;
    MFInput *m_address = nullptr;
    MFCategoryField *m_platform = nullptr;
    MFRow *m_mediaRow = nullptr;
    MFNotice *m_mediaNotice = nullptr;
    ServiceRightsRow *m_services = nullptr;
    MFTextArea *m_remark = nullptr;
};
