/*
 * Loads the sealing library once per process and hands out its two entry points. The first call to
 * functions runs loadSealLibrary under std::call_once, which fills the file-level pointers, error
 * text and loaded flag. Later calls, from any thread, only read that state.
 */
#include "Core/SealKitLoader.h"

#include "Platform/OnDemandLibrary.h"

#include <atomic>
#include <mutex>

namespace {

std::once_flag s_sealOnce;
// Atomic because isLoaded reads it without going through call_once.
std::atomic<bool> s_sealLoaded{false};
SealKitLoader::Functions s_sealFunctions;
QString s_sealError;

void loadSealLibrary()
{
    QList<QFunctionPointer> resolved;
    if (OnDemandLibrary::loadAll(kSealKitLibrary, "VELMORA_SEAL_LIBRARY", {kSealKitSealSymbol, kSealKitOpenSymbol},
                                 &resolved, &s_sealError)) {
        // The resolved list follows the order of the names passed in: index 0 is the seal symbol
        // and index 1 is the open symbol.
        s_sealFunctions = {reinterpret_cast<SealKitSeal>(resolved.at(0)), reinterpret_cast<SealKitOpen>(resolved.at(1))};
        s_sealLoaded = true;
        return;
    }
    // On failure s_sealFunctions keeps both pointers null and s_sealError keeps the reason.
    // Because of the once flag, no later call retries.
    qWarning("Sealing is unavailable: %s", qPrintable(s_sealError));
}

} // namespace

namespace SealKitLoader {

Functions functions(QString *error)
{
    std::call_once(s_sealOnce, loadSealLibrary);
    if (!s_sealLoaded && error)
        *error = s_sealError;
    return s_sealFunctions;
}

bool isLoaded()
{
    return s_sealLoaded;
}

} // namespace SealKitLoader
