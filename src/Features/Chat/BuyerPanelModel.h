#pragma once

#include "Core/CancelToken.h"
#include "Features/Chat/ChatRoomController.h"
#include "Core/ResultAlert.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <QCoroTask>

#include <optional>


// The state of the buyer panel beside a chat room: whether the buyer is on
// the marketplace's official blacklist of the seller account, the change of
// it (confirmed by the panel first), and the refresh of the buyer summary
// the panel shares with its room. Every answer is dropped when the panel or
// its room went away meanwhile.
class BuyerPanelModel : public QObject
{
    Q_OBJECT

public:
    explicit BuyerPanelModel(ChatRoomController *room, QObject *parent = nullptr);
    ~BuyerPanelModel() override;

    ChatRoomController *room() const { return m_room; }
    bool blacklisted() const { return m_blacklisted; }
    bool busy() const { return m_busy; }
    const std::optional<ResultAlert> &alert() const { return m_alert; }
    void clearAlert();

    // The buyer's name as the panel says it: the name, else the id.
    QString buyerName() const;
    QString confirmTitle() const;
    QString confirmMessage() const;
    QString confirmButton() const;

    QCoro::Task<void> load();
    QCoro::Task<void> toggleBlacklist();
    QCoro::Task<void> refreshSummary();

Q_SIGNALS:
    void changed();
    void alertChanged();

private:
    struct Guard
    {
        QPointer<BuyerPanelModel> self;
        QPointer<ChatRoomController> room;
        bool ok() const;
    };
    Guard guard() { return Guard{this, m_room}; }
    void setAlert(const ResultAlert &alert);

    QPointer<ChatRoomController> m_room;
    CancelToken m_cancel;
    bool m_blacklisted = false;
    bool m_busy = false;
    std::optional<ResultAlert> m_alert;
};
