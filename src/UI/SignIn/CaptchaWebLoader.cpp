#include "UI/SignIn/CaptchaWebLoader.h"

#include "Platform/OnDemandLibrary.h"

namespace {

// Kept for the rest of the run once loaded: the web engine cannot be
// unloaded safely.
CaptchaWebFactory s_captchaWebLoaderFactory = nullptr;

} // namespace

namespace CaptchaWebLoader {

CaptchaWebFactory factory(QString *error)
{
    if (!s_captchaWebLoaderFactory)
        s_captchaWebLoaderFactory = reinterpret_cast<CaptchaWebFactory>(
            OnDemandLibrary::load(kCaptchaWebLibrary, "VELMORA_WEBCAPTCHA_LIBRARY", kCaptchaWebFactorySymbol, error));
    return s_captchaWebLoaderFactory;
}

bool isLoaded()
{
    return s_captchaWebLoaderFactory != nullptr;
}

} // namespace CaptchaWebLoader
