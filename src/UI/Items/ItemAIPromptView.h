#pragma once

#include "Features/Items/ItemAIPromptModel.h"
#include "UI/Form/SettingsFormPage.h"

class FormTextArea;

// "AI 提示词": one item's own instruction for the AI customer service, opened
// from the item detail in a sheet. Loaded, edited and saved as typed; an
// empty text clears it. Save stays disabled until the load succeeded.
class ItemAIPromptView : public SettingsFormPage
{
    Q_OBJECT

public:
    ItemAIPromptView(const ShopItem &item, ItemAIPromptModel::SavedAction onSaved, QWidget *parent = nullptr);

    ItemAIPromptModel *model() const { return m_model; }
    FormTextArea *promptField() const { return m_prompt; }

    QSize sizeHint() const override { return QSize(620, 560); }

private:
    void render() override;

    ItemAIPromptModel *m_model;
    FormTextArea *m_prompt;
};
