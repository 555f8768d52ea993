#pragma once

#include "Core/AccountSettingsPageModel.h"
#include "Models/ShopItem.h"

#include <QCoroTask>
#include <QString>

#include <functional>

// One item's own AI prompt: loaded, edited and saved as typed (an empty text
// clears it on the server). Save stays unavailable until a load succeeded.
// `onSaved` learns whether the item now has a prompt from the text that was
// sent (trimmed, not empty), and hears of a save that went through even when
// the page closed meanwhile.
class ItemAIPromptModel : public AccountSettingsPageModel
{
    Q_OBJECT

public:
    using SavedAction = std::function<void(bool hasPrompt)>;

    ItemAIPromptModel(ShopItem item, SavedAction onSaved, QObject *parent = nullptr);

    const ShopItem &item() const { return m_item; }
    QString prompt() const { return m_prompt; }
    void setPrompt(const QString &prompt);

    QCoro::Task<void> load() override;
    QCoro::Task<void> save() override;

private:
    ShopItem m_item;
    SavedAction m_onSaved;
    QString m_prompt;
};
