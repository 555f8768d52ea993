#pragma once

#include "UI/SignIn/WebCaptcha/CaptchaWebApi.h"

#include <QString>

// Loads the captcha's web-view library on first use and returns its
// factory. The library is looked up next to the executable, then one folder
// up (test and benchmark programs live in subfolders of the build), or at the
// path in VELMORA_WEBCAPTCHA_LIBRARY.
namespace CaptchaWebLoader {

// Null when the library or its factory cannot be loaded (`error` says why).
CaptchaWebFactory factory(QString *error = nullptr);

// Whether the library has been loaded in this process (the start-up bench
// checks that the sign-in screen does not load it).
bool isLoaded();

} // namespace CaptchaWebLoader
