#pragma once

#include <QString>
#include <QUrl>

#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

// Credentials (the session's bearer, the card-key system's key) go only to
// the address the operator named. A network session set up here follows a
// redirect only to the same scheme, host and port (so never from https to
// http); any other redirect ends the request with
// QNetworkReply::InsecureRedirectError, its 3xx reply and "Location" header
// kept, and the redirected request is never sent.
namespace RedirectGuard {

void apply(QNetworkAccessManager *session);

// The address a finished reply was refused a redirect to (its "Location"
// resolved against the request's address), or none when it failed otherwise.
std::optional<QUrl> refusedTarget(const QNetworkReply *reply);

// The refused address as shown to the operator: scheme, host, port and path,
// without user name, password, query or fragment.
QString shown(const QUrl &target);

} // namespace RedirectGuard
