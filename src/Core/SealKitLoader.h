#pragma once

#include "Core/SealKit/SealKitApi.h"

#include <QString>

// Loads the sealing library on first use and returns its functions. The
// library is looked up as every on-demand library is (OnDemandLibrary), its
// path variable VELMORA_SEAL_LIBRARY. Safe to call from any thread.
namespace SealKitLoader {

struct Functions
{
    SealKitSeal seal = nullptr;
    SealKitOpen open = nullptr;
};

// Both null when the library cannot be loaded (`error` says why; the first
// failure is kept and not retried).
Functions functions(QString *error = nullptr);

// Whether the library has been loaded in this process (the start-up test
// checks that the sign-in window does not load it).
bool isLoaded();

} // namespace SealKitLoader
