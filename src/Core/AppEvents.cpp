/*
 * Provides the single process-wide AppEvents instance, created on first use and never destroyed.
 */
#include "Core/AppEvents.h"

AppEvents &AppEvents::shared()
{
    static AppEvents *instance = new AppEvents;
    return *instance;
}

#include "moc_AppEvents.cpp"
