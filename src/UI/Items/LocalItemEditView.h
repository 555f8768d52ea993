#pragma once

#include "Features/Items/LocalItemEditModel.h"

#include <QWidget>

class ItemEditHandle;
class MFFormPage;
class MFInput;
class MFNotice;
class MFPathBox;
class MFTextArea;

// The local record form of an item that is no shop listing: its id and
// title (read-only), the price text and the description the server keeps
// for its automation, and a notice that nothing goes to the marketplace.
// Each showing fills the fields from the item. With a handle the item
// detail's "保存"/"还原" drive it; without one it stands in its own form page
// "编辑商品" and closes after a save.
class LocalItemEditView : public QWidget
{
    Q_OBJECT

public:
    LocalItemEditView(const ShopItem &item, ItemEditHandle *handle, LocalItemEditModel::SavedAction onSaved,
                      QWidget *parent = nullptr);

    LocalItemEditModel *model() const { return m_model; }
    void setItem(const ShopItem &item) { m_model->setItem(item); }
    MFFormPage *page() const { return m_page; }
    MFPathBox *idBox() const { return m_id; }
    MFPathBox *titleBox() const { return m_title; }
    MFInput *priceField() const { return m_price; }
    MFTextArea *detailField() const { return m_detail; }
    MFNotice *notice() const { return m_notice; }

    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void render();
    void fill();

    LocalItemEditModel *m_model;
    MFFormPage *m_page = nullptr;
    MFPathBox *m_id;
    MFPathBox *m_title;
    MFInput *m_price;
    MFTextArea *m_detail;
    MFNotice *m_notice;
};
