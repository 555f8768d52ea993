#pragma once

#include "Core/SealKit/SealKitApi.h"

#include <QString>

// Loads the sealing library on first use and returns its functions. The
// library is looked up next to the executable, then one folder up (test and
// benchmark programs live in subfolders of the build), or at the path in
// VELMORA_SEAL_LIBRARY. Safe to call from any thread.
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
