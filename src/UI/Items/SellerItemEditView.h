#pragma once

#include "Features/Items/SellerItemEditModel.h"
#include "UI/Form/MFOptionList.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class ItemEditHandle;
class MFButton;
class MFFormPage;
class MFImagesEditor;
class MFInput;

class MFRow;
class MFSelect;
class MFTextArea;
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
    MFFormPage *page() const { return m_page; }
    MFImagesEditor *imagesEditor() const { return m_images; }
    MFInput *titleField() const { return m_title; }
    MFTextArea *descriptionField() const { return m_desc; }
    MFInput *priceField() const { return m_price; }
    MFInput *quantityField() const { return m_quantity; }
    MFInput *originalPriceField() const { return m_original; }
    MFSelect *conditionField() const { return m_condition; }
    MFInput *brandField() const { return m_brand; }
    MFOptionList *shippingField() const { return m_shipping; }
    MFInput *addressField() const { return m_address; }
    QList<MFInput *> skuPriceFields() const { return m_skuPrice; }
    QList<MFInput *> skuStockFields() const { return m_skuStock; }
    // "loading", "failed" or "ready".
    QString state() const;
    QString loadErrorText() const;
    MFButton *retryButton() const { return m_retry; }

    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void render();
    void fill();
    void rebuildSkuRows();

    SellerItemEditModel *m_model;
    MFFormPage *m_page = nullptr;
    QWidget *m_loadingBlock = nullptr;
    QWidget *m_failedBlock = nullptr;
    QLabel *m_failedText = nullptr;
    MFButton *m_retry = nullptr;
    QWidget *m_fields = nullptr;
    MFImagesEditor *m_images = nullptr;
    MFInput *m_title = nullptr;
    MFTextArea *m_desc = nullptr;
    MFRow *m_skuRow = nullptr;
    QWidget *m_skuBox = nullptr;
    QVBoxLayout *m_skuLayout = nullptr;
    MFRow *m_priceRow = nullptr;
    MFRow *m_quantityRow = nullptr;
    MFInput *m_price = nullptr;
    MFInput *m_quantity = nullptr;
    MFInput *m_original = nullptr;
    MFSelect *m_condition = nullptr;
    MFInput *m_brand = nullptr;
    QWidget *m_shippingHolder = nullptr;
    QPointer<MFOptionList> m_shipping;
    MFInput *m_address = nullptr;
    QList<MFInput *> m_skuPrice;
    QList<MFInput *> m_skuStock;
};
