#pragma once

#include "UI/Pages/SheetFrame.h"
#include <QMessageBox>

#include "Features/Items/ItemDetailModel.h"
#include "UI/Form/FormPage.h"
#include "UI/Form/FormConfirmBox.h"

#include <QPointer>

class ItemEditHandle;
class ItemOpsSection;
class ItemReplySection;
class LocalItemEditView;
class FormButton;
class Spinner;
class SellerItemEditView;

// The page of one marketplace item, in three tabs: "编辑商品" (the listing
// form for a shop listing, else the local record form, driven by the page's
// "保存" and "还原"), "自动回复" (the item's own default reply and AI prompt)
// and "商品操作" (id, account, category, the two delivery switches, price and
// stock, taking it offline, deleting it on the marketplace or locally).
//
// Shown in the 商品 section's detail pane (embedded) or pushed onto a stack
// for a ShopItem; pushed, it also offers "编辑", which opens the edit form in
// a sheet. The page keeps its own copy of the item; every change that went
// through replaces it and is announced on ShopItemEvents.
class ItemDetailView : public FormPage
{
    Q_OBJECT

public:
    enum Tab { EditTab = 0, ReplyTab = 1, OpsTab = 2 };

    explicit ItemDetailView(const ShopItem &item, QWidget *parent = nullptr);

    ItemDetailModel *model() const { return m_model; }
    ItemEditHandle *editHandle() const { return m_handle; }
    ItemReplySection *replySection() const { return m_reply; }
    ItemOpsSection *opsSection() const { return m_ops; }
    SellerItemEditView *sellerForm() const { return m_seller; }
    LocalItemEditView *localForm() const { return m_local; }
    FormButton *editButton() const { return m_edit; }
    bool showsBusy() const;
    // The dialogs the page opened, while open.
    QMessageBox *alertBox() const { return m_alertBox; }
    FormConfirmBox *confirmBox() const { return m_confirmBox; }
    SheetFrame *priceSheet() const { return m_priceSheet; }
    SheetFrame *editSheet() const { return m_editSheet; }

    // Shows a tab as a click on its title does.
    void showTab(int tab);
    void openPriceSheet();
    void openEditSheet();
    void askConfirm(ItemDetailModel::Confirm confirm);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void render();
    void renderTab();
    void presentAlert();
    void placeBusy();

    ItemDetailModel *m_model;
    ItemEditHandle *m_handle;
    QWidget *m_editTab = nullptr;
    SellerItemEditView *m_seller = nullptr;
    LocalItemEditView *m_local = nullptr;
    ItemReplySection *m_reply = nullptr;
    ItemOpsSection *m_ops = nullptr;
    FormButton *m_edit = nullptr;
    QWidget *m_busy = nullptr;
    QPointer<QMessageBox> m_alertBox;
    QPointer<FormConfirmBox> m_confirmBox;
    QPointer<SheetFrame> m_priceSheet;
    QPointer<SheetFrame> m_editSheet;
};
