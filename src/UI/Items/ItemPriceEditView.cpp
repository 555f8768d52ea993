/*
 * Builds the price and stock sheet over an ItemPriceEditModel it owns, either one price and one
 * quantity field or a titled pair per SKU, as the model's skuMode decides. Each edit is passed to
 * the model; the model's fieldsChanged refills the inputs and changed refreshes the saving state
 * and error. Save calls the model's save; cancel and the model's closeRequested both close the
 * page through pageClose.
 */
#include "UI/Items/ItemPriceEditView.h"

#include "UI/Pages/PageHold.h"
#include "UI/Form/FormInput.h"
#include "UI/Form/FormRow.h"
#include "UI/Form/FormSectionTitle.h"
#include "UI/Look/PageContext.h"

using namespace Qt::StringLiterals;

ItemPriceEditView::ItemPriceEditView(const ShopItem &item, ItemPriceEditModel::SavedAction onSaved, QWidget *parent)
    : FormPage(u"改价 / 改库存"_s, parent)
    , m_model(new ItemPriceEditModel(item, std::move(onSaved), this))
{
    setObjectName(u"ItemPriceEditView"_s);
    // The hold asks the model's saving and edited flags each time; it captures the model pointer,
    // not the view.
    new PageHold(this, [model = m_model] { return PageHold::from(model->saving(), model->edited()); });
    setSaveTitle(u"保存"_s);
    setCancelTitle(u"取消"_s);
    setOnCancel([this] {
        // An empty pageClose action leaves the sheet open.
        if (const PageContext::Action close = pageClose())
            close();
    });
    setOnSave([this] { m_model->save(); });

    if (!m_model->skuMode()) {
        m_priceField = new FormInput(u"0.00"_s, {}, std::nullopt, {}, 140, Qt::AlignRight);
        m_priceField->setObjectName(u"itemPrice"_s);
        m_quantityField = new FormInput(u"0"_s, {}, std::nullopt, {}, 140, Qt::AlignRight);
        m_quantityField->setObjectName(u"itemQuantity"_s);
        addRow(new FormRow(u"价格"_s, m_priceField));
        addRow(new FormRow(u"库存"_s, m_quantityField));
        connect(m_priceField, &FormInput::textEdited, this, [this](const QString &t) { m_model->setPrice(t); });
        connect(m_quantityField, &FormInput::textEdited, this, [this](const QString &t) { m_model->setQuantity(t); });
    } else {
        // One section per SKU in the item's order; the i-th entries of m_skuPrice and m_skuQty
        // belong to the i-th SKU, which fill relies on.
        for (const ShopItem::Sku &sku : item.skus) {
            addRow(new FormSectionTitle(sku.specText.isEmpty() ? sku.id : sku.specText));
            auto *price = new FormInput(u"0.00"_s, {}, std::nullopt, {}, 120, Qt::AlignRight);
            auto *qty = new FormInput(u"0"_s, {}, std::nullopt, {}, 120, Qt::AlignRight);
            addRow(new FormRow(u"价格"_s, price));
            addRow(new FormRow(u"库存"_s, qty));
            m_skuPrice.append(price);
            m_skuQty.append(qty);
            // Edits are keyed by the SKU's id, copied so each lambda keeps its own.
            const QString id = sku.id;
            connect(price, &FormInput::textEdited, this, [this, id](const QString &t) {
                m_model->setSkuPrice(id, t);
                fill(); // a SKU that shares the id shows the same text
            });
            connect(qty, &FormInput::textEdited, this, [this, id](const QString &t) {
                m_model->setSkuQuantity(id, t);
                fill();
            });
        }
    }
    connect(m_model, &ItemPriceEditModel::changed, this, &ItemPriceEditView::render);
    connect(m_model, &ItemPriceEditModel::fieldsChanged, this, &ItemPriceEditView::fill);
    connect(m_model, &ItemPriceEditModel::closeRequested, this, [this] {
        if (const PageContext::Action close = pageClose())
            close();
    });
    fill();
    render();
}

void ItemPriceEditView::fill()
{
    const auto put = [](FormInput *field, const QString &text) {
        // A field whose text already matches is left untouched, so refilling while the operator
        // types does not overwrite the field being edited.
        if (field && field->text() != text)
            field->setText(text);
    };
    // In SKU mode both fields are null and put skips them.
    put(m_priceField, m_model->price());
    put(m_quantityField, m_model->quantity());
    const QList<ShopItem::Sku> &skus = m_model->item().skus;
    // Bounded by both lists; with two SKUs, field 0 gets the values for the first SKU's id and
    // field 1 those for the second's.
    for (qsizetype i = 0; i < m_skuPrice.size() && i < skus.size(); ++i) {
        put(m_skuPrice.at(i), m_model->skuPrice(skus.at(i).id));
        put(m_skuQty.at(i), m_model->skuQuantity(skus.at(i).id));
    }
}

void ItemPriceEditView::render()
{
    setSaving(m_model->saving());
    // No error maps to an empty string.
    setError(m_model->error().value_or(QString()));
}

#include "moc_ItemPriceEditView.cpp"
