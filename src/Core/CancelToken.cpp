#include "Core/CancelToken.h"

void CancelState::cancel()
{
    if (m_cancelled)
        return;
    m_cancelled = true;
    Q_EMIT cancelRequested();
}

CancelToken::CancelToken(QObject *owner)
    : m_state(std::make_shared<State>())
{
    if (owner) {
        // The state lives as long as a copy of the token does; the connection
        // ends with whichever object goes first.
        QObject::connect(owner, &QObject::destroyed, m_state.get(), &State::cancel);
    }
}

CancelToken CancelToken::make()
{
    return CancelToken(nullptr);
}

void CancelToken::cancel() const
{
    if (m_state)
        m_state->cancel();
}
