#pragma once

#include <QNetworkReply>
#include <QString>

// Our own Chinese texts for a failure of the connection itself (the request
// got no HTTP answer). Qt's description of the failure is kept beside it
// only as a detail: it may be English, and its wording changes between Qt
// versions.
namespace NetworkErrorText {

// "无法连接服务器", "连接被拒绝", "找不到服务器", …; never empty.
QString describe(QNetworkReply::NetworkError error);

} // namespace NetworkErrorText
