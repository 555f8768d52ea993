/*
 * Provides the single process-wide ShopItemEvents instance, created on first use and never
 * deleted.
 */
#include "Features/Items/ShopItemEvents.h"

ShopItemEvents &ShopItemEvents::shared()
{
    static ShopItemEvents *instance = new ShopItemEvents;
    return *instance;
}

#include "moc_ShopItemEvents.cpp"
