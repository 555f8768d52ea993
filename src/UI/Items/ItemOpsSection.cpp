/*
 * Builds the item detail's operations column from an ItemDetailModel and keeps it in step through
 * render(), which rereads the model's item on every call. The two switches write their flag to the
 * model when toggled; render sets each from the item and disables it while the model reports its
 * flag pending. The price button and the three action buttons only emit priceRequested or
 * confirmRequested. The account shows the model's name, falling back to AccountNames until one is
 * set by setAccountName or fetched once on first show.
 */
#include "UI/Items/ItemOpsSection.h"

#include "UI/Form/FormButton.h"
#include "UI/Form/FormFlowLayout.h"
#include "UI/Form/FormPathBox.h"
#include "UI/Form/FormRow.h"
#include "UI/Look/PlainText.h"
#include "UI/Form/FormSwitchRow.h"

#include "Core/AccountNames.h"
#include "Core/ToastCenter.h"
#include "Platform/Icons.h"
#include "Platform/Pasteboard.h"
#include "UI/Look/FormStyle.h"

#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

ItemOpsSection::ItemOpsSection(ItemDetailModel *model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    setObjectName(u"itemOpsSection"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(20);
    // Every row is left-aligned in the column instead of stretched to its width.
    const auto add = [column](QWidget *row) { column->addWidget(row, 0, Qt::AlignLeft); };

    // The item id, copied by the button at its end.
    m_copyId = new QToolButton;
    m_copyId->setObjectName(u"itemCopyId"_s);
    m_copyId->setAutoRaise(true);
    m_copyId->setToolTip(u"复制"_s);
    m_copyId->setAccessibleName(u"复制商品ID"_s);
    m_copyId->setIconSize(QSize(13, 13));
    m_copyId->setFixedSize(24, 24);
    m_copyId->setCursor(Qt::PointingHandCursor);
    m_copyId->setIcon(Icons::tinted(u"doc.on.doc"_s, FormStyle::tertiary(palette())));
    // Reads the id from the box, so it copies what render last showed; m_itemId is created below,
    // but the lambda only runs on a click after construction. An empty id does nothing.
    connect(m_copyId, &QToolButton::clicked, this, [this] {
        if (m_itemId->path().isEmpty())
            return;
        Pasteboard::copy(m_itemId->path());
        ToastCenter::shared().confirmCopy(u"已复制"_s);
    });
    m_itemId = new FormPathBox({}, u"未选择"_s, 480, m_copyId);
    add(new FormRow(u"商品ID"_s, m_itemId));
    m_account = new FormPathBox({}, u"未选择"_s, 480);
    add(new FormRow(u"所属账号"_s, m_account));
    m_category = new FormPathBox({}, u"未选择"_s, 480);
    // The category row is kept so render can hide it for an item without a category.
    m_categoryRow = new FormRow(u"分类"_s, m_category);
    add(m_categoryRow);

    m_multiQty = new FormSwitchRow(u"多数量发货"_s, {}, false, 300);
    m_multiQty->setObjectName(u"itemMultiQty"_s);
    add(new FormRow(u"多数量发货"_s, false, u"买家拍多件时按数量发多个卡密"_s, m_multiQty));
    m_multiSpec = new FormSwitchRow(u"多规格"_s, {}, false, 300);
    m_multiSpec->setObjectName(u"itemMultiSpec"_s);
    add(new FormRow(u"多规格"_s, false, u"该商品有多个规格时开启，按规格匹配卡券"_s, m_multiSpec));

    // Only signals; the price change itself is carried out by whoever listens.
    m_price = new FormButton(u"改价 / 改库存"_s, FormButton::Look::Plain, [this] { Q_EMIT priceRequested(); });
    m_price->setObjectName(u"itemPriceButton"_s);
    m_priceRow = new FormRow(u"改价 / 改库存"_s, false, u"价格和库存会同步到闲鱼平台"_s, m_price);
    add(m_priceRow);

    // The actions wrap onto a second line where the page is too narrow.
    auto *actions = new QWidget;
    auto *actionRow = new FormFlowLayout(10, 10, actions);
    // Each button takes its label from the model's confirm text and emits confirmRequested with
    // its own Confirm value; every one but offline gets the danger look.
    const auto actionButton = [this, actionRow](ItemDetailModel::Confirm confirm) {
        const ItemDetailModel::ConfirmText text = ItemDetailModel::confirmText(confirm);
        auto *button = new FormButton(text.button, FormButton::Look::Plain, [this, confirm] {
            Q_EMIT confirmRequested(confirm);
        });
        button->setDanger(confirm != ItemDetailModel::Confirm::offline);
        actionRow->addWidget(button);
        return button;
    };
    m_offline = actionButton(ItemDetailModel::Confirm::offline);
    m_deleteXianyu = actionButton(ItemDetailModel::Confirm::deleteXianyu);
    m_deleteLocal = actionButton(ItemDetailModel::Confirm::deleteLocal);
    add(new FormRow(u"商品操作"_s, actions));

    // Toggles go straight to the model; the switch is not reverted here, render sets it from the
    // item again when next called.
    connect(m_multiQty, &FormSwitchRow::toggled, this, [this](bool on) {
        m_model->setFlag(ItemDetailModel::Flag::multiQuantity, on);
    });
    connect(m_multiSpec, &FormSwitchRow::toggled, this, [this](bool on) {
        m_model->setFlag(ItemDetailModel::Flag::multiSpec, on);
    });
    render();
}

// Maps each Confirm to its button; the trailing nullptr covers a value the switch does not list.
FormButton *ItemOpsSection::actionButton(ItemDetailModel::Confirm confirm) const
{
    switch (confirm) {
    case ItemDetailModel::Confirm::offline:
        return m_offline;
    case ItemDetailModel::Confirm::deleteXianyu:
        return m_deleteXianyu;
    case ItemDetailModel::Confirm::deleteLocal:
        return m_deleteLocal;
    }
    return nullptr;
}

void ItemOpsSection::render()
{
    const ShopItem &item = m_model->item();
    m_itemId->setPath(item.itemId);
    // The copy button is hidden for an empty id, as there would be nothing to copy.
    m_copyId->setVisible(!item.itemId.isEmpty());
    // Until the account's own record answers, the chat's name for it.
    const QString name =
        m_model->accountName().isEmpty() ? AccountNames::forId(item.cookieId, {}) : m_model->accountName();
    m_account->setPath(name);
    // An empty hint clears the tooltip; otherwise it is shown as plain text.
    const QString hint = AccountNames::idHint(name, item.cookieId);
    m_account->setToolTip(hint.isEmpty() ? QString() : PlainText::toolTip(hint));
    m_category->setPath(item.category);
    m_categoryRow->setVisible(!item.category.isEmpty());
    // Each switch is set only when it differs from the item, so an unchanged value never calls
    // setOn.
    if (m_multiQty->isOn() != item.multiQuantityDelivery)
        m_multiQty->setOn(item.multiQuantityDelivery);
    if (m_multiSpec->isOn() != item.isMultiSpec)
        m_multiSpec->setOn(item.isMultiSpec);
    // While a flag's request is pending its switch cannot be toggled again.
    m_multiQty->setEnabled(!m_model->flagPending(ItemDetailModel::Flag::multiQuantity));
    m_multiSpec->setEnabled(!m_model->flagPending(ItemDetailModel::Flag::multiSpec));
    // The price row appears only for an item with isSellerItem set.
    m_priceRow->setVisible(item.isSellerItem);
}

void ItemOpsSection::setAccountName(const QString &name)
{
    // The name goes into the model first, so render prefers it over the AccountNames fallback.
    m_model->setAccountName(name);
    render();
}

void ItemOpsSection::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A page pushed without the list's accounts (the narrow window) asks
    // for the name itself.
    if (!m_askedName && m_model->accountName().isEmpty()) {
        // Set before loading, so later shows never ask again, whatever the load's outcome.
        m_askedName = true;
        m_model->loadAccountName();
    }
}

#include "moc_ItemOpsSection.cpp"
