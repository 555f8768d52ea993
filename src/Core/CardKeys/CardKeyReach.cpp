/*
 * Holds the process-wide notifier, created on first use and never deleted.
 */
#include "Core/CardKeys/CardKeyReach.h"

CardKeyReach &CardKeyReach::shared()
{
    static CardKeyReach *reach = new CardKeyReach;
    return *reach;
}

#include "moc_CardKeyReach.cpp"
