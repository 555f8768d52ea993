#pragma once

#include "UI/Form/MFFormPage.h"
#include "UI/Publishing/MaterialPickerView.h"

#include <QList>
#include <QPointer>
#include <QUrl>

#include <functional>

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
class MFButton;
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
class SinglePublishView : public MFFormPage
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
    MFRow *resultRow() const { return m_resultRow; }
    MFNotice *resultNotice() const { return m_resultNotice; }
    MFNotice *unknownNotice() const { return m_unknownNotice; }
    QToolButton *viewItemButton() const { return m_viewItem; }
    MFRow *accountRow() const { return m_accountRow; }
    MFSelect *accountField() const { return m_account; }
    MFButton *recheckButton() const { return m_recheck; }
    MFImagesEditor *imagesField() const { return m_images; }
    MFInput *titleField() const { return m_title; }
    MFTextArea *descriptionField() const { return m_desc; }
    AIDescriptionButton *aiButton() const { return m_ai; }
    MFInput *priceField() const { return m_price; }
    MFInput *originalPriceField() const { return m_originalPrice; }
    MFRow *quantityRow() const { return m_quantityRow; }
    MFInput *quantityField() const { return m_quantity; }
    MFSelect *conditionField() const { return m_condition; }
    MFInput *brandField() const { return m_brand; }
    MFOptionList *shippingField() const { return m_shipping; }
    QWidget *postageRow() const { return m_postageRow; }
    MFInput *postageField() const { return m_postage; }
    MFSwitchRow *pickupSwitch() const { return m_pickup; }
    MFInput *addressField() const { return m_address; }
    MFCategoryField *categoryField() const { return m_category; }
    MFRow *mediaNoteRow() const { return m_mediaRow; }
    MFNotice *mediaNotice() const { return m_mediaNotice; }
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

    MFRow *m_resultRow = nullptr;
    MFNotice *m_resultNotice = nullptr;
    MFNotice *m_unknownNotice = nullptr;
    QToolButton *m_viewItem = nullptr;
    MFRow *m_accountRow = nullptr;
    MFSelect *m_account = nullptr;
    MFButton *m_recheck = nullptr;
    MFImagesEditor *m_images = nullptr;
    MFInput *m_title = nullptr;
    MFTextArea *m_desc = nullptr;
    AIDescriptionButton *m_ai = nullptr;
    MFInput *m_price = nullptr;
    MFInput *m_originalPrice = nullptr;
    MFRow *m_quantityRow = nullptr;
    MFInput *m_quantity = nullptr;
    MFSelect *m_condition = nullptr;
    MFInput *m_brand = nullptr;

    QVBoxLayout *m_shippingColumn = nullptr;
    MFOptionList *m_shipping = nullptr;
    QWidget *m_postageRow = nullptr;
    MFInput *m_postage = nullptr;
    MFSwitchRow *m_pickup = nullptr;
    MFInput *m_address = nullptr;

    QVBoxLayout *m_categoryColumn = nullptr;
    MFCategoryField *m_category = nullptr;
    QString m_shownCategory; // the imported category the field was made with
    MFRow *m_mediaRow = nullptr;
    MFNotice *m_mediaNotice = nullptr;

    ServiceRightsRow *m_services = nullptr;

    bool m_rendering = false;
};
