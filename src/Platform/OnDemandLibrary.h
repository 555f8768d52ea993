#pragma once

#include <QString>

// A library of ours that the application loads on first use (the captcha's
// web view, the media players), so that starting the application does not
// load what it may never need.
namespace OnDemandLibrary {

// Loads `fileName` from the path in the environment variable `pathVariable`,
// else next to the executable, else one folder up (test and benchmark
// programs live in subfolders of the build), and resolves `symbol` in it.
// The library stays loaded for the rest of the run. Null when neither works,
// with the reasons in `error`.
QFunctionPointer load(const char *fileName, const char *pathVariable, const char *symbol, QString *error);

} // namespace OnDemandLibrary
