#pragma once

#include "Features/Items/ItemPriceEditModel.h"
#include "UI/Form/FormPage.h"

#include <QList>

class FormInput;

// The sheet "改价 / 改库存": one price and stock for an item with fewer than
// two SKUs, else a section per SKU (headed by its option text, or its id). The
// numbers are checked when saving; a refusal or the server's message shows
// in red and keeps what was typed. A save that went through hands the
// updated item back and closes the sheet.
class ItemPriceEditView : public FormPage
{
    Q_OBJECT

public:
    ItemPriceEditView(const ShopItem &item, ItemPriceEditModel::SavedAction onSaved, QWidget *parent = nullptr);

    ItemPriceEditModel *model() const { return m_model; }
    FormInput *priceField() const { return m_priceField; }
    FormInput *quantityField() const { return m_quantityField; }
    // SKU mode: the fields of each SKU, in the item's order.
    QList<FormInput *> skuPriceFields() const { return m_skuPrice; }
    QList<FormInput *> skuQuantityFields() const { return m_skuQty; }

    QSize sizeHint() const override { return QSize(620, 560); }

private:
    void render();
    void fill();

    ItemPriceEditModel *m_model;
    FormInput *m_priceField = nullptr;
    FormInput *m_quantityField = nullptr;
    QList<FormInput *> m_skuPrice;
    QList<FormInput *> m_skuQty;
};
