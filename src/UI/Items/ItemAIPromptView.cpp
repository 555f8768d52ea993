/*
 * Builds the item's AI prompt sheet: one text area whose every edit goes to the model, while
 * render copies the model's prompt back into the field.
 */
#include "UI/Items/ItemAIPromptView.h"

#include "UI/Form/FormRow.h"
#include "UI/Form/FormTextArea.h"

using namespace Qt::StringLiterals;

ItemAIPromptView::ItemAIPromptView(const ShopItem &item, ItemAIPromptModel::SavedAction onSaved, QWidget *parent)
    : SettingsFormPage(u"AI 提示词"_s, parent)
    , m_model(new ItemAIPromptModel(item, std::move(onSaved), this))
{
    setObjectName(u"ItemAIPromptView"_s);
    setSaveTitle(u"保存"_s);
    attach(m_model);
    m_prompt = new FormTextArea(QString(), {}, std::nullopt, 240, 400);
    addRow(new FormRow(u"提示词"_s, false, u"AI 回复这个商品的咨询时会参考这段说明；留空表示清除。"_s, m_prompt));
    connect(m_prompt, &FormTextArea::textChanged, this, [this](const QString &text) { m_model->setPrompt(text); });
    addFields({m_prompt});
    refresh();
}

void ItemAIPromptView::render()
{
    // Writing only on a difference keeps render from rewriting the field when it already holds the
    // model's text, such as an edit echoed back through the model.
    if (m_prompt->text() != m_model->prompt())
        m_prompt->setText(m_model->prompt());
}

#include "moc_ItemAIPromptView.cpp"
