// SinglePublishView: the rows of its four tabs.
#include "UI/Publishing/SinglePublishView.h"

#include "Features/Publishing/SinglePublishModel.h"
#include "UI/Form/FormButton.h"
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
#include "UI/Publishing/MaterialPickerView.h"
#include "UI/Publishing/ServiceRightsRow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The success notice uses the green tint; the unanswered-publish warning and the media hint use
// the orange.
const QColor kPublishGreen(0x34, 0xC7, 0x59);
const QColor kPublishOrange(0xFF, 0x9F, 0x0A);

// Makes a parentless box with a margin-free vertical layout. The layout comes back through the
// optional out parameter so callers can fill it, and the box gains a parent once a row takes it.
QWidget *publishColumn(int spacing, QVBoxLayout **layout = nullptr)
{
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    if (layout)
        *layout = column;
    return box;
}

} // namespace

void SinglePublishView::buildBasic()
{
    QWidget *section = newSection();
    // The cast assumes newSection gives the section a QVBoxLayout; each builder appends its rows
    // there.
    auto *rows = static_cast<QVBoxLayout *>(section->layout());
    // The model is read only for the initial values; later edits flow back through the connected
    // setters.
    const SinglePublishModel &m = *m_model;

    // The outcome of a successful (or unanswered) publish.
    QVBoxLayout *resultColumn = nullptr;
    QWidget *resultBox = publishColumn(8, &resultColumn);
    m_resultNotice = new FormNotice(QString(), u"checkmark.circle.fill"_s, kPublishGreen, 480);
    m_resultNotice->setObjectName(u"publishResult"_s);
    resultColumn->addWidget(m_resultNotice, 0, Qt::AlignLeft);
    m_unknownNotice = new FormNotice(QString(), u"exclamationmark.triangle.fill"_s, kPublishOrange, 480);
    m_unknownNotice->setObjectName(u"publishUnknown"_s);
    resultColumn->addWidget(m_unknownNotice, 0, Qt::AlignLeft);
    m_viewItem = new QToolButton;
    m_viewItem->setObjectName(u"viewItem"_s);
    m_viewItem->setText(u"查看商品"_s);
    m_viewItem->setAutoRaise(true);
    m_viewItem->setFont(FormStyle::font(13));
    m_viewItem->setCursor(Qt::PointingHandCursor);
    resultColumn->addWidget(m_viewItem, 0, Qt::AlignLeft);
    connect(m_viewItem, &QToolButton::clicked, this, [this] {
        // The link is read at click time, not when the button is built. Without a link or without
        // an opener, the click does nothing.
        if (const std::optional<QUrl> url = m_model->itemLink(); url && m_opener)
            m_opener(*url);
    });
    m_resultRow = new FormRow(u"发布结果"_s, false, QString(), resultBox);
    m_resultRow->setObjectName(u"resultRow"_s);
    rows->addWidget(m_resultRow);

    // The account, with "重新检测" after a failed check and "重试" after a
    // failed load of the account list.
    auto *accountBox = new QWidget;
    auto *accountLine = new QHBoxLayout(accountBox);
    accountLine->setContentsMargins(0, 0, 0, 0);
    accountLine->setSpacing(10);
    m_account = new FormSelect({}, QVariant(), u"请选择"_s, 480);
    m_account->setObjectName(u"publishAccount"_s);
    accountLine->addWidget(m_account);
    // 重新检测 reruns the capability check; 重试 restarts the model through start.
    m_recheck = new FormButton(u"重新检测"_s, FormButton::Look::Plain, [this] { m_model->checkCapability(); });
    m_recheck->setObjectName(u"recheck"_s);
    accountLine->addWidget(m_recheck);
    m_accountsRetry = new FormButton(u"重试"_s, FormButton::Look::Plain, [this] { m_model->start(); });
    m_accountsRetry->setObjectName(u"publishAccountsRetry"_s);
    accountLine->addWidget(m_accountsRetry);
    accountLine->addStretch(1);
    // The hint is the capability text as it stands at build time.
    m_accountRow = new FormRow(u"发布账号"_s, true, m.capabilityText(), accountBox);
    rows->addWidget(m_accountRow);
    connect(m_account, &FormSelect::selectionChanged, this,
            [this](const QVariant &v) { m_model->setAccountId(v.toString()); });

    m_images = new FormImagesEditor(m.images(), 9);
    rows->addWidget(new FormRow(u"商品图片"_s, true, u"默认第一张为首图，最多 9 张；可从图片库选择"_s, m_images));
    connect(m_images, &FormImagesEditor::imagesChanged, m_model, &SinglePublishModel::setImages);

    m_title = new FormInput(u"请输入商品标题"_s, m.title(), 30, {}, 480);
    rows->addWidget(new FormRow(u"商品标题"_s, true, QString(), m_title));
    connect(m_title, &FormInput::textChanged, m_model, &SinglePublishModel::setTitle);

    QVBoxLayout *descColumn = nullptr;
    QWidget *descBox = publishColumn(8, &descColumn);
    m_desc = new FormTextArea(u"请输入商品描述"_s, m.description(), 1500, 150, 480, false);
    descColumn->addWidget(m_desc, 0, Qt::AlignLeft);
    m_ai = new AIDescriptionButton;
    descColumn->addWidget(m_ai, 0, Qt::AlignLeft);
    rows->addWidget(new FormRow(u"商品描述"_s, true, QString(), descBox));
    connect(m_desc, &FormTextArea::textChanged, m_model, &SinglePublishModel::setDescription);
    // The answer replaces whatever the description holds by then.
    connect(m_ai, &AIDescriptionButton::generated, m_desc, &FormTextArea::setText);

    m_price = new FormInput(u"0.00"_s, m.price(), std::nullopt, u"元"_s, 200);
    rows->addWidget(new FormRow(u"售价"_s, true, QString(), m_price));
    connect(m_price, &FormInput::textChanged, m_model, &SinglePublishModel::setPrice);

    m_originalPrice = new FormInput(u"可不填"_s, m.originalPrice(), std::nullopt, u"元"_s, 200);
    rows->addWidget(new FormRow(u"原价（划线价）"_s, false, QString(), m_originalPrice));
    connect(m_originalPrice, &FormInput::textChanged, m_model, &SinglePublishModel::setOriginalPrice);

    m_quantity = new FormInput(u"1"_s, m.quantity(), std::nullopt, u"件"_s, 200);
    m_quantityRow = new FormRow(u"库存数量"_s, true, QString(), m_quantity);
    rows->addWidget(m_quantityRow);
    connect(m_quantity, &FormInput::textChanged, m_model, &SinglePublishModel::setQuantity);

    QList<FormSelect::Option> conditions;
    // Each condition string serves as both the value and the label of its option.
    for (const QString &c : SinglePublishModel::conditions())
        conditions.append({c, c});
    m_condition = new FormSelect(conditions, m.condition(), u"请选择"_s, 200);
    rows->addWidget(new FormRow(u"成色"_s, false, QString(), m_condition));
    connect(m_condition, &FormSelect::selectionChanged, this,
            [this](const QVariant &v) { m_model->setCondition(v.toString()); });

    m_brand = new FormInput(u"请输入品牌（可不填）"_s, m.brand(), std::nullopt, {}, 300);
    rows->addWidget(new FormRow(u"品牌"_s, false, QString(), m_brand));
    connect(m_brand, &FormInput::textChanged, m_model, &SinglePublishModel::setBrand);
}

void SinglePublishView::buildShipping()
{
    QWidget *section = newSection();
    auto *rows = static_cast<QVBoxLayout *>(section->layout());
    const SinglePublishModel &m = *m_model;

    // The shipping column holds the option list first, then the postage line and the pickup
    // switch.
    QWidget *methodBox = publishColumn(12, &m_shippingColumn);
    // This must follow publishColumn, since rebuildShipping inserts into m_shippingColumn at index
    // 0.
    rebuildShipping();

    m_postageRow = new QWidget;
    m_postageRow->setObjectName(u"postageRow"_s);
    auto *postageLine = new QHBoxLayout(m_postageRow);
    postageLine->setContentsMargins(0, 0, 0, 0);
    postageLine->setSpacing(10);
    auto *postageLabel = new FormText(u"邮费"_s, 13.5, [](const QPalette &pal) { return FormStyle::secondary(pal); });
    postageLine->addWidget(postageLabel, 0, Qt::AlignVCenter);
    m_postage = new FormInput(u"0.00"_s, m.postage(), std::nullopt, u"元"_s, 200);
    postageLine->addWidget(m_postage);
    postageLine->addStretch(1);
    m_shippingColumn->addWidget(m_postageRow);
    connect(m_postage, &FormInput::textChanged, m_model, &SinglePublishModel::setPostage);

    m_pickup = new FormSwitchRow(u"买家自提"_s, u"开启后买家可选择到店自提"_s, m.pickup(), 480);
    m_shippingColumn->addWidget(m_pickup, 0, Qt::AlignLeft);
    connect(m_pickup, &FormSwitchRow::toggled, m_model, &SinglePublishModel::setPickup);
    rows->addWidget(new FormRow(u"发货方式"_s, true, u"和闲鱼官方 App 一致：邮寄方式单选，买家自提单独开关"_s, methodBox));

    m_address = new FormInput(u"请输入所在地，例如：浙江省杭州市"_s, m.address(), std::nullopt, {}, 480);
    rows->addWidget(new FormRow(u"宝贝所在地"_s, false, u"留空时按地址池自动匹配"_s, m_address));
    connect(m_address, &FormInput::textChanged, m_model, &SinglePublishModel::setAddress);
}

void SinglePublishView::rebuildShipping()
{
    // Builds a fresh option list from the model's current shipping options and selection, then
    // puts it in place of the previous list.
    QList<FormOptionList::Option> options;
    for (const SinglePublishModel::ShippingOption &o : m_model->shippingOptions())
        options.append({o.code, o.title, o.detail});
    auto *list = new FormOptionList(options, m_model->shipping(), 480);
    list->setObjectName(u"shippingOptions"_s);
    connect(list, &FormOptionList::selectionChanged, this,
            [this](const QVariant &v) { m_model->setShipping(v.toString()); });
    if (m_shipping) {
        // replaceWidget hands back the layout item that held the old list, and that item is
        // deleted here. The old widget goes through deleteLater, so it is not destroyed while a
        // call on it may still be running.
        delete m_shippingColumn->replaceWidget(m_shipping, list); // the old item is ours
        m_shipping->deleteLater();
    } else {
        m_shippingColumn->insertWidget(0, list, 0, Qt::AlignLeft);
    }
    // The field always names the list now in the column, so the next rebuild finds and replaces
    // it.
    m_shipping = list;
}

void SinglePublishView::buildCategory()
{
    QWidget *section = newSection();
    auto *rows = static_cast<QVBoxLayout *>(section->layout());
    // The column is kept for rebuildCategory, which inserts the field at index 0, above the media
    // notice.
    m_categoryColumn = rows;
    rebuildCategory();

    m_mediaNotice = new FormNotice(m_model->mediaNote(), u"info.circle"_s, kPublishOrange, 480);
    m_mediaRow = new FormRow(u"提示"_s, false, QString(), m_mediaNotice);
    m_mediaRow->setObjectName(u"mediaNoteRow"_s);
    rows->addWidget(m_mediaRow);
}

void SinglePublishView::rebuildCategory()
{
    const SinglePublishModel &m = *m_model;
    // An empty account id is passed as nullopt rather than as an empty string.
    auto *field = new FormCategoryField(m.title(), m.description(),
                                      m.accountId().isEmpty() ? std::nullopt : std::optional<QString>(m.accountId()),
                                      m.category(), m.importedCategory());
    field->setObjectName(u"publishCategory"_s);
    connect(field, &FormCategoryField::fieldsChanged, m_model, &SinglePublishModel::setCategory);
    if (m_category) {
        delete m_categoryColumn->replaceWidget(m_category, field); // the old item is ours
        m_category->deleteLater();
    } else {
        m_categoryColumn->insertWidget(0, field, 0, Qt::AlignLeft);
    }
    m_category = field;
    // Records the imported category this field was built from.
    m_shownCategory = m.importedCategory();
}

void SinglePublishView::buildServices()
{
    QWidget *section = newSection();
    // The row starts from the model's rights, and each change sends the whole set back through
    // setRights.
    m_services = new ServiceRightsRow(m_model->rights());
    section->layout()->addWidget(m_services);
    connect(m_services, &ServiceRightsRow::selectedChanged, m_model, &SinglePublishModel::setRights);
}
