#pragma once

#include <QString>

// The request paths of the pieces below the endpoint functions: the HTTP
// client's own token refresh and logout, the chat socket and the server's
// thumbnail address. Every other path is written inside its endpoint
// function in this folder.
namespace API::Paths {

inline const QString kAuthRefresh = QStringLiteral("/api/v1/auth/refresh");
inline const QString kAuthLogout = QStringLiteral("/api/v1/auth/logout");
// Followed by the account id as one path segment.
inline const QString kChatSocket = QStringLiteral("/api/v1/chat-new/ws/");
// Followed by the picture's path under the upload area (then "&w=" and a width).
inline const QString kThumb = QStringLiteral("/api/v1/thumb?path=");

} // namespace API::Paths
