#pragma once

#include "Core/ResultAlert.h"
#include "Models/ShopItem.h"

#include <QObject>
#include <QSet>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

// The item detail's own copy of one item and what the page does with it:
// the two delivery switches, the three confirmed actions (take offline,
// delete on the marketplace, delete the local record) and the saved actions
// the editors it opens call back.
//
// Every change that went through is announced on ShopItemEvents with the
// item as the page now holds it, also when it arrives after the page closed
// (the callbacks and tasks keep the item, not the page). A switch is
// disabled while its own request runs; a failed switch puts back only its
// own flag, so saves and other switches that went through meanwhile stay
// (and the lists are told the flag went back).
class ItemDetailModel : public QObject
{
    Q_OBJECT

public:
    enum class Confirm { offline, deleteXianyu, deleteLocal };
    enum class Flag { multiQuantity, multiSpec };

    struct ConfirmText
    {
        QString button;  // the page's button that asks
        QString title;   // the dialog's question
        QString message;
        QString action;  // the dialog's confirming button
        bool destructive = false;
    };
    static ConfirmText confirmText(Confirm confirm);

    explicit ItemDetailModel(ShopItem item, QObject *parent = nullptr);

    const ShopItem &item() const { return *m_item; }
    bool busy() const { return m_busy; }
    bool flagPending(Flag flag) const { return m_pending.contains(int(flag)); }
    static bool flagValue(const ShopItem &item, Flag flag);

    // The item's seller account by its name; empty until a screen hands it
    // over or loadAccountName() finds it.
    const QString &accountName() const { return m_accountName; }
    void setAccountName(const QString &name);
    // Asks the server for the account's name unless one is known; a failed
    // lookup leaves the name empty without a word.
    QCoro::Task<void> loadAccountName();

    std::optional<ResultAlert> alert() const { return m_alert; }
    void clearAlert();

    // Flips a switch: shown at once, sent, and its flag alone put back with
    // "操作失败" when the server refuses.
    QCoro::Task<void> setFlag(Flag flag, bool on);
    // Carries out a confirmed action.
    QCoro::Task<void> run(Confirm confirm);

    // The editors' saved actions: each patches the item, tells the page and
    // announces the change.
    std::function<void(const ShopItem &)> savedAction();
    std::function<void(bool configured, bool enabled)> replyAction();
    std::function<void(bool hasPrompt)> promptAction();

Q_SIGNALS:
    void changed();
    void alertRaised();
    // The local record is gone: a pushed page closes.
    void dismissRequested();

private:
    void raise(const QString &title, const QString &message, ResultAlert::Outcome outcome);
    // Patches the shared item, tells the page (while it exists) and announces.
    using Patch = std::function<void(ShopItem &)>;
    std::function<void(const Patch &)> patcher();

    std::shared_ptr<ShopItem> m_item;
    bool m_busy = false;
    QSet<int> m_pending;
    std::optional<ResultAlert> m_alert;
    QString m_accountName;
};
