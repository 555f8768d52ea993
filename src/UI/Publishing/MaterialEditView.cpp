/*
 * Builds the material editor: five sections, one per tab, each made by a build method through
 * newSection, with only the selected section visible. Every field writes its value straight into
 * the matching MaterialEditModel field and calls touch. The model's changed signal drives render,
 * which syncs saving state, error, category options, the AI button's inputs and the conditional
 * rows. fieldsReplaced drives fill, which pushes every model value back into the widgets. Each
 * showing asks the model to load.
 */
#include "UI/Publishing/MaterialEditView.h"

#include "Features/Publishing/SinglePublishModel.h"
#include "UI/Form/FormCategoryField.h"
#include "UI/Form/FormImagesEditor.h"
#include "UI/Form/FormInput.h"
#include "UI/Form/FormNotice.h"
#include "UI/Form/FormOptionList.h"
#include "UI/Form/FormRow.h"
#include "UI/Form/FormSelect.h"
#include "UI/Form/FormSwitchRow.h"
#include "UI/Form/FormText.h"
#include "UI/Form/FormTextArea.h"
#include "UI/Look/FormStyle.h"
#include "UI/Publishing/AIDescriptionButton.h"
#include "UI/Publishing/ServiceRightsRow.h"

#include <QHBoxLayout>
#include <QShowEvent>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Color of the media notice plate on the 闲鱼类目 tab.
const QColor kMaterialEditOrange(0xFF, 0x9F, 0x0A);

// Returns an unparented box and hands its column layout back through layout. The box gets its
// parent once a FormRow or layout takes it.
QWidget *materialEditColumn(int spacing, QVBoxLayout **layout)
{
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    *layout = column;
    return box;
}

} // namespace

// The title depends on whether a material was given: 编辑素材 when one was, 新建素材 when not.
MaterialEditView::MaterialEditView(std::optional<Material> material, QWidget *parent)
    : FormPage(material ? u"编辑素材"_s : u"新建素材"_s, parent)
    , m_model(new MaterialEditModel(std::move(material), this))
{
    setObjectName(u"MaterialEditView"_s);
    setTabs(MaterialEditModel::tabTitles());
    setSaveTitle(u"保存"_s);
    setCancelTitle(u"取消"_s);
    setMinimumSize(720, 560);
    setOnSave([this] { m_model->save(); });

    // newSection appends in call order, so this order must match tabTitles. Section i is the one
    // shown for tab i.
    buildBasic();
    buildShipping();
    buildPlatformCategory();
    buildServices();
    buildOther();
    showSection(0);

    connect(this, &FormPage::tabChanged, this, &MaterialEditView::showSection);
    connect(m_model, &MaterialEditModel::changed, this, &MaterialEditView::render);
    connect(m_model, &MaterialEditModel::fieldsReplaced, this, &MaterialEditView::fill);
    // Only a page not embedded in a detail pane closes itself after a save, by clicking its own
    // back button.
    connect(m_model, &MaterialEditModel::saved, this, [this] {
        if (!isEmbedded())
            backButton()->click();
    });
    render();
}

void MaterialEditView::setOnClose(Action onClose)
{
    setOnCancel(std::move(onClose));
}

void MaterialEditView::showEvent(QShowEvent *event)
{
    FormPage::showEvent(event);
    // The form fills once; the categories are asked for at every showing.
    m_model->load();
    m_model->loadCategories();
}

QWidget *MaterialEditView::newSection()
{
    auto *section = new QWidget;
    // Names run materialSection0 to materialSection4 by position.
    section->setObjectName(u"materialSection%1"_s.arg(m_sections.size()));
    // Every section gets a QVBoxLayout; the build methods static_cast section->layout() on that
    // basis.
    auto *column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(20);
    m_sections.append(section);
    addRow(section);
    return section;
}

void MaterialEditView::selectTab(int tab)
{
    // showSection is called directly as well, so the visible section follows the tab whatever
    // setTab signals.
    setTab(tab);
    showSection(tab);
}

void MaterialEditView::showSection(int tab)
{
    for (int i = 0; i < m_sections.size(); ++i)
        m_sections.at(i)->setVisible(i == tab);
}

void MaterialEditView::buildBasic()
{
    QWidget *section = newSection();
    auto *rows = static_cast<QVBoxLayout *>(section->layout());
    MaterialEditModel &m = *m_model;

    // Starts with only the placeholder, id 0; render adds the model's categories as they arrive.
    // Picking the placeholder stores categoryId 0.
    m_category = new FormSelect({{qint64(0), u"请选择分类…"_s}}, m.categoryId, u"请选择"_s, 480);
    m_category->setObjectName(u"materialCategory"_s);
    m_categoryRow = new FormRow(u"素材分类"_s, true, m.categoryHint(), m_category);
    rows->addWidget(m_categoryRow);
    connect(m_category, &FormSelect::selectionChanged, this, [this](const QVariant &v) {
        m_model->categoryId = v.toLongLong();
        m_model->touch();
    });

    // The editor is given a limit of 9 images, the most the row's hint promises.
    m_images = new FormImagesEditor(m.images, 9);
    rows->addWidget(new FormRow(u"商品图片"_s, true, u"默认第一张为首图，最多 9 张；可从图片库选择"_s, m_images));
    connect(m_images, &FormImagesEditor::imagesChanged, this, [this](const QList<PubImage> &images) {
        m_model->images = images;
        m_model->touch();
    });

    m_title = new FormInput(u"请输入商品标题"_s, m.title, 30, {}, 480);
    rows->addWidget(new FormRow(u"商品标题"_s, true, QString(), m_title));
    connect(m_title, &FormInput::textChanged, this, [this](const QString &t) {
        m_model->title = t;
        m_model->touch();
    });

    QVBoxLayout *descColumn = nullptr;
    QWidget *descBox = materialEditColumn(8, &descColumn);
    m_desc = new FormTextArea(u"请输入商品描述"_s, m.desc, 1500, 150, 480, false);
    descColumn->addWidget(m_desc, 0, Qt::AlignLeft);
    // The AI button's title, description, brand, condition and price are fed from the model on
    // every render, so it generates from what is typed. Its result replaces the description text.
    m_ai = new AIDescriptionButton;
    m_ai->setCategory(QString());
    descColumn->addWidget(m_ai, 0, Qt::AlignLeft);
    rows->addWidget(new FormRow(u"商品描述"_s, true, QString(), descBox));
    connect(m_desc, &FormTextArea::textChanged, this, [this](const QString &t) {
        m_model->desc = t;
        m_model->touch();
    });
    connect(m_ai, &AIDescriptionButton::generated, m_desc, &FormTextArea::setText);

    m_price = new FormInput(u"0.00"_s, m.price, std::nullopt, u"元"_s, 200);
    rows->addWidget(new FormRow(u"售价"_s, true, QString(), m_price));
    connect(m_price, &FormInput::textChanged, this, [this](const QString &t) {
        m_model->price = t;
        m_model->touch();
    });

    m_originalPrice = new FormInput(u"可不填"_s, m.originalPrice, std::nullopt, u"元"_s, 200);
    rows->addWidget(new FormRow(u"原价（划线价）"_s, false, QString(), m_originalPrice));
    connect(m_originalPrice, &FormInput::textChanged, this, [this](const QString &t) {
        m_model->originalPrice = t;
        m_model->touch();
    });

    m_quantity = new FormInput(u"1"_s, m.quantity, std::nullopt, u"件"_s, 200);
    rows->addWidget(new FormRow(u"库存数量"_s, true, QString(), m_quantity));
    connect(m_quantity, &FormInput::textChanged, this, [this](const QString &t) {
        m_model->quantity = t;
        m_model->touch();
    });

    QList<FormSelect::Option> conditions;
    for (const QString &c : SinglePublishModel::conditions())
        conditions.append({c, c});
    m_condition = new FormSelect(conditions, m.condition, u"请选择"_s, 200);
    rows->addWidget(new FormRow(u"成色"_s, false, QString(), m_condition));
    connect(m_condition, &FormSelect::selectionChanged, this, [this](const QVariant &v) {
        m_model->condition = v.toString();
        m_model->touch();
    });

    m_brand = new FormInput(u"请输入品牌（可不填）"_s, m.brand, std::nullopt, {}, 300);
    rows->addWidget(new FormRow(u"品牌"_s, false, QString(), m_brand));
    connect(m_brand, &FormInput::textChanged, this, [this](const QString &t) {
        m_model->brand = t;
        m_model->touch();
    });
}

void MaterialEditView::buildShipping()
{
    QWidget *section = newSection();
    auto *rows = static_cast<QVBoxLayout *>(section->layout());
    MaterialEditModel &m = *m_model;

    QVBoxLayout *column = nullptr;
    QWidget *methodBox = materialEditColumn(12, &column);
    QList<FormOptionList::Option> options;
    for (const MaterialEditModel::ShippingOption &o : MaterialEditModel::shippingOptions())
        options.append({o.code, o.title, o.detail});
    m_shipping = new FormOptionList(options, m.shipping, 480);
    m_shipping->setObjectName(u"materialShipping"_s);
    column->addWidget(m_shipping, 0, Qt::AlignLeft);
    connect(m_shipping, &FormOptionList::selectionChanged, this, [this](const QVariant &v) {
        m_model->shipping = v.toString();
        m_model->touch();
    });

    // Shown only while the shipping code is "fixed"; render toggles it.
    m_postageRow = new QWidget;
    m_postageRow->setObjectName(u"materialPostageRow"_s);
    auto *line = new QHBoxLayout(m_postageRow);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(10);
    line->addWidget(new FormText(u"邮费"_s, 13.5, [](const QPalette &pal) { return FormStyle::secondary(pal); }), 0,
                    Qt::AlignVCenter);
    m_postage = new FormInput(u"0.00"_s, m.postage, std::nullopt, u"元"_s, 200);
    line->addWidget(m_postage);
    line->addStretch(1);
    column->addWidget(m_postageRow);
    connect(m_postage, &FormInput::textChanged, this, [this](const QString &t) {
        m_model->postage = t;
        m_model->touch();
    });

    // Pickup is a separate switch, independent of the single shipping choice above.
    m_pickup = new FormSwitchRow(u"买家自提"_s, u"开启后买家可选择到店自提"_s, m.pickup, 480);
    column->addWidget(m_pickup, 0, Qt::AlignLeft);
    connect(m_pickup, &FormSwitchRow::toggled, this, [this](bool on) {
        m_model->pickup = on;
        m_model->touch();
    });
    rows->addWidget(new FormRow(u"发货方式"_s, true, u"和闲鱼官方 App 一致：邮寄方式单选，买家自提单独开关"_s, methodBox));

    m_address = new FormInput(u"请输入所在地，例如：浙江省杭州市"_s, m.address, std::nullopt, {}, 480);
    rows->addWidget(new FormRow(u"宝贝所在地"_s, false, u"留空时按地址池自动匹配"_s, m_address));
    connect(m_address, &FormInput::textChanged, this, [this](const QString &t) {
        m_model->address = t;
        m_model->touch();
    });
}

void MaterialEditView::buildPlatformCategory()
{
    QWidget *section = newSection();
    auto *rows = static_cast<QVBoxLayout *>(section->layout());
    MaterialEditModel &m = *m_model;
    // Starts with the model's title and description; render keeps passing the latest ones.
    m_platform = new FormCategoryField(m.title, m.desc, std::nullopt, m.category, m.platformCategoryText());
    m_platform->setObjectName(u"materialPlatformCategory"_s);
    rows->addWidget(m_platform, 0, Qt::AlignLeft);
    connect(m_platform, &FormCategoryField::fieldsChanged, this, [this](const QJsonObject &fields) {
        m_model->category = fields;
        m_model->touch();
    });

    m_mediaNotice = new FormNotice(MaterialEditModel::kMediaNotice, u"info.circle"_s, kMaterialEditOrange, 480);
    m_mediaRow = new FormRow(u"提示"_s, false, QString(), m_mediaNotice);
    m_mediaRow->setObjectName(u"materialMediaRow"_s);
    // render shows this row only when the model's showsMediaNotice says so.
    rows->addWidget(m_mediaRow);
}

void MaterialEditView::buildServices()
{
    QWidget *section = newSection();
    // The rights travel as a set of strings, replaced whole on each change.
    m_services = new ServiceRightsRow(m_model->rights);
    section->layout()->addWidget(m_services);
    connect(m_services, &ServiceRightsRow::selectedChanged, this, [this](const QSet<QString> &rights) {
        m_model->rights = rights;
        m_model->touch();
    });
}

void MaterialEditView::buildOther()
{
    QWidget *section = newSection();
    m_remark = new FormTextArea(u"请输入备注"_s, m_model->remark, 200, 100, 480, false);
    section->layout()->addWidget(new FormRow(u"备注"_s, false, u"仅内部可见，不会发布到闲鱼"_s, m_remark));
    connect(m_remark, &FormTextArea::textChanged, this, [this](const QString &t) {
        m_model->remark = t;
        m_model->touch();
    });
}

void MaterialEditView::render()
{
    // A render started while another is running returns at once. Widget updates below that feed
    // back into the model therefore don't recurse.
    if (m_rendering)
        return;
    m_rendering = true;
    const MaterialEditModel &m = *m_model;
    setSaving(m.isSaving());
    setError(m.error().value_or(QString()));

    // The placeholder stays first, so an unset categoryId of 0 still has an option to select.
    QList<FormSelect::Option> categories{{qint64(0), u"请选择分类…"_s}};
    for (const MaterialCategory &c : m.categories())
        categories.append({c.id, c.name});
    // Options and selection are set only when they differ, so an unchanged state leaves the
    // widgets alone.
    if (categories != m_category->options())
        m_category->setOptions(categories);
    // The selection is compared as a QVariant holding the qint64 id.
    if (m_category->selection() != QVariant(m.categoryId))
        m_category->setSelection(m.categoryId);
    // The row may have no hint label, so hint() is checked before use.
    if (m_categoryRow->hint())
        m_categoryRow->hint()->setText(m.categoryHint());

    m_ai->setTitle(m.title);
    m_ai->setDescription(m.desc);
    m_ai->setBrand(m.brand);
    m_ai->setCondition(m.condition);
    m_ai->setPrice(m.price);
    m_platform->setTitle(m.title);
    m_platform->setDescription(m.desc);

    // For example, shipping "fixed" shows the postage row, and any other code hides it.
    m_postageRow->setVisible(m.shipping == u"fixed"_s);
    m_mediaRow->setVisible(m.showsMediaNotice());
    m_rendering = false;
}

void MaterialEditView::fill()
{
    const MaterialEditModel &m = *m_model;
    m_images->setImages(m.images);
    m_title->setText(m.title);
    m_desc->setText(m.desc);
    m_price->setText(m.price);
    m_originalPrice->setText(m.originalPrice);
    m_quantity->setText(m.quantity);
    m_condition->setSelection(m.condition);
    m_brand->setText(m.brand);
    m_shipping->setSelection(m.shipping);
    m_postage->setText(m.postage);
    m_pickup->setOn(m.pickup);
    m_address->setText(m.address);
    m_services->setSelected(m.rights);
    m_remark->setText(m.remark);
    render();
}
