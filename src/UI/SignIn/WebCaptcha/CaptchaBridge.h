#pragma once

#include <QJsonValue>
#include <QObject>

#include <functional>

// The one object the captcha page can reach through the web channel. It has
// one method, `post`; every value passes to the handler as it arrived, and
// the handler decides what it means.
class CaptchaBridge : public QObject
{
    Q_OBJECT

public:
    explicit CaptchaBridge(std::function<void(const QJsonValue &)> handler, QObject *parent = nullptr);

    Q_INVOKABLE void post(const QJsonValue &body);

private:
    std::function<void(const QJsonValue &)> m_handler;
};
