#pragma once

#include "Platform/MediaKit/MediaKitApi.h"

#include <QString>

// Loads the media library on first use and returns its factory. The library
// is looked up next to the executable, then one folder up (test and
// benchmark programs live in subfolders of the build), or at the path in
// VELMORA_MEDIA_LIBRARY.
namespace MediaKitLoader {

// Null when the library or its factory cannot be loaded (`error` says why).
MediaKitFactory factory(QString *error = nullptr);

// Whether the library has been loaded in this process (the start-up bench
// checks that the sign-in window does not load it).
bool isLoaded();

} // namespace MediaKitLoader
