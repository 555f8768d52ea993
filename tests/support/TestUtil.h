#pragma once

#include <QCoroTask>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>

#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>

// Helpers for tests of coroutines: run a QCoro::Task to its end inside a test
// function while the event loop keeps turning (so the fake server, timers and
// sockets of the same thread keep working).
namespace TestUtil {

// Thrown by awaitTask when the task did not finish in time.
struct TaskTimeout : std::runtime_error {
    TaskTimeout() : std::runtime_error("the task did not finish in time") {}
};

template<class T>
struct TaskOutcome {
    // The value (for Task<void>: an engaged std::monostate-like flag).
    std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> value;
    std::exception_ptr error; // what the task threw
    bool timedOut = false;
    bool finished() const { return value.has_value() || error != nullptr; }
};

namespace detail {

template<class T>
struct RunState {
    TaskOutcome<T> outcome;
    QPointer<QEventLoop> loop;
};

// A plain function (not a capturing lambda), so the coroutine frame owns its
// arguments. The state outlives a timed-out wait: the task may still finish
// later and then writes into it harmlessly.
template<class T>
QCoro::Task<> drive(QCoro::Task<T> task, std::shared_ptr<RunState<T>> state)
{
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
            state->outcome.value = true;
        } else {
            state->outcome.value.emplace(co_await std::move(task));
        }
    } catch (...) {
        state->outcome.error = std::current_exception();
    }
    if (state->loop)
        state->loop->quit();
}

} // namespace detail

// Runs the task until it finishes or timeoutMs passes; never throws.
template<class T>
TaskOutcome<T> runTask(QCoro::Task<T> task, int timeoutMs = 10000)
{
    auto state = std::make_shared<detail::RunState<T>>();
    QEventLoop loop;
    state->loop = &loop;
    detail::drive<T>(std::move(task), state);
    if (!state->outcome.finished()) {
        QTimer timer;
        timer.setSingleShot(true);
        bool expired = false;
        QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
            expired = true;
            loop.quit();
        });
        timer.start(timeoutMs);
        loop.exec();
        if (expired && !state->outcome.finished())
            state->outcome.timedOut = true;
    }
    state->loop = nullptr;
    return state->outcome;
}

} // namespace TestUtil

// Runs the task to its end and returns its value; what the task throws is
// thrown here, and TestUtil::TaskTimeout when it does not finish within
// timeoutMs. Typical use: QCOMPARE(awaitTask(API::something()), expected);
// for an expected error: try { awaitTask(...); QFAIL("no error"); } catch (const APIError &e) {...}
template<class T>
T awaitTask(QCoro::Task<T> task, int timeoutMs = 10000)
{
    auto outcome = TestUtil::runTask<T>(std::move(task), timeoutMs);
    if (outcome.timedOut)
        throw TestUtil::TaskTimeout();
    if (outcome.error)
        std::rethrow_exception(outcome.error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*outcome.value);
}
