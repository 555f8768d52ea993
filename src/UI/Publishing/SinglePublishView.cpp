/*
 * The one-listing publish form: the constructor builds four sections, then ties the page's tab
 * signal to the model and the model's changed and fieldsReplaced signals to render and fill.
 * render mirrors the model's state (tabs, the shown section, saving, errors, result notices,
 * accounts, shipping, category, services) into the widgets, skipping setters whose value already
 * matches. fill copies the model's text fields into the inputs and then calls render. Save asks
 * the model to publish, and cancel opens the material picker.
 */
#include "UI/Publishing/SinglePublishView.h"

#include "Features/Publishing/PublishAccountsVM.h"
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
#include "UI/Pages/SheetFrame.h"
#include "UI/Publishing/AIDescriptionButton.h"
#include "UI/Publishing/MaterialPickerView.h"
#include "UI/Publishing/ServiceRightsRow.h"

#include <QDesktopServices>
#include <QEvent>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

SinglePublishView::SinglePublishView(QWidget *parent)
    : FormPage(u"单品发布"_s, parent)
    , m_model(new SinglePublishModel(this))
    , m_opener([](const QUrl &url) { QDesktopServices::openUrl(url); })
{
    setObjectName(u"SinglePublishView"_s);
    setSaveTitle(u"立即发布"_s);
    setCancelTitle(u"从素材库导入"_s);
    // The cancel position holds the import; Esc presses it.
    setOnCancel([this] { openPicker(); });
    setOnSave([this] { m_model->publish(); });

    // render reads the widgets these builds make, so they run before the connections and the first
    // render below.
    buildBasic();
    buildShipping();
    buildCategory();
    buildServices();

    connect(this, &FormPage::tabChanged, m_model, &SinglePublishModel::setTab);
    connect(m_model, &SinglePublishModel::changed, this, &SinglePublishView::render);
    connect(m_model, &SinglePublishModel::fieldsReplaced, this, &SinglePublishView::fill);
    connect(m_model->accounts(), &PublishAccountsVM::accountsChanged, this, &SinglePublishView::render);
    render();
}

// The name carries the current count, so the first section is "publishSection0". Its index in
// m_sections is the tab index that render compares with the shown tab.
QWidget *SinglePublishView::newSection()
{
    auto *section = new QWidget;
    section->setObjectName(u"publishSection%1"_s.arg(m_sections.size()));
    auto *column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(20);
    m_sections.append(section);
    addRow(section);
    return section;
}

// A palette change re-renders so the view-item link takes the accent colour of the new palette.
void SinglePublishView::changeEvent(QEvent *event)
{
    FormPage::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        render();
}

void SinglePublishView::showEvent(QShowEvent *event)
{
    FormPage::showEvent(event);
    // Every showing loads the accounts once per page and chooses the default.
    m_model->start();
}

// m_picker is a QPointer that goes null once the picker is destroyed, so a second press while one
// is open does nothing.
void SinglePublishView::openPicker()
{
    if (m_picker)
        return;
    auto *picker = new MaterialPickerView(false, {});
    // Only the first chosen material is applied, and an empty choice leaves the form as it is.
    connect(picker, &MaterialPickerView::done, this, [this](const QList<Material> &chosen) {
        if (!chosen.isEmpty())
            m_model->apply(chosen.first());
    });
    SheetFrame::present(this, picker, SheetFrame::SizeClass::Plain);
    m_picker = picker;
}

// m_rendering stops re-entry: if a setter below leads back to the model's changed signal, render
// would otherwise start again mid-pass.
void SinglePublishView::render()
{
    if (m_rendering)
        return;
    m_rendering = true;
    const SinglePublishModel &m = *m_model;
    const bool shop = m.showsShopLayout();

    // Each value is compared before it is set, so a widget already in the model's state is left
    // untouched.
    if (tabs() != m.tabs())
        setTabs(m.tabs());
    const int shown = m.shownTab();
    if (tab() != shown)
        setTab(shown);
    // Only the section whose index equals the shown tab stays visible; with shown = 2, only the
    // third section shows.
    for (int i = 0; i < m_sections.size(); ++i)
        m_sections.at(i)->setVisible(i == shown);
    setSaving(m.isPublishing());
    setError(m.errorLine());
    setSaveDisabled(m.isSaveDisabled());

    // 基础信息
    const std::optional<SinglePublishModel::Outcome> result = m.result();
    // The result row appears only for the Ok and Unknown kinds, each with its own notice; other
    // kinds, or no result, hide it.
    const bool okResult = result && result->kind == SinglePublishModel::Outcome::Kind::Ok;
    const bool unknownResult = result && result->kind == SinglePublishModel::Outcome::Kind::Unknown;
    m_resultRow->setVisible(okResult || unknownResult);
    m_resultNotice->setVisible(okResult);
    m_unknownNotice->setVisible(unknownResult);
    if (okResult)
        m_resultNotice->setText(result->message);
    if (unknownResult)
        m_unknownNotice->setText(result->message);
    m_viewItem->setVisible(m.itemLink().has_value());
    QPalette link = m_viewItem->palette();
    link.setColor(QPalette::ButtonText, FormStyle::accent(palette()));
    m_viewItem->setPalette(link);

    QList<FormSelect::Option> accounts;
    for (const Account &a : m.accounts()->accounts())
        accounts.append({a.id, SinglePublishModel::accountLabel(a.id, a.remark)});
    if (accounts != m_account->options())
        m_account->setOptions(accounts);
    if (m_account->selection() != QVariant(m.accountId()))
        m_account->setSelection(m.accountId().isEmpty() ? QVariant() : QVariant(m.accountId()));
    m_accountRow->hint()->setText(m.capabilityText());
    m_recheck->setVisible(m.capabilityError().has_value());
    m_accountsRetry->setVisible(m.accountsFailed());
    m_quantityRow->setVisible(shop);
    if (m_condition->selection() != QVariant(m.condition()))
        m_condition->setSelection(m.condition());
    m_ai->setTitle(m.title());
    m_ai->setDescription(m.description());
    m_ai->setBrand(m.brand());
    m_ai->setCondition(m.condition());
    m_ai->setPrice(m.price());

    // 发货设置
    if (m_shipping->options().size() != m.shippingOptions().size())
        rebuildShipping();
    if (m_shipping->selection() != QVariant(m.shipping()))
        m_shipping->setSelection(m.shipping());
    // The postage row shows only while the shipping choice is "fixed".
    m_postageRow->setVisible(m.shipping() == u"fixed"_s);
    if (m_pickup->isOn() != m.pickup())
        m_pickup->setOn(m.pickup());

    // 闲鱼类目
    m_category->setTitle(m.title());
    m_category->setDescription(m.description());
    // An empty account id is passed as nullopt, not as an empty string.
    m_category->setAccountId(m.accountId().isEmpty() ? std::nullopt : std::optional<QString>(m.accountId()));
    const QString note = m.mediaNote();
    m_mediaRow->setVisible(!note.isEmpty());
    // The notice text is rewritten only when there is a note and it differs from what is shown.
    if (!note.isEmpty() && m_mediaNotice->text() != note)
        m_mediaNotice->setText(note);

    // 服务承诺
    m_services->setSelected(m.rights());
    // No branch returns early, so the guard is always cleared here.
    m_rendering = false;
}

void SinglePublishView::fill()
{
    const SinglePublishModel &m = *m_model;
    // Writes only when the text differs, so an input already holding the model's value is not
    // reset.
    const auto setText = [](FormInput *input, const QString &text) {
        if (input->text() != text)
            input->setText(text);
    };
    m_images->setImages(m.images());
    setText(m_title, m.title());
    if (m_desc->text() != m.description())
        m_desc->setText(m.description());
    setText(m_price, m.price());
    setText(m_originalPrice, m.originalPrice());
    setText(m_quantity, m.quantity());
    setText(m_brand, m.brand());
    setText(m_postage, m.postage());
    setText(m_address, m.address());
    // An import replaces the category; a capability change leaves the field
    // (and the suggestions it lists) alone.
    if (m_category->fields() != m.category() || m_shownCategory != m.importedCategory())
        rebuildCategory();
    // fill only touches inputs, so render runs afterwards to bring every other widget in line with
    // the model.
    render();
}
