#pragma once

#include <QSize>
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
// layouts, the widgets, their pictures), measured on the sign-in window.
inline constexpr qsizetype kBesidesBackingStore = qsizetype(3584) << 10;

// The bytes to prepare for a first window of `windowSize` (device-independent
// pixels) on a screen of `devicePixelRatio`: its backing store and what the
// start allocates besides; at most kMaxBytes, nothing for an empty size.
qsizetype estimate(QSize windowSize, qreal devicePixelRatio);

// Puts `bytes` (at most kMaxBytes) of ready pages into the allocator's free
// store; they stay there for whatever the process allocates next. Does
// nothing where the C library is not glibc, under AddressSanitizer (which
// brings its own allocator) or when the kernel cannot fill a range at once
// (before Linux 5.14): then pages come as before, one fault at a time.
// Returns whether the pages were prepared.
bool prepare(qsizetype bytes);

} // namespace StartupHeap
