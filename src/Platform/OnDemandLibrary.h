#pragma once

#include <QList>
#include <QString>

#include <initializer_list>

// A library of ours that the application loads on first use (the captcha's
// web view, the media players, the chart, the sealing functions), so that
// starting the application does not load what it may never need.
namespace OnDemandLibrary {

// Loads `fileName` from the path in the environment variable `pathVariable`,
// else next to the executable, else one folder up (test and benchmark
// programs live in subfolders of the build), and resolves every one of
// `symbols` in it into `resolved`, in order. All or nothing: false when no
// candidate loads with all of them, with the reasons in `error`. Without an
// application object the executable's folder is unknown and only the path in
// `pathVariable` is tried. A library once loaded stays loaded for the rest of the
// run (also when a symbol was missing), so no function handed out ever
// points into a mapping that went away; loads run one at a time.
// Safe to call from any thread.
bool loadAll(const char *fileName, const char *pathVariable, std::initializer_list<const char *> symbols,
             QList<QFunctionPointer> *resolved, QString *error);

// The same for one symbol: null when it cannot be had.
QFunctionPointer load(const char *fileName, const char *pathVariable, const char *symbol, QString *error);

} // namespace OnDemandLibrary
