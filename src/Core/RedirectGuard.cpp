/*
 * Sets a same-origin redirect policy on a network session and, for a reply that policy refused,
 * gives the refused address and its display form.
 */
#include "Core/RedirectGuard.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace RedirectGuard {

void apply(QNetworkAccessManager *session)
{
    if (session)
        session->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
}

std::optional<QUrl> refusedTarget(const QNetworkReply *reply)
{
    if (!reply || reply->error() != QNetworkReply::InsecureRedirectError)
        return std::nullopt;
    const QByteArray location = reply->rawHeader("Location");
    // A refused redirect without "Location" gives an empty address, which shown turns into its
    // fallback text.
    if (location.isEmpty())
        return QUrl();
    // A relative "Location" is resolved against the reply's address.
    return reply->url().resolved(QUrl::fromEncoded(location));
}

QString shown(const QUrl &target)
{
    if (!target.isValid() || target.isEmpty())
        return QStringLiteral("另一个地址");
    return target.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment);
}

} // namespace RedirectGuard
