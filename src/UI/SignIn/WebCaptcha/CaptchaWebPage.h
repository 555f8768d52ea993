#pragma once

#include <QUrl>
#include <QWebEnginePage>

#include <functional>

// The captcha's page: it loads the page text once, lets every later
// navigation through only when the application's rule allows it, and opens
// no new windows.
class CaptchaWebPage : public QWebEnginePage
{
    Q_OBJECT

public:
    // On the default profile, which keeps nothing on disk.
    explicit CaptchaWebPage(std::function<bool(const QUrl &, bool)> allow, QObject *parent = nullptr);

    // Loads the page text; its own load is the one navigation that does not
    // go through the rule.
    void load(const QString &html, const QUrl &baseUrl);

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage *createWindow(WebWindowType type) override;

private:
    std::function<bool(const QUrl &, bool)> m_allow;
    bool m_initialPending = false;
};
