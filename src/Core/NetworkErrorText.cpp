/*
 * Maps a Qt network error code to one fixed Chinese text. Related codes share a text, and a
 * default covers all others, so a text always comes back.
 */
#include "Core/NetworkErrorText.h"

using namespace Qt::StringLiterals;

QString NetworkErrorText::describe(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
        return u"连接被拒绝"_s;
    case QNetworkReply::RemoteHostClosedError:
        return u"服务器断开了连接"_s;
    case QNetworkReply::HostNotFoundError:
        return u"找不到服务器"_s;
    case QNetworkReply::TimeoutError:
        return u"连接超时"_s;
    // A cancelled operation is given the timeout text.
    case QNetworkReply::OperationCanceledError:
        return u"请求超时"_s;
    case QNetworkReply::SslHandshakeFailedError:
        return u"安全连接失败"_s;
    // Transient network and session failures share one text.
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::BackgroundRequestNotAllowedError:
        return u"网络暂时不可用"_s;
    case QNetworkReply::TooManyRedirectsError:
        return u"重定向次数过多"_s;
    case QNetworkReply::InsecureRedirectError:
        return u"服务器重定向到了不安全的地址"_s;
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
    case QNetworkReply::UnknownProxyError:
        return u"无法连接代理服务器"_s;
    case QNetworkReply::ProtocolUnknownError:
        return u"不支持的地址协议"_s;
    case QNetworkReply::ProtocolInvalidOperationError:
    case QNetworkReply::ProtocolFailure:
        return u"服务器的回应无法识别"_s;
    // Every code not named above, the unknown ones included, gets the generic text.
    default:
        return u"无法连接服务器"_s;
    }
}
