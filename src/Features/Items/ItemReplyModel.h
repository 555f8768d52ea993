#pragma once

#include "Core/AccountSettingsPageModel.h"
#include "Core/Services/ShopItemServices.h"
#include "Models/ShopItem.h"

#include <QCoroTask>

#include <functional>
#include <optional>

// One item's own default reply: loaded, switched, its text edited, saved or
// deleted. The image of an image reply and the address and time-out of an
// api reply are loaded and sent back unchanged.
//
// Save stays unavailable until a load succeeded, so the starting values are
// never written over the server's reply. `onSaved` learns the new state
// (configured, enabled) from what was sent, and hears of a save or delete
// that went through even when the page closed meanwhile.
class ItemReplyModel : public AccountSettingsPageModel
{
    Q_OBJECT

public:
    using SavedAction = std::function<void(bool configured, bool enabled)>;

    ItemReplyModel(ShopItem item, SavedAction onSaved, QObject *parent = nullptr);

    const ShopItem &item() const { return m_item; }
    API::ItemReply reply() const { return m_reply; }
    void setReply(const API::ItemReply &reply);
    bool isDeleting() const { return m_deleting; }

    // "该商品的回复类型是图片…" for an image reply, the api text for any
    // other kind but exactly "text", else empty.
    static QString typeHint(const QString &type);
    // The alert that refuses a save: an enabled text reply without an image
    // whose text is blank.
    static std::optional<Alert> validate(const API::ItemReply &reply);

    QCoro::Task<void> load() override;
    QCoro::Task<void> save() override;
    // Deletes the configuration; asks the page to close when it went through.
    QCoro::Task<void> deleteReply();

Q_SIGNALS:
    void closeRequested();

private:
    ShopItem m_item;
    SavedAction m_onSaved;
    API::ItemReply m_reply;
    bool m_deleting = false;
};
