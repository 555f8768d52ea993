#pragma once

#include "Core/CancelToken.h"
#include "Core/ResultAlert.h"
#include "Features/Orders/OrderDetailText.h"
#include "Models/CardStatus.h"
#include "Models/Order.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

#include <QCoroTask>

#include <functional>
#include <optional>

// The state of one order's detail pane: the order, the seller account's
// display name, the card-key states of its delivered codes, the selected tab,
// the action waiting for confirmation, the running action and the opening of
// the buyer's chat. It loads the order when asked and again after every
// action; the refresh asks the server to pull the order from the marketplace
// first.
//
// Loads are numbered: a load that finishes after a newer one has started is
// dropped whole (order, name, card states, alert), so an action's reload and
// a refresh finishing out of order never leave the older order on screen.
// After an action the outcome alert ("操作成功" / "操作失败") stays; a failed
// reload then shows as a toast instead of replacing it. When the server
// accepted a delivery or a cancel and that reload failed, the order shows
// the status the action produced, marked as not yet confirmed (with the
// reload's error, and 重试) until a load succeeds: the pane never offers the
// action just done again. Every order a load brings and every status an
// action produced is announced (`orderUpdated`), so the list showing the
// order shows the same.
class OrderDetailModel : public QObject
{
    Q_OBJECT

public:
    using Action = OrderDetailText::Action;

    // An action waiting in the confirmation dialog, bound to the order number
    // shown when its button was pressed.
    struct PendingAction
    {
        QUuid id = QUuid::createUuid();
        Action action = Action::ResendCard;
        QString orderNo;
        QString title;
        QString message;
        bool destructive = false;
    };

    // Opens the conversation with the order's buyer (account id, chat id,
    // buyer id, buyer name); the shell hands one in.
    using ChatOpener = std::function<void(const QString &accountId, const QString &chatId, const QString &buyerId,
                                          const QString &buyerName)>;

    static constexpr int kTabCount = 4;
    static constexpr int kCardKeysTab = 3;

    explicit OrderDetailModel(const QString &orderNo, QObject *parent = nullptr);
    ~OrderDetailModel() override;

    const QString &orderNo() const { return m_orderNo; }
    const std::optional<Order> &order() const { return m_order; }
    bool loading() const { return m_loading; }
    bool busy() const { return m_busy; }
    const std::optional<ResultAlert> &alert() const { return m_alert; }
    void clearAlert();
    const std::optional<PendingAction> &confirm() const { return m_confirm; }
    const QString &accountName() const { return m_accountName; }
    const QList<CardStatusItem> &cardStatus() const { return m_cardStatus; }
    bool cardStatusLoading() const { return m_cardStatusLoading; }
    bool openingChat() const { return m_openingChat; }
    // The shown status comes from an accepted action, not from the server:
    // the reload after it failed.
    bool unconfirmed() const { return m_unconfirmed; }
    // What the failed reload said, for the unconfirmed marker.
    const QString &unconfirmedReason() const { return m_unconfirmedReason; }
    // The action whose outcome is shown unconfirmed.
    std::optional<Action> unconfirmedAction() const { return m_unconfirmedAction; }

    int tab() const { return m_tab; }
    // Choosing the card-keys tab while a card manager is handed in goes back
    // to the first tab and calls the manager instead.
    void setTab(int tab);
    void setCardManager(std::function<void()> open) { m_openCardManager = std::move(open); }
    bool hasCardManager() const { return bool(m_openCardManager); }
    void setChatOpener(ChatOpener opener) { m_chatOpener = std::move(opener); }

    // The header's action buttons for the shown order (none without one).
    QList<OrderDetailText::ActionButton> actionButtons() const;

    // Loads the order, then the account name (while none is known) and the
    // card-key states. Never throws.
    QCoro::Task<void> load(bool refresh);
    // An action button was pressed: the action waits for confirmation.
    void ask(Action action);
    void dismissConfirm();
    // The confirming button: runs the waiting action (if any).
    QCoro::Task<void> confirmPending();
    // Runs the action, shows its outcome and reloads the order.
    QCoro::Task<void> perform(PendingAction action);
    QCoro::Task<void> openChatWithBuyer();

Q_SIGNALS:
    void changed();
    void alertChanged();
    void confirmChanged();
    // The load numbered `seq` finished and applied (tests wait on it).
    void loadApplied(quint64 seq);
    // The order as the pane now knows it: loaded from the server, or with
    // the status an accepted action produced (`unconfirmed`).
    void orderUpdated(const Order &order, bool unconfirmed);

private:
    enum class Report { Alert, Toast };
    enum class LoadResult { Applied, Failed, Dropped };
    QCoro::Task<LoadResult> reload(bool refresh, Report report);
    QCoro::Task<void> loadCardStatus(quint64 seq);
    QCoro::Task<QString> run(const PendingAction &action);
    void setAlert(const ResultAlert &alert);
    void announce(bool unconfirmed);
    void openChat(const Order &order, const QString &chatId);

    QString m_orderNo;
    CancelToken m_cancel;
    std::optional<Order> m_order;
    bool m_loading = true;
    bool m_busy = false;
    std::optional<ResultAlert> m_alert;
    std::optional<PendingAction> m_confirm;
    QString m_accountName;
    QList<CardStatusItem> m_cardStatus;
    bool m_cardStatusLoading = false;
    int m_tab = 0;
    bool m_openingChat = false;
    bool m_unconfirmed = false;
    QString m_unconfirmedReason;
    std::optional<Action> m_unconfirmedAction;
    QString m_lastLoadError;
    quint64 m_loadSeq = 0;
    quint64 m_cardSeq = 0;
    std::function<void()> m_openCardManager;
    ChatOpener m_chatOpener;
};
