#pragma once

#include "Models/CardKey.h"
#include "Models/Order.h"

#include <QObject>
#include <QString>

// The process-wide announcements screens make to each other, one signal per
// name, delivered on the GUI thread in the order they were emitted.
//
// Card keys: "cardKeysNeedReload" (new keys were generated, or the card-key
// system's settings were saved or cleared: lists start over at page 1),
// "cardKeyChanged" (a key changed: lists put the new copy in its row) and
// "cardKeyRemoved" (a key was deleted: lists drop its row and reload).
//
// Orders: "orderUpdated" (an order was read afresh, or an action the server
// accepted gave it a new status that is not read back yet, `unconfirmed`:
// every list showing the order puts the new copy in its row).
class AppEvents : public QObject
{
    Q_OBJECT

public:
    static AppEvents &shared();

Q_SIGNALS:
    void cardKeysNeedReload();
    void cardKeyChanged(const CardKey &card);
    void cardKeyRemoved(const QString &code);
    void orderUpdated(const Order &order, bool unconfirmed);

private:
    AppEvents() = default;
};
