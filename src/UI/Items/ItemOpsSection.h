#pragma once

#include "Features/Items/ItemDetailModel.h"

#include <QWidget>

class FormButton;
class FormPathBox;
class FormRow;
class FormSwitchRow;
class QToolButton;

// The item detail's "商品操作" tab: the item's id (with its copy button), account and category, the
// multi-quantity delivery and multi-variant switches (each disabled while its
// own request runs), "改价 / 改库存" for a shop listing, and the three
// confirmed actions. The section only reports what the operator asked for;
// the detail carries it out.
class ItemOpsSection : public QWidget
{
    Q_OBJECT

public:
    explicit ItemOpsSection(ItemDetailModel *model, QWidget *parent = nullptr);

    FormSwitchRow *multiQuantitySwitch() const { return m_multiQty; }
    FormSwitchRow *multiSpecSwitch() const { return m_multiSpec; }
    FormRow *categoryRow() const { return m_categoryRow; }
    FormRow *priceRow() const { return m_priceRow; }
    FormButton *priceButton() const { return m_price; }
    FormButton *actionButton(ItemDetailModel::Confirm confirm) const;
    // Copies the item id ("已复制").
    QToolButton *copyIdButton() const { return m_copyId; }

    void render();
    // The item's account by its name (the id stays on hover); the id alone
    // while no name is known.
    void setAccountName(const QString &name);
    FormPathBox *accountBox() const { return m_account; }

Q_SIGNALS:
    void priceRequested();
    void confirmRequested(ItemDetailModel::Confirm confirm);

protected:
    void showEvent(QShowEvent *event) override;

private:
    ItemDetailModel *m_model;
    FormPathBox *m_itemId;
    QToolButton *m_copyId;
    FormPathBox *m_account;
    bool m_askedName = false;
    FormPathBox *m_category;
    FormRow *m_categoryRow;
    FormSwitchRow *m_multiQty;
    FormSwitchRow *m_multiSpec;
    FormRow *m_priceRow;
    FormButton *m_price;
    FormButton *m_offline;
    FormButton *m_deleteXianyu;
    FormButton *m_deleteLocal;
};
