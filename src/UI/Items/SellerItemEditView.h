#pragma once

#include "Features/Items/SellerItemEditModel.h"
#include "UI/Form/FormOptionList.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class ItemEditHandle;
class FormButton;
class FormPage;
class FormImagesEditor;
class FormInput;

class FormRow;
class FormSelect;
class FormTextArea;
class QLabel;
class QVBoxLayout;

// The listing edit form of a marketplace-shop item. Each time it is shown it
// fetches the marketplace's own form ("加载商品详情…"; a failure shows the
// reason in red with "重试") and fills the fields: images, title,
// description, price and stock or one line per SKU row, struck-through
// price, condition, brand, shipping and location.
//
// With a handle (embedded in the item detail) it shows only its fields and
// the detail's "保存"/"还原" drive it; without one it stands in its own form
// page "编辑商品" with "保存" and "取消" and closes itself after a save.
class SellerItemEditView : public QWidget
{
    Q_OBJECT

public:
    SellerItemEditView(const ShopItem &item, ItemEditHandle *handle, SellerItemEditModel::SavedAction onSaved,
                       QWidget *parent = nullptr);

    SellerItemEditModel *model() const { return m_model; }
    void setItem(const ShopItem &item) { m_model->setItem(item); }
    // The stand-alone page; null with a handle.
    FormPage *page() const { return m_page; }
    FormImagesEditor *imagesEditor() const { return m_images; }
    FormInput *titleField() const { return m_title; }
    FormTextArea *descriptionField() const { return m_desc; }
    FormInput *priceField() const { return m_price; }
    FormInput *quantityField() const { return m_quantity; }
    FormInput *originalPriceField() const { return m_original; }
    FormSelect *conditionField() const { return m_condition; }
    FormInput *brandField() const { return m_brand; }
    FormOptionList *shippingField() const { return m_shipping; }
    FormInput *addressField() const { return m_address; }
    QList<FormInput *> skuPriceFields() const { return m_skuPrice; }
    QList<FormInput *> skuStockFields() const { return m_skuStock; }
    // "loading", "failed" or "ready".
    QString state() const;
    QString loadErrorText() const;
    FormButton *retryButton() const { return m_retry; }

    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void render();
    void fill();
    void rebuildSkuRows();

    SellerItemEditModel *m_model;
    FormPage *m_page = nullptr;
    QWidget *m_loadingBlock = nullptr;
    QWidget *m_failedBlock = nullptr;
    QLabel *m_failedText = nullptr;
    FormButton *m_retry = nullptr;
    QWidget *m_fields = nullptr;
    FormImagesEditor *m_images = nullptr;
    FormInput *m_title = nullptr;
    FormTextArea *m_desc = nullptr;
    FormRow *m_skuRow = nullptr;
    QWidget *m_skuBox = nullptr;
    QVBoxLayout *m_skuLayout = nullptr;
    FormRow *m_priceRow = nullptr;
    FormRow *m_quantityRow = nullptr;
    FormInput *m_price = nullptr;
    FormInput *m_quantity = nullptr;
    FormInput *m_original = nullptr;
    FormSelect *m_condition = nullptr;
    FormInput *m_brand = nullptr;
    QWidget *m_shippingHolder = nullptr;
    QPointer<FormOptionList> m_shipping;
    FormInput *m_address = nullptr;
    QList<FormInput *> m_skuPrice;
    QList<FormInput *> m_skuStock;
};
