/*
 * Builds the listing edit form for SellerItemEditModel and keeps it in step both ways: each
 * editable widget writes its text or choice straight into a public model field, and the model's
 * fieldsLoaded signal makes fill push all values back into the widgets. The body holds three
 * blocks (loading, failed and fields), and render shows just one of them according to state().
 * Each non-spontaneous showing registers with the handle and fetches again, and fill rebuilds the
 * shipping options and the spec rows, which both depend on the fetched form. As in the local
 * editor, a null handle wraps the body in its own FormPage.
 */
#include "UI/Items/SellerItemEditView.h"

#include "Features/Items/ItemEditHandle.h"
#include "Models/NamedColor.h"
#include "UI/Pages/PageHold.h"
#include "UI/Form/FormButton.h"
#include "UI/Form/FormFlowLayout.h"
#include "UI/Form/FormPage.h"
#include "UI/Form/FormImagesEditor.h"
#include "UI/Form/FormInput.h"
#include "UI/Form/FormNotice.h"
#include "UI/Form/FormOptionList.h"
#include "UI/Form/FormRow.h"
#include "UI/Form/FormSelect.h"
#include "UI/Form/FormTextArea.h"
#include "UI/Look/FormStyle.h"
#include "UI/Look/Spinner.h"
#include "UI/Look/PageContext.h"
#include "UI/Look/PlainText.h"

#include <QLabel>
#include <QShowEvent>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

SellerItemEditView::SellerItemEditView(const ShopItem &item, ItemEditHandle *handle,
                                       SellerItemEditModel::SavedAction onSaved, QWidget *parent)
    : QWidget(parent)
    , m_model(new SellerItemEditModel(item, handle, std::move(onSaved), this))
{
    setObjectName(u"SellerItemEditView"_s);
    new PageHold(this, [model = m_model] { return PageHold::from(model->saving(), model->edited()); });
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto *body = new QWidget;
    auto *bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(0, 0, 0, 0);
    bodyColumn->setSpacing(0);

    // Loading and failed blocks.
    m_loadingBlock = new QWidget(body);
    auto *loadingColumn = new QVBoxLayout(m_loadingBlock);
    loadingColumn->setContentsMargins(0, 60, 0, 60);
    loadingColumn->setSpacing(8);
    loadingColumn->addWidget(new Spinner(Spinner::Size::Regular, m_loadingBlock), 0, Qt::AlignHCenter);
    auto *loadingText = new QLabel(u"加载商品详情…"_s, m_loadingBlock);
    loadingText->setTextFormat(Qt::PlainText);
    loadingText->setFont(FormStyle::font(13));
    loadingColumn->addWidget(loadingText, 0, Qt::AlignHCenter);
    bodyColumn->addWidget(m_loadingBlock);

    m_failedBlock = new QWidget(body);
    auto *failedColumn = new QVBoxLayout(m_failedBlock);
    failedColumn->setContentsMargins(0, 40, 0, 40);
    failedColumn->setSpacing(10);
    m_failedText = new QLabel(m_failedBlock);
    m_failedText->setObjectName(u"sellerLoadError"_s);
    m_failedText->setTextFormat(Qt::PlainText);
    m_failedText->setWordWrap(true);
    m_failedText->setAlignment(Qt::AlignCenter);
    FormStyle::setTextColor(m_failedText, FormStyle::red(palette()));
    failedColumn->addWidget(m_failedText, 0, Qt::AlignHCenter);
    // Retry makes the same model load call that each showing makes.
    m_retry = new FormButton(u"重试"_s, FormButton::Look::Plain, [this] { m_model->load(); }, m_failedBlock);
    failedColumn->addWidget(m_retry, 0, Qt::AlignHCenter);
    bodyColumn->addWidget(m_failedBlock);

    // The fields.
    m_fields = new QWidget(body);
    auto *fields = new QVBoxLayout(m_fields);
    fields->setContentsMargins(0, 0, 0, 0);
    fields->setSpacing(20);
    const auto add = [fields](QWidget *row) {
        fields->addWidget(row, 0, Qt::AlignLeft);
        return row;
    };
    // The hint text below states the image maximum on its own, apart from kMaxImages, so the two
    // must be changed together.
    m_images = new FormImagesEditor({}, SellerItemEditModel::kMaxImages);
    add(new FormRow(u"商品图片"_s, true, u"默认第一张为首图，最多 9 张；可从图片库选择"_s, m_images));
    m_title = new FormInput(u"请输入商品标题"_s, {}, SellerItemEditModel::kTitleLimit, {}, 480);
    add(new FormRow(u"商品标题"_s, true, {}, m_title));
    m_desc = new FormTextArea(u"请输入商品描述"_s, {}, SellerItemEditModel::kDescriptionLimit, 170, 480);
    add(new FormRow(u"商品描述"_s, true, {}, m_desc));
    m_skuBox = new QWidget;
    m_skuLayout = new QVBoxLayout(m_skuBox);
    m_skuLayout->setContentsMargins(0, 0, 0, 0);
    m_skuLayout->setSpacing(10);
    // The spec row and the single price and quantity rows are kept as members because fill shows
    // one group or the other depending on whether the item has spec rows.
    m_skuRow = new FormRow(u"规格价格库存"_s, false, u"规格结构（增减规格）请在网页端修改"_s, m_skuBox);
    add(m_skuRow);
    m_price = new FormInput(u"0.00"_s, {}, std::nullopt, u"元"_s, 200);
    m_priceRow = new FormRow(u"价格"_s, true, {}, m_price);
    add(m_priceRow);
    m_quantity = new FormInput(u"0"_s, {}, std::nullopt, u"件"_s, 200);
    m_quantityRow = new FormRow(u"库存"_s, true, {}, m_quantity);
    add(m_quantityRow);
    m_original = new FormInput(u"可不填"_s, {}, std::nullopt, u"元"_s, 200);
    add(new FormRow(u"原价（划线价）"_s, m_original));
    m_condition = new FormSelect({}, QVariant(), u"请选择"_s, 200);
    add(new FormRow(u"成色"_s, m_condition));
    m_brand = new FormInput(u"请输入品牌（可不填）"_s, {}, std::nullopt, {}, 300);
    add(new FormRow(u"品牌"_s, m_brand));
    // The list is made anew for each fetched form (its first choice names the
    // form's own method).
    m_shippingHolder = new QWidget;
    auto *shippingColumn = new QVBoxLayout(m_shippingHolder);
    shippingColumn->setContentsMargins(0, 0, 0, 0);
    add(new FormRow(u"发货方式"_s, false, u"目前只支持改为「包邮」或「无需邮寄」，其它方式请在闲鱼后台修改"_s,
                  m_shippingHolder));
    m_address = new FormInput(u"请输入所在地，例如：浙江省杭州市"_s, {}, std::nullopt, {}, 480);
    add(new FormRow(u"宝贝所在地"_s, true, {}, m_address));
    add(new FormRow(u"说明"_s, new FormNotice(u"类目、类目属性、视频等保持平台原样，不会被修改。保存后会同步到闲鱼平台。"_s,
                                        u"info.circle"_s, NamedColor::orange(), 480)));
    bodyColumn->addWidget(m_fields);

    // With a handle the body goes in bare; without one it goes into a FormPage whose save calls
    // the model and whose cancel uses the page context's close action.
    if (handle) {
        outer->addWidget(body);
    } else {
        m_page = new FormPage(u"编辑商品"_s, this);
        m_page->setSaveTitle(u"保存"_s);
        m_page->setCancelTitle(u"取消"_s);
        m_page->setOnSave([this] { m_model->save(); });
        m_page->setOnCancel([this] {
            if (const PageContext::Action close = PageContext::pageClose(this))
                close();
        });
        m_page->addRow(body);
        outer->addWidget(m_page);
        setMinimumSize(740, 560);
    }

    // These connections only copy widget values into the model; nothing is checked at this point.
    connect(m_images, &FormImagesEditor::imagesChanged, this, [this](const QList<PubImage> &images) {
        m_model->images = images;
    });
    connect(m_title, &FormInput::textChanged, this, [this](const QString &t) { m_model->title = t; });
    connect(m_desc, &FormTextArea::textChanged, this, [this](const QString &t) { m_model->desc = t; });
    connect(m_price, &FormInput::textChanged, this, [this](const QString &t) { m_model->price = t; });
    connect(m_quantity, &FormInput::textChanged, this, [this](const QString &t) { m_model->quantity = t; });
    connect(m_original, &FormInput::textChanged, this, [this](const QString &t) { m_model->originalPrice = t; });
    connect(m_brand, &FormInput::textChanged, this, [this](const QString &t) { m_model->brand = t; });
    connect(m_address, &FormInput::textChanged, this, [this](const QString &t) { m_model->address = t; });
    // The condition is stored as the option's value in string form; fill gives each option the
    // same value and label, so the stored text is the label.
    connect(m_condition, &FormSelect::selectionChanged, this, [this](const QVariant &v) {
        m_model->condition = v.toString();
    });
    connect(m_model, &SellerItemEditModel::changed, this, &SellerItemEditView::render);
    connect(m_model, &SellerItemEditModel::fieldsLoaded, this, &SellerItemEditView::fill);
    connect(m_model, &SellerItemEditModel::closeRequested, this, [this] {
        if (const PageContext::Action close = PageContext::pageClose(this))
            close();
    });
    // fill runs once with the values the model was built with, before any fetch, and render then
    // picks the block for the current state.
    fill();
    render();
}

QSize SellerItemEditView::sizeHint() const
{
    return m_page ? QSize(780, 720) : QWidget::sizeHint();
}

QString SellerItemEditView::state() const
{
    // Loading comes before an error: during a retry the state is loading even though the previous
    // load failed. Otherwise a load error gives failed and its absence gives ready.
    if (m_model->loading())
        return u"loading"_s;
    return m_model->loadError() ? u"failed"_s : u"ready"_s;
}

QString SellerItemEditView::loadErrorText() const
{
    return m_model->loadError().value_or(QString());
}

void SellerItemEditView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous shows, which come from the window system, do nothing, so restoring a window does
    // not fetch again.
    if (event->spontaneous())
        return;
    // Every showing fetches the form again and registers with the handle.
    m_model->registerHandle();
    m_model->load();
}

void SellerItemEditView::render()
{
    const QString s = state();
    // Exactly one block is visible, because one state value is compared against three different
    // strings.
    m_loadingBlock->setVisible(s == u"loading"_s);
    m_failedBlock->setVisible(s == u"failed"_s);
    m_fields->setVisible(s == u"ready"_s);
    // The failed text is set even while hidden; it is empty whenever loadError has no value.
    m_failedText->setText(loadErrorText());
    if (m_page) {
        m_page->setSaving(m_model->saving());
        m_page->setError(m_model->error().value_or(QString()));
    }
}

void SellerItemEditView::fill()
{
    const SellerItemEditModel &m = *m_model;
    m_images->setImages(m.images);
    m_title->setText(m.title);
    m_desc->setText(m.desc);
    m_price->setText(m.price);
    m_quantity->setText(m.quantity);
    m_original->setText(m.originalPrice);
    m_brand->setText(m.brand);
    m_address->setText(m.address);
    QList<FormSelect::Option> conditions;
    // Each condition option uses the same string as its value and its label.
    for (const QString &c : m.conditionOptions())
        conditions.append({c, c});
    m_condition->setOptions(conditions);
    m_condition->setSelection(m.condition);
    // The old option list leaves the layout and is hidden at once, but deleteLater defers the
    // actual delete until control returns to the event loop.
    if (m_shipping) {
        m_shippingHolder->layout()->removeWidget(m_shipping);
        m_shipping->hide();
        m_shipping->deleteLater();
    }
    // The choice values are the strings keep, free and none, and the handler below stores the
    // chosen one as text in shippingChoice; the current choice preselects the matching entry.
    m_shipping = new FormOptionList({{u"keep"_s, u"保持平台原设置"_s, SellerItemEditModel::shippingName(m.initialShipping())},
                                   {u"free"_s, u"包邮"_s, u"运费由卖家承担"_s},
                                   {u"none"_s, u"无需邮寄"_s, u"虚拟商品 / 无需物流"_s}},
                                  m.shippingChoice, 480, m_shippingHolder);
    m_shippingHolder->layout()->addWidget(m_shipping);
    // A new connection is made for each new list; the old list's connection ends when that list is
    // deleted.
    connect(m_shipping, &FormOptionList::selectionChanged, this, [this](const QVariant &v) {
        m_model->shippingChoice = v.toString();
    });
    rebuildSkuRows();
    // With, say, three spec rows the spec box shows and the single price and quantity rows hide;
    // with no spec rows it is the other way round.
    const bool skus = !m.skuRows.isEmpty();
    m_skuRow->setVisible(skus);
    m_priceRow->setVisible(!skus);
    m_quantityRow->setVisible(!skus);
    m_model->takeFilled();
}

// Empties the spec box and builds one line per model spec row, keeping m_skuPrice and m_skuStock
// in the same index order as m_model->skuRows.
void SellerItemEditView::rebuildSkuRows()
{
    // takeAt(0) is repeated until the layout is empty; each layout item is deleted at once, while
    // its widget is only scheduled with deleteLater.
    while (QLayoutItem *old = m_skuLayout->takeAt(0)) {
        if (QWidget *w = old->widget())
            w->deleteLater();
        delete old;
    }
    // The old pointers refer to widgets already scheduled for deletion, so the lists are emptied
    // before being filled again.
    m_skuPrice.clear();
    m_skuStock.clear();
    for (qsizetype i = 0; i < m_model->skuRows.size(); ++i) {
        const SellerItemEditModel::SkuEdit &row = m_model->skuRows.at(i);
        // A spec's name and its two fields; in a narrow page the fields wrap
        // under the name.
        auto *line = new QWidget(m_skuBox);
        auto *h = new FormFlowLayout(10, 8, line);
        // A row with empty text is labelled 规格, while its tooltip still carries the row's own
        // text.
        auto *label = new QLabel(row.text.isEmpty() ? u"规格"_s : row.text, line);
        label->setTextFormat(Qt::PlainText);
        label->setFont(FormStyle::font(13.5));
        label->setFixedWidth(150);
        label->setToolTip(PlainText::toolTip(row.text));
        h->addWidget(label);
        auto *price = new FormInput(u"0.00"_s, row.price, std::nullopt, u"元"_s, 150);
        auto *stock = new FormInput(u"0"_s, row.stock, std::nullopt, u"件"_s, 130);
        h->addWidget(price);
        h->addWidget(stock);
        m_skuLayout->addWidget(line);
        m_skuPrice.append(price);
        m_skuStock.append(stock);
        // The handlers look the row up by its QUuid on every change instead of keeping a pointer
        // or index, because a pointer into skuRows stops being valid when the list reallocates. If
        // the id is no longer in the list, the edit is dropped.
        const QUuid id = row.id;
        const auto rowOf = [this, id]() -> SellerItemEditModel::SkuEdit * {
            for (SellerItemEditModel::SkuEdit &r : m_model->skuRows) {
                if (r.id == id)
                    return &r;
            }
            return nullptr;
        };
        connect(price, &FormInput::textChanged, this, [rowOf](const QString &t) {
            if (auto *r = rowOf())
                r->price = t;
        });
        connect(stock, &FormInput::textChanged, this, [rowOf](const QString &t) {
            if (auto *r = rowOf())
                r->stock = t;
        });
    }
}

#include "moc_SellerItemEditView.cpp"
