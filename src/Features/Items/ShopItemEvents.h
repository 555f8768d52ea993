#pragma once

#include "Models/ShopItem.h"

#include <QObject>

// The announcements the item screens make to each other, delivered on the
// GUI thread in the order they were emitted:
//  - changed: an item was saved or switched; lists put the new copy in the
//    row with the same id (without asking the server);
//  - removed: the server's local record of an item was deleted; lists drop
//    the rows with that id, and a master/detail screen clears its selection.
// Taking an item offline or deleting it on the marketplace announces nothing.
class ShopItemEvents : public QObject
{
    Q_OBJECT

public:
    static ShopItemEvents &shared();

Q_SIGNALS:
    void changed(const ShopItem &item);
    void removed(const ShopItem &item);

private:
    ShopItemEvents() = default;
};
