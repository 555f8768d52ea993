#pragma once

#include "Features/Items/ItemPriceEditModel.h"
#include "UI/Form/MFFormPage.h"

#include <QList>

class MFInput;

// The sheet "改价 / 改库存": one price and stock for an item with fewer than
// two SKUs, else a section per SKU (headed by its option text, or its id). The
// numbers are checked when saving; a refusal or the server's message shows
// in red and keeps what was typed. A save that went through hands the
// updated item back and closes the sheet.
class ItemPriceEditView : public MFFormPage
{
    Q_OBJECT

public:
    ItemPriceEditView(const ShopItem &item, ItemPriceEditModel::SavedAction onSaved, QWidget *parent = nullptr);

    ItemPriceEditModel *model() const { return m_model; }
    MFInput *priceField() const { return m_priceField; }
    MFInput *quantityField() const { return m_quantityField; }
    // SKU mode: the fields of each SKU, in the item's order.
    QList<MFInput *> skuPriceFields() const { return m_skuPrice; }
    QList<MFInput *> skuQuantityFields() const { return m_skuQty; }

    QSize sizeHint() const override { return QSize(620, 560); }

private:
    void render();
    void fill();

    ItemPriceEditModel *m_model;
    MFInput *m_priceField = nullptr;
    MFInput *m_quantityField = nullptr;
    QList<MFInput *> m_skuPrice;
    QList<MFInput *> m_skuQty;
};
