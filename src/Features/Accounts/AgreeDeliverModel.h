#pragma once

#include "Core/Services/AccountSettingsServices.h"
#include "Core/AccountSettingsPageModel.h"

#include <QString>

#include <QCoroTask>

#include <optional>

// One account's deliver-after-agreement mode: the switch, the message sent
// to the buyer and the pickup address, with the server's own pickup page
// offered as a suggestion.
class AgreeDeliverModel : public AccountSettingsPageModel
{
    Q_OBJECT

public:
    explicit AgreeDeliverModel(QString accountId, QObject *parent = nullptr);

    bool isEnabled() const { return m_enabled; }
    QString message() const { return m_message; }
    QString url() const { return m_url; }
    std::optional<API::PickupSuggestion> suggestion() const { return m_suggestion; }

    void setEnabled(bool on);
    void setMessage(const QString &message);
    void setUrl(const QString &url);
    // Puts the suggested address into the pickup field; saves nothing.
    void useSuggestion();

    // The suggestion's button and address show when it has an address; its
    // warning only with them and when it is not empty.
    bool offersSuggestion() const { return m_suggestion && !m_suggestion->url.isEmpty(); }
    bool showsSuggestionWarning() const { return offersSuggestion() && !m_suggestion->warning.isEmpty(); }

    // Loads the settings, then (whatever that gave) the suggestion. Neither
    // throws; outcomes end in alert().
    QCoro::Task<void> load() override;
    QCoro::Task<void> save() override;

private:
    bool m_enabled = false;
    QString m_message;
    QString m_url;
    std::optional<API::PickupSuggestion> m_suggestion;
};
