#pragma once

#include "Core/APIError.h"

#include <QTest>

#include <QCoroTask>

#include <memory>
#include <optional>
#include <type_traits>
#include <variant>

// Runs a task to its end inside the event loop and keeps its value or its
// APIError. The outcome is shared, so a task that outlives a failed wait
// writes into live memory.
template<typename T>
struct Outcome
{
    using Value = std::conditional_t<std::is_void_v<T>, std::monostate, T>;
    std::optional<Value> value;
    std::optional<APIError> error;
    bool done = false;
};

template<typename T>
QCoro::Task<void> captureOutcome(QCoro::Task<T> task, std::shared_ptr<Outcome<T>> out)
{
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
            out->value = std::monostate{};
        } else {
            out->value = co_await std::move(task);
        }
    } catch (const APIError &e) {
        out->error = e;
    }
    out->done = true;
}

// Starts the task now; the outcome fills in as the event loop runs.
template<typename T>
std::shared_ptr<Outcome<T>> start(QCoro::Task<T> task)
{
    auto out = std::make_shared<Outcome<T>>();
    captureOutcome(std::move(task), out);
    return out;
}

template<typename T>
bool finish(const std::shared_ptr<Outcome<T>> &out, int timeoutMs = 20000)
{
    return QTest::qWaitFor([&] { return out->done; }, timeoutMs);
}

template<typename T>
Outcome<T> await(QCoro::Task<T> task, int timeoutMs = 20000)
{
    auto out = start(std::move(task));
    if (!finish(out, timeoutMs)) {
        Outcome<T> failed;
        failed.error = APIError(QStringLiteral("test: task did not finish"));
        return failed;
    }
    return *out;
}
