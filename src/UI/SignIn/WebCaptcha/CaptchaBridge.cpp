/*
 * Passes each value the page posts straight to the handler given at construction.
 */
#include "UI/SignIn/WebCaptcha/CaptchaBridge.h"

CaptchaBridge::CaptchaBridge(std::function<void(const QJsonValue &)> handler, QObject *parent)
    : QObject(parent)
    , m_handler(std::move(handler))
{
}

void CaptchaBridge::post(const QJsonValue &body)
{
    // An empty handler drops it.
    if (m_handler)
        m_handler(body);
}

#include "moc_CaptchaBridge.cpp"
