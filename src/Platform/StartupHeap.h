#pragma once

#include <QSize>
#include <QString>
#include <QtGlobal>

// Memory for the start, taken from the system in one go.
//
// Building and painting the first window allocates a few megabytes of fresh
// memory (its backing store alone is width × height × 4 bytes). Taken as the
// allocator hands it out, every page of it is a page fault of its own, and
// faults are the largest single cost of the start on virtual machines (about
// 13 µs each there, against some 1.5 µs a page when the kernel fills a whole
// range at once). `prepare` fills the allocator's free store with as many
// pages in one call before the window is built, so the start's allocations
// find them ready.
namespace StartupHeap {

// The most `prepare` takes: the C library's own limit for the allocation
// size it serves from the heap (32 MiB) must not be reached.
inline constexpr qsizetype kMaxBytes = qsizetype(24) << 20;

// What the start allocates besides the first window's backing store (fonts,
// layouts, the widgets, their pictures): the sign-in window takes some
// 3.5 MiB; a little less is prepared, so that a start that needs less does
// not keep prepared pages it never uses (the rest comes page by page).
inline constexpr qsizetype kBesidesBackingStore = qsizetype(3) << 20;

// Whether the platform plug-in `platformName` keeps a window's backing store
// in the process's own memory, as a picture of its own: the off-screen,
// frame-buffer and VNC plug-ins do; on X11 and Wayland it lives in memory
// shared with the display server (X11 without shared memory, a remote
// display, falls back to its own; then the start only prepares too little).
bool backingStoreOnHeap(const QString &platformName);

// The bytes to prepare for a first window of `windowSize` (device-independent
// pixels) on a screen of `devicePixelRatio`: what the start allocates, with
// the window's backing store when `withBackingStore`; at most kMaxBytes,
// nothing for an empty size.
qsizetype estimate(QSize windowSize, qreal devicePixelRatio, bool withBackingStore);

// Puts `bytes` (at most kMaxBytes) of ready pages into the allocator's free
// store; they stay there for whatever the process allocates next. Does
// nothing where the C library is not glibc, under AddressSanitizer (which
// brings its own allocator) or when the kernel cannot fill a range at once
// (before Linux 5.14): then pages come as before, one fault at a time.
// Returns whether the pages were prepared.
bool prepare(qsizetype bytes);

} // namespace StartupHeap
