/*
 * Hosts one HTML document whose own load is the only navigation let through without a check.
 * `load` arms a one-shot flag before calling `setHtml`, and the first main-frame "data:" request
 * then uses up that flag. Every other navigation is decided by the `allow` rule. If no rule was
 * given, every other navigation is refused, and requests for new windows get no page.
 */
#include "UI/SignIn/WebCaptcha/CaptchaWebPage.h"

CaptchaWebPage::CaptchaWebPage(std::function<bool(const QUrl &, bool)> allow, QObject *parent)
    : QWebEnginePage(parent)
    , m_allow(std::move(allow))
{
}

void CaptchaWebPage::load(const QString &html, const QUrl &baseUrl)
{
    // The flag must be set before `setHtml`, because the navigation request for the page text can
    // arrive during or after this call.
    m_initialPending = true;
    setHtml(html, baseUrl);
}

bool CaptchaWebPage::acceptNavigationRequest(const QUrl &url, NavigationType, bool isMainFrame)
{
    // The page text itself arrives as a "data:" address.
    if (isMainFrame && m_initialPending && url.scheme() == QLatin1String("data")) {
        m_initialPending = false;
        return true;
    }
    // An empty `allow` function refuses everything, including sub-frames and any second "data:"
    // load.
    return m_allow && m_allow(url, isMainFrame);
}

QWebEnginePage *CaptchaWebPage::createWindow(WebWindowType)
{
    return nullptr;
}

#include "moc_CaptchaWebPage.cpp"
