#pragma once

#include <QObject>
#include <QPointer>

#include <memory>

// A caller's handle to abort its own requests. Copies share one state; a
// default-constructed token never cancels. `cancel()` aborts every request
// started with the token that is still running (and refuses new ones); those
// requests fail with an APIError whose `cancelled` is true. A token made
// with an owner cancels itself when the owner is destroyed, so a screen that
// passes `CancelToken(this)` aborts its requests when it closes:
//
//   m_cancel = CancelToken(this);
//   auto orders = co_await API::orders(page, m_cancel);
// The shared state of a CancelToken; requests connect to its signal.
class CancelState : public QObject
{
    Q_OBJECT
public:
    bool isCancelled() const { return m_cancelled; }
    void cancel();
Q_SIGNALS:
    void cancelRequested();

private:
    bool m_cancelled = false;
};

class CancelToken
{
public:
    using State = CancelState;

    CancelToken() = default;
    explicit CancelToken(QObject *owner);

    // A token that can be cancelled (no owner).
    static CancelToken make();

    void cancel() const;
    bool isCancelled() const { return m_state && m_state->isCancelled(); }
    bool isNull() const { return !m_state; }
    // The shared state requests connect to (null for a default token).
    State *state() const { return m_state.get(); }

private:
    std::shared_ptr<State> m_state;
};
