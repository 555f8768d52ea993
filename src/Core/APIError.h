#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

// The one error of every remote call. `message` is what the user is shown,
// unchanged; `cancelled` is set only by the request road, for a request that
// the caller aborted (see CancelToken) — screens show nothing for it.
// `detail` is Qt's own description of a failed connection (possibly in
// English), for a tooltip at most; empty for every other error.
//
// Thrown from coroutines; catch it as `const APIError &`.
struct APIError : std::exception
{
    QString message;
    bool cancelled = false;
    // No answer came at all (refused, unreachable, timed out): the server
    // could not be reached. Never set together with `cancelled`.
    bool unreachable = false;
    // The request's own time-out ran out before the whole answer came: the
    // server may have done what was asked. Set together with `unreachable`.
    bool timedOut = false;
    QString detail;

    APIError() = default;
    explicit APIError(QString msg, bool wasCancelled = false)
        : message(std::move(msg)), cancelled(wasCancelled), m_what(message.toUtf8())
    {
    }

    const char *what() const noexcept override { return m_what.constData(); }

private:
    QByteArray m_what;
};
