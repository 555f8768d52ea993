#include "Core/SettingsRoute.h"

#include "moc_SettingsRoute.cpp"
