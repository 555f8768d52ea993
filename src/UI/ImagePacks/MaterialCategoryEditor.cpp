/*
 * Builds the category form page on top of a MaterialCategoryEditModel that holds all of the state.
 * The inputs write into the model on every edit, and the model's `changed` signal drives
 * `refresh`, which copies the name and description into the inputs once after loading and rewrites
 * the three link summaries, the saving flag and the error line on every change. The model loads
 * when the page is first shown. Each link opens a MultiPickSheet that writes ids straight into the
 * model, and `save` closes the sheet only after the model reports success.
 */
#include "UI/ImagePacks/MaterialCategoryEditor.h"

#include "Models/NamedColor.h"
#include "UI/Form/FormInput.h"
#include "UI/Form/FormLinkLabel.h"
#include "UI/Form/FormNotice.h"
#include "UI/Form/FormRow.h"
#include "UI/Form/FormSectionTitle.h"
#include "UI/ImagePacks/MultiPickSheet.h"
#include "UI/Look/PageContext.h"
#include "UI/Pages/SheetFrame.h"

using namespace Qt::StringLiterals;

MaterialCategoryEditor::MaterialCategoryEditor(std::optional<MaterialCategory> category,
                                               MaterialCategoryEditModel::OnSaved onSaved, QWidget *parent)
    : FormPage(QString(), parent)
    , m_model(new MaterialCategoryEditModel(std::move(category), std::move(onSaved), this))
{
    setObjectName(u"MaterialCategoryEditor"_s);
    setTitle(m_model->title());
    setWindowTitle(m_model->title());
    setSaveTitle(u"保存"_s);
    setCancelTitle(u"取消"_s);
    setMinimumSize(680, 520);

    m_name = new FormInput(u"例如：教育优惠"_s, QString(), MaterialCategoryEditModel::kNameLimit, {}, 480);
    m_name->setObjectName(u"categoryName"_s);
    addRow(new FormRow(u"分类名称"_s, true, QString(), m_name));
    m_desc = new FormInput(u"可不填"_s, QString(), std::nullopt, {}, 480);
    m_desc->setObjectName(u"categoryDesc"_s);
    addRow(new FormRow(u"说明"_s, false, QString(), m_desc));
    addRow(new FormSectionTitle(u"统一关联"_s));
    m_packs = new FormLinkLabel(QString(), u"folder"_s);
    m_packs->setObjectName(u"categoryPacks"_s);
    addRow(new FormRow(u"图片库文件夹"_s, false, u"发布时从这些文件夹里轮询取图作封面"_s, m_packs));
    m_agents = new FormLinkLabel(QString(), u"sparkles"_s);
    m_agents->setObjectName(u"categoryAgents"_s);
    addRow(new FormRow(u"智能体"_s, false, u"发布成功后自动给新商品关联这些智能体"_s, m_agents));
    m_cards = new FormLinkLabel(QString(), u"creditcard"_s);
    m_cards->setObjectName(u"categoryCards"_s);
    addRow(new FormRow(u"卡券"_s, false, u"发布成功后自动给新商品关联这些卡券"_s, m_cards));
    m_notice = new FormNotice(u"改这里，这个分类下的所有素材一起生效，不用逐条素材去改。"_s, u"info.circle"_s,
                            NamedColor::blue(), 480);
    addRow(new FormRow(u"说明"_s, false, QString(), m_notice));

    // The inputs feed the model on each keystroke; the `m_filled` guard in `refresh` keeps the
    // model's later `changed` signals from writing text back over what the user is typing.
    connect(m_name, &FormInput::textChanged, this, [this](const QString &text) { m_model->setName(text); });
    connect(m_desc, &FormInput::textChanged, this, [this](const QString &text) { m_model->setDesc(text); });
    connect(m_packs, &QAbstractButton::clicked, this, [this] { openPick(Pick::Packs); });
    connect(m_agents, &QAbstractButton::clicked, this, [this] { openPick(Pick::Agents); });
    connect(m_cards, &QAbstractButton::clicked, this, [this] { openPick(Pick::Cards); });
    connect(m_model, &MaterialCategoryEditModel::changed, this, &MaterialCategoryEditor::refresh);
    setOnCancel([this] { closeSheet(); });
    setOnSave([this] { save(); });
    // The first refresh fills the link titles and the saving and error state before any signal
    // arrives; the name and description stay empty until the model is loaded.
    refresh();
}

SheetFrame *MaterialCategoryEditor::present(QWidget *parent, std::optional<MaterialCategory> category,
                                            MaterialCategoryEditModel::OnSaved onSaved)
{
    auto *page = new MaterialCategoryEditor(std::move(category), std::move(onSaved));
    SheetFrame *frame = SheetFrame::present(parent, page, SheetFrame::SizeClass::Plain);
    // The sheet opens at the page's ideal size of 720 × 560 from `sizeHint`, not at its minimum.
    frame->resize(page->sizeHint());
    return frame;
}

FormLinkLabel *MaterialCategoryEditor::link(Pick pick) const
{
    switch (pick) {
    case Pick::Packs:
        return m_packs;
    case Pick::Agents:
        return m_agents;
    case Pick::Cards:
        return m_cards;
    }
    // Reached only for a value outside the three Pick cases.
    return nullptr;
}

void MaterialCategoryEditor::refresh()
{
    // The form is filled once, when the model has read the category.
    if (m_model->isLoaded() && !m_filled) {
        m_filled = true;
        m_name->setText(m_model->name());
        m_desc->setText(m_model->desc());
    }
    // All three links are rewritten on every change, because a single `changed` signal covers any
    // field; the accessible name follows the same summary text.
    for (Pick pick : {Pick::Packs, Pick::Agents, Pick::Cards}) {
        link(pick)->setTitle(m_model->summaryText(pick));
        link(pick)->setAccessibleName(m_model->summaryText(pick));
        link(pick)->update();
    }
    setSaving(m_model->isSaving());
    setError(m_model->error().value_or(QString()));
}

void MaterialCategoryEditor::showEvent(QShowEvent *event)
{
    FormPage::showEvent(event);
    // Loading waits for the first show. While the model is still not loaded, each later show calls
    // `loadAll` again.
    if (!m_model->isLoaded())
        m_model->loadAll();
}

SheetFrame *MaterialCategoryEditor::openPick(Pick pick)
{
    // Only one picker is open at a time: a second click returns the open sheet instead of stacking
    // another one, and the QPointer turns null once that sheet is destroyed.
    if (m_pickSheet)
        return m_pickSheet;
    // The model is a child of the editor, while the picker sheet may outlive it, so the callback
    // checks the guarded pointer before it writes ids.
    QPointer<MaterialCategoryEditModel> model(m_model);
    m_pickSheet = MultiPickSheet::present(this, MaterialCategoryEditModel::pickTitle(pick), m_model->options(pick),
                                          m_model->ids(pick), [model, pick](const QList<qint64> &ids) {
                                              if (model)
                                                  model->setIds(pick, ids);
                                          });
    return m_pickSheet;
}

QCoro::Task<void> MaterialCategoryEditor::save()
{
    // The editor can be destroyed while the save is awaited. The sheet is closed only if the page
    // still exists and the save succeeded; on failure the page stays open and `refresh` shows the
    // model's error with the input kept.
    QPointer<MaterialCategoryEditor> self(this);
    QCoro::Task<bool> request = m_model->save();
    const bool saved = co_await std::move(request);
    if (self && saved)
        closeSheet();
}

void MaterialCategoryEditor::closeSheet()
{
    // The page context's close action is used when the page has one; otherwise `dismissRequested`
    // leaves the closing to whoever embeds the page.
    if (const PageContext::Action close = PageContext::pageClose(this))
        close();
    else
        Q_EMIT dismissRequested();
}
