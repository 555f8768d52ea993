#pragma once

#include <QtGlobal>

#include <chrono>
#include <cmath>
#include <functional>

// Every interval of the chat engine in one place. Production runs at scale 1;
// tests shrink the waits with `scale` (0.01 makes the 20 s ping 200 ms) or
// drive the store's clock by hand with `clock`.
struct ChatTiming
{
    using Seconds = std::chrono::duration<double>;

    static constexpr Seconds kPingInterval{20};        // a ping on every open socket
    static constexpr Seconds kReconnectDelay{3};       // socket retry after a failure
    static constexpr Seconds kMonitorInterval{20};     // account-state refresh
    static constexpr Seconds kBackoffBase{30};         // automatic reconnect: 30 × 2^(n−1) …
    static constexpr Seconds kBackoffCap{600};         // … at most 600 s
    static constexpr Seconds kAutoReloadLimit{20};     // one automatic list reload per 20 s
    static constexpr Seconds kPauseMin{60};            // first rate-limit pause
    static constexpr Seconds kPauseMax{1800};          // longest rate-limit pause and server-named wait
    static constexpr Seconds kEnsureStep{0.5};         // wait step of ensureConnected
    static constexpr int kEnsureSteps = 10;
    static constexpr Seconds kRetiredSocketGrace{5};   // a stopped socket may finish its close handshake
    static constexpr Seconds kLinkLostAfter{5};        // the server unreachable this long: shown as lost
    static constexpr Seconds kStateRefreshDelay{0.2};  // a socket opened: account states asked after this

    // Multiplies every wait that runs on a timer.
    static inline double scale = 1.0;
    // The store's clock in milliseconds (a steady clock unless a test sets one).
    static inline std::function<qint64()> clock;

    static qint64 nowMs()
    {
        if (clock)
            return clock();
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }

    // A wait of `s` as timer milliseconds, scaled.
    static std::chrono::milliseconds timer(Seconds s)
    {
        return std::chrono::milliseconds(qint64(std::llround(s.count() * 1000.0 * scale)));
    }
    // A span of `s` on the store's clock (scaled as well, so a scaled test
    // measures limits against the same shortened waits).
    static qint64 span(Seconds s) { return qint64(std::llround(s.count() * 1000.0 * scale)); }

    // The wait after the n-th automatic reconnect attempt: min(30 × 2^(n−1), 600) s.
    static Seconds backoff(int attempts)
    {
        if (attempts < 1)
            return Seconds(0);
        const int shift = std::min(attempts - 1, 30);
        const double raw = kBackoffBase.count() * double(1ll << shift);
        return Seconds(std::min(raw, kBackoffCap.count()));
    }
};
