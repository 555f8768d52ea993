#include "Platform/StartupHeap.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include <sys/mman.h>
#include <unistd.h>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23 // Linux 5.14
#endif

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kOwnAllocator = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kOwnAllocator = true;
#else
constexpr bool kOwnAllocator = false;
#endif
#else
constexpr bool kOwnAllocator = false;
#endif

} // namespace

namespace StartupHeap {

bool backingStoreOnHeap(const QString &platformName)
{
    return !platformName.startsWith(QLatin1String("xcb")) && !platformName.startsWith(QLatin1String("wayland"));
}

qsizetype estimate(QSize windowSize, qreal devicePixelRatio, bool withBackingStore)
{
    if (windowSize.isEmpty())
        return 0;
    const qreal ratio = std::max<qreal>(1.0, devicePixelRatio);
    const qreal backingStore =
        withBackingStore ? std::ceil(windowSize.width() * ratio) * std::ceil(windowSize.height() * ratio) * 4.0 : 0.0;
    return qsizetype(std::min<qreal>(backingStore + qreal(kBesidesBackingStore), qreal(kMaxBytes)));
}

bool prepare(qsizetype bytes)
{
#if defined(__GLIBC__)
    if (kOwnAllocator || bytes <= 0)
        return false;
    const std::size_t size = std::size_t(std::min(bytes, kMaxBytes));
    // glibc serves a block above its mapping threshold (128 KiB at first)
    // from a mapping of its own, and raises the threshold to the size of any
    // such block that is freed (up to 32 MiB), so that blocks of that size
    // come from the heap from then on. One slightly larger block, freed
    // untouched, raises it ahead of time; the block that follows then comes
    // from the heap, and, freed, stays there as free store (the heap is only
    // trimmed once its free top exceeds twice the threshold).
    // (Through a volatile pointer: the compiler may drop a block allocated
    // and freed unused.)
    void *volatile lift = std::malloc(size + (std::size_t(64) << 10));
    std::free(lift);
    void *block = std::malloc(size);
    if (!block)
        return false;
    const auto page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    const std::uintptr_t from = (std::uintptr_t(block) + page - 1) & ~(page - 1);
    const std::uintptr_t to = (std::uintptr_t(block) + size) & ~(page - 1);
    const bool filled = to > from && madvise(reinterpret_cast<void *>(from), to - from, MADV_POPULATE_WRITE) == 0;
    std::free(block);
    return filled;
#else
    Q_UNUSED(bytes)
    return false;
#endif
}

} // namespace StartupHeap
