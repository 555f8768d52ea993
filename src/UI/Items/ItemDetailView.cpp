/*
 * Builds the item page as one FormPage with three rows, shown one at a time by tab. The rows are
 * an edit form chosen by whether the item is a seller item, a reply section and an ops section,
 * all sharing one ItemDetailModel. Two paths drive it. The model's changed signal runs render,
 * which pushes the item into every part and shows the busy plate. The tab, the edit handle's
 * changed signal and showEvent run renderTab, which picks the visible row, the save and cancel
 * actions and the error. Alerts, confirmations and sheets are held in QPointers, which fall to
 * null once closed.
 */
#include "UI/Items/ItemDetailView.h"

#include "Features/Items/ItemEditHandle.h"
#include "Features/Items/ItemRowText.h"
#include "UI/Form/FormButton.h"
#include "UI/Items/ItemOpsSection.h"
#include "UI/Items/ItemPriceEditView.h"
#include "UI/Items/ItemReplySection.h"
#include "UI/Items/LocalItemEditView.h"
#include "UI/Items/SellerItemEditView.h"
#include "UI/Form/ConfirmDialog.h"
#include "UI/Look/FormStyle.h"
#include "UI/Look/Spinner.h"
#include "UI/Look/PageContext.h"
#include "UI/Look/ResultAlertBox.h"
#include "UI/Pages/PageHold.h"
#include "UI/Pages/SheetFrame.h"

#include <QMessageBox>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The spinner over the page while a confirmed action runs.
class ItemBusyPlate : public QWidget
{
public:
    explicit ItemBusyPlate(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(u"itemBusy"_s);
        // Mouse events pass through the plate, so it shows progress without taking the clicks
        // meant for the page under it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(16, 16, 16, 16);
        column->addWidget(new Spinner(Spinner::Size::Regular, this));
        // With 16 px margins on each side, the fixed 64 px box leaves 32 px for the spinner.
        setFixedSize(64, 64);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        FormStyle::fillRounded(p, QRectF(rect()), 10, FormStyle::popoverBackground(palette()),
                             FormStyle::popoverBorder(palette()), 1);
    }
};

} // namespace

ItemDetailView::ItemDetailView(const ShopItem &item, QWidget *parent)
    : FormPage(ItemRowText::detailTitle(item), parent)
    , m_model(new ItemDetailModel(item, this))
    , m_handle(new ItemEditHandle(this))
{
    setObjectName(u"ItemDetailView"_s);
    setTabs({u"编辑商品"_s, u"自动回复"_s, u"商品操作"_s});
    setSaveTitle(u"保存"_s);
    setCancelTitle(u"还原"_s);

    m_editTab = new QWidget;
    auto *editColumn = new QVBoxLayout(m_editTab);
    editColumn->setContentsMargins(0, 0, 0, 0);
    // The embedded form gets the page's edit handle, which is how the page's save and cancel reach
    // it.
    if (item.isSellerItem) {
        m_seller = new SellerItemEditView(item, m_handle, m_model->savedAction());
        editColumn->addWidget(m_seller);
    } else {
        m_local = new LocalItemEditView(item, m_handle, m_model->savedAction());
        editColumn->addWidget(m_local);
    }
    // Rows are added in tab order, and renderTab shows only the one that matches the current tab.
    addRow(m_editTab);
    m_reply = new ItemReplySection(m_model);
    addRow(m_reply);
    m_ops = new ItemOpsSection(m_model);
    addRow(m_ops);

    m_edit = new FormButton(u"编辑"_s, FormButton::Look::Plain, [this] { openEditSheet(); });
    m_edit->setObjectName(u"itemEditButton"_s);
    addAccessoryButton(m_edit);

    // The plate is a child of the page but sits in no layout, so placeBusy positions it by hand.
    m_busy = new ItemBusyPlate(this);
    m_busy->hide();
    // Its forms and sheets declare their own edits; the page its actions.
    new PageHold(this, [model = m_model] { return PageHold::from(model->busy(), false); });

    // The page's buttons run the embedded form's registered actions.
    const QPointer<ItemEditHandle> handle(m_handle);
    // The QPointer keeps a save that fires after the handle is destroyed from touching it.
    setOnSave([handle] {
        if (handle)
            handle->save();
    });
    connect(this, &FormPage::tabChanged, this, &ItemDetailView::renderTab);
    connect(m_handle, &ItemEditHandle::changed, this, &ItemDetailView::renderTab);
    connect(m_model, &ItemDetailModel::changed, this, &ItemDetailView::render);
    connect(m_model, &ItemDetailModel::alertRaised, this, &ItemDetailView::presentAlert);
    connect(m_model, &ItemDetailModel::dismissRequested, this, [this] {
        if (const PageContext::Action back = PageContext::backAction(this))
            back();
    });
    connect(m_ops, &ItemOpsSection::priceRequested, this, &ItemDetailView::openPriceSheet);
    connect(m_ops, &ItemOpsSection::confirmRequested, this, &ItemDetailView::askConfirm);
    // Both renders run once here so the page is consistent before the first signal; showEvent runs
    // renderTab again.
    render();
    renderTab();
}

bool ItemDetailView::showsBusy() const
{
    // isVisibleTo reports the plate's own shown state relative to the page, even while the page
    // itself is hidden.
    return m_busy->isVisibleTo(this);
}

void ItemDetailView::render()
{
    const ShopItem &item = m_model->item();
    setTitle(ItemRowText::detailTitle(item));
    if (m_seller)
        m_seller->setItem(item);
    if (m_local)
        m_local->setItem(item);
    m_reply->render();
    m_ops->render();
    // The plate follows the model's busy flag, and placeBusy re-centres it and raises it above the
    // rows.
    m_busy->setVisible(m_model->busy());
    placeBusy();
}

void ItemDetailView::renderTab()
{
    const int current = tab();
    const bool editing = current == EditTab;
    m_editTab->setVisible(editing);
    m_reply->setVisible(current == ReplyTab);
    // Any tab other than edit and reply shows the ops section.
    m_ops->setVisible(current != EditTab && current != ReplyTab);
    setShowSave(editing);
    if (editing) {
        const QPointer<ItemEditHandle> handle(m_handle);
        // On the edit tab, 还原 reloads the form through the handle; the other tabs have no cancel
        // action.
        setOnCancel([handle] {
            if (handle)
                handle->reload();
        });
    } else {
        setOnCancel({});
    }
    // The saving state is shown on every tab, but the handle's error only on the edit tab.
    setSaving(m_handle->saving());
    setError(editing ? m_handle->error() : QString());
    // Pushed onto a stack the page offers "编辑"; in the detail pane it does not.
    m_edit->setVisible(!isEmbedded());
}

void ItemDetailView::showTab(int tab)
{
    setTab(tab);
    renderTab();
}

void ItemDetailView::presentAlert()
{
    const std::optional<ResultAlert> alert = m_model->alert();
    if (!alert)
        return;
    // A new alert replaces any open one: done(0) closes the previous box first.
    if (m_alertBox)
        m_alertBox->done(0);
    const QPointer<ItemDetailModel> model(m_model);
    // Closing the box clears the model's alert, unless the model is already gone.
    m_alertBox = ResultAlertBox::present(*alert, this, {}, [model] {
        if (model)
            model->clearAlert();
    });
}

void ItemDetailView::askConfirm(ItemDetailModel::Confirm confirm)
{
    const ItemDetailModel::ConfirmText text = ItemDetailModel::confirmText(confirm);
    const QPointer<ItemDetailModel> model(m_model);
    // The chosen confirm is captured, so the model runs exactly the action the user agreed to.
    m_confirmBox = ConfirmDialog::ask(this, text.title, text.message, text.action, text.destructive, [model, confirm] {
        if (model)
            model->run(confirm);
    });
}

void ItemDetailView::openPriceSheet()
{
    // While a sheet is open a second request does nothing; the QPointer becomes null once the
    // sheet closes.
    if (m_priceSheet)
        return;
    m_priceSheet = SheetFrame::present(this, new ItemPriceEditView(m_model->item(), m_model->savedAction()),
                                       SheetFrame::SizeClass::Plain);
}

void ItemDetailView::openEditSheet()
{
    if (m_editSheet)
        return;
    const ShopItem &item = m_model->item();
    // The sheet's form gets no edit handle, so the page's 保存 and 还原 do not drive it, unlike the
    // embedded form.
    QWidget *form = item.isSellerItem
                        ? static_cast<QWidget *>(new SellerItemEditView(item, nullptr, m_model->savedAction()))
                        : static_cast<QWidget *>(new LocalItemEditView(item, nullptr, m_model->savedAction()));
    m_editSheet = SheetFrame::present(this, form, SheetFrame::SizeClass::Form);
}

void ItemDetailView::placeBusy()
{
    // Example: an 800×600 page with the 64×64 plate puts it at (368, 268).
    m_busy->move((width() - m_busy->width()) / 2, (height() - m_busy->height()) / 2);
    // Raising keeps the plate above the rows it overlaps.
    m_busy->raise();
}

void ItemDetailView::resizeEvent(QResizeEvent *event)
{
    // The base class lays out first, then the plate is centred on the new size.
    FormPage::resizeEvent(event);
    placeBusy();
}

void ItemDetailView::showEvent(QShowEvent *event)
{
    FormPage::showEvent(event);
    renderTab();
}

#include "moc_ItemDetailView.cpp"
