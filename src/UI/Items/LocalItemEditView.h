#pragma once

#include "Features/Items/LocalItemEditModel.h"

#include <QWidget>

class ItemEditHandle;
class FormPage;
class FormInput;
class FormNotice;
class FormPathBox;
class FormTextArea;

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
    FormPage *page() const { return m_page; }
    FormPathBox *idBox() const { return m_id; }
    FormPathBox *titleBox() const { return m_title; }
    FormInput *priceField() const { return m_price; }
    FormTextArea *detailField() const { return m_detail; }
    FormNotice *notice() const { return m_notice; }

    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void render();
    void fill();

    LocalItemEditModel *m_model;
    FormPage *m_page = nullptr;
    FormPathBox *m_id;
    FormPathBox *m_title;
    FormInput *m_price;
    FormTextArea *m_detail;
    FormNotice *m_notice;
};
