#pragma once

#include "UI/Form/FormPage.h"
#include "UI/Publishing/MaterialPickerView.h"

#include <QList>
#include <QPointer>
#include <QUrl>

#include <functional>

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
class FormButton;
class QToolButton;
class QVBoxLayout;
class ServiceRightsRow;
class SinglePublishModel;

// "单品发布": one listing for one seller account. The account's capability
// decides the layout: four tabs (基础信息, 发货设置, 闲鱼类目, 服务承诺), the
// stock row and the shipping template for a shop account or while it is not
// known; three tabs without those for an ordinary account. "从素材库导入"
// (also Esc) fills the form from a material picked in the library;
// "立即发布" (Ctrl+S) checks and sends it. After a success the first tab
// shows "发布结果" with "查看商品"; the form keeps every field.
class SinglePublishView : public FormPage
{
    Q_OBJECT

public:
    // Opens an item's address (the desktop's browser by default); only http
    // and https addresses ever reach it.
    using LinkOpener = std::function<void(const QUrl &)>;

    explicit SinglePublishView(QWidget *parent = nullptr);

    SinglePublishModel *model() const { return m_model; }
    void setLinkOpener(LinkOpener opener) { m_opener = std::move(opener); }

    // Opens the material picker (what "从素材库导入" and Esc do).
    void openPicker();
    MaterialPickerView *picker() const { return m_picker; }

    // Parts, for tests.
    QWidget *section(int index) const { return m_sections.value(index); }
    FormRow *resultRow() const { return m_resultRow; }
    FormNotice *resultNotice() const { return m_resultNotice; }
    FormNotice *unknownNotice() const { return m_unknownNotice; }
    QToolButton *viewItemButton() const { return m_viewItem; }
    FormRow *accountRow() const { return m_accountRow; }
    FormSelect *accountField() const { return m_account; }
    FormButton *recheckButton() const { return m_recheck; }
    FormButton *accountsRetryButton() const { return m_accountsRetry; }
    FormImagesEditor *imagesField() const { return m_images; }
    FormInput *titleField() const { return m_title; }
    FormTextArea *descriptionField() const { return m_desc; }
    AIDescriptionButton *aiButton() const { return m_ai; }
    FormInput *priceField() const { return m_price; }
    FormInput *originalPriceField() const { return m_originalPrice; }
    FormRow *quantityRow() const { return m_quantityRow; }
    FormInput *quantityField() const { return m_quantity; }
    FormSelect *conditionField() const { return m_condition; }
    FormInput *brandField() const { return m_brand; }
    FormOptionList *shippingField() const { return m_shipping; }
    QWidget *postageRow() const { return m_postageRow; }
    FormInput *postageField() const { return m_postage; }
    FormSwitchRow *pickupSwitch() const { return m_pickup; }
    FormInput *addressField() const { return m_address; }
    FormCategoryField *categoryField() const { return m_category; }
    FormRow *mediaNoteRow() const { return m_mediaRow; }
    FormNotice *mediaNotice() const { return m_mediaNotice; }
    ServiceRightsRow *servicesRow() const { return m_services; }

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QWidget *newSection();
    void buildBasic();
    void buildShipping();
    void buildCategory();
    void buildServices();
    void rebuildShipping();
    void rebuildCategory();
    void render();
    // Writes the model's fields into the inputs (after an import or a stock
    // figure put aside).
    void fill();

    SinglePublishModel *m_model;
    LinkOpener m_opener;
    QPointer<MaterialPickerView> m_picker;
    QList<QWidget *> m_sections;

    FormRow *m_resultRow = nullptr;
    FormNotice *m_resultNotice = nullptr;
    FormNotice *m_unknownNotice = nullptr;
    QToolButton *m_viewItem = nullptr;
    FormRow *m_accountRow = nullptr;
    FormSelect *m_account = nullptr;
    FormButton *m_recheck = nullptr;
    FormButton *m_accountsRetry = nullptr;
    FormImagesEditor *m_images = nullptr;
    FormInput *m_title = nullptr;
    FormTextArea *m_desc = nullptr;
    AIDescriptionButton *m_ai = nullptr;
    FormInput *m_price = nullptr;
    FormInput *m_originalPrice = nullptr;
    FormRow *m_quantityRow = nullptr;
    FormInput *m_quantity = nullptr;
    FormSelect *m_condition = nullptr;
    FormInput *m_brand = nullptr;

    QVBoxLayout *m_shippingColumn = nullptr;
    FormOptionList *m_shipping = nullptr;
    QWidget *m_postageRow = nullptr;
    FormInput *m_postage = nullptr;
    FormSwitchRow *m_pickup = nullptr;
    FormInput *m_address = nullptr;

    QVBoxLayout *m_categoryColumn = nullptr;
    FormCategoryField *m_category = nullptr;
    QString m_shownCategory; // the imported category the field was made with
    FormRow *m_mediaRow = nullptr;
    FormNotice *m_mediaNotice = nullptr;

    ServiceRightsRow *m_services = nullptr;

    bool m_rendering = false;
};
