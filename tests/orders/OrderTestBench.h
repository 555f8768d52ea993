#pragma once

#include "EndpointHarness.h"

#include "Core/ChatStore.h"
#include "Core/ToastCenter.h"

#include <memory>

// What the tests of the order screens start each test function from: the
// fake server with a signed-in session (`f`), a chat store for the screens
// (`chat`), and toasts that stay up a minute so that a test can read them.

// Starts both; false when the server cannot listen.
[[nodiscard]] inline bool startOrderBench(std::unique_ptr<EndpointHarness::Fixture> &f,
                                          std::unique_ptr<ChatStore> &chat)
{
    if (!EndpointHarness::startFixture(f))
        return false;
    chat = std::make_unique<ChatStore>();
    ToastCenter::shared().setHideDelayMs(60000);
    return true;
}

// Ends both (the screen under test has gone first) and gives toasts their
// usual time back.
inline void stopOrderBench(std::unique_ptr<EndpointHarness::Fixture> &f, std::unique_ptr<ChatStore> &chat)
{
    chat.reset();
    f.reset();
    ToastCenter::shared().setHideDelayMs(ToastCenter::kHideDelayMs);
}
