#pragma once

#include "Features/Items/ItemDetailModel.h"

#include <QWidget>

class MFButton;
class MFPathBox;
class MFRow;
class MFSwitchRow;

// The item detail's "商品操作" tab: the item's id, account and category, the
// multi-quantity delivery and multi-variant switches (each disabled while its
// own request runs), "改价 / 改库存" for a shop listing, and the three
// confirmed actions. The section only reports what the operator asked for;
// the detail carries it out.
class ItemOpsSection : public QWidget
{
    Q_OBJECT

public:
    explicit ItemOpsSection(ItemDetailModel *model, QWidget *parent = nullptr);

    MFSwitchRow *multiQuantitySwitch() const { return m_multiQty; }
    MFSwitchRow *multiSpecSwitch() const { return m_multiSpec; }
    MFRow *categoryRow() const { return m_categoryRow; }
    MFRow *priceRow() const { return m_priceRow; }
    MFButton *priceButton() const { return m_price; }
    MFButton *actionButton(ItemDetailModel::Confirm confirm) const;

    void render();

Q_SIGNALS:
    void priceRequested();
    void confirmRequested(ItemDetailModel::Confirm confirm);

private:
    ItemDetailModel *m_model;
    MFPathBox *m_itemId;
    MFPathBox *m_account;
    MFPathBox *m_category;
    MFRow *m_categoryRow;
    MFSwitchRow *m_multiQty;
    MFSwitchRow *m_multiSpec;
    MFRow *m_priceRow;
    MFButton *m_price;
    MFButton *m_offline;
    MFButton *m_deleteXianyu;
    MFButton *m_deleteLocal;
};
