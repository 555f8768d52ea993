#include "Platform/MediaKitLoader.h"

#include "Platform/OnDemandLibrary.h"

namespace {

// Kept for the rest of the run once loaded: media pipelines keep threads of
// their own.
MediaKitFactory s_mediaKitLoaderFactory = nullptr;

} // namespace

namespace MediaKitLoader {

MediaKitFactory factory(QString *error)
{
    if (!s_mediaKitLoaderFactory)
        s_mediaKitLoaderFactory = reinterpret_cast<MediaKitFactory>(
            OnDemandLibrary::load(kMediaKitLibrary, "VELMORA_MEDIA_LIBRARY", kMediaKitFactorySymbol, error));
    return s_mediaKitLoaderFactory;
}

bool isLoaded()
{
    return s_mediaKitLoaderFactory != nullptr;
}

} // namespace MediaKitLoader
