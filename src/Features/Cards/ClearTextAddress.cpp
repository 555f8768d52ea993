/*
 * Decides whether an address sends data over plain http to a public host. travelsInClear checks
 * the scheme and extracts the host; isLocalHost accepts localhost names, loopback, link-local,
 * unique-local and the three private IPv4 ranges.
 */
#include "Features/Cards/ClearTextAddress.h"

#include <QHostAddress>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

bool isLocalHost(const QString &host)
{
    // Lowercased so "LOCALHOST" matches; names under ".localhost" count too.
    const QString name = host.toLower();
    if (name == "localhost"_L1 || name.endsWith(".localhost"_L1))
        return true;
    QHostAddress address;
    if (!address.setAddress(name))
        return false; // a name: where it leads is not known here
    if (address.protocol() == QAbstractSocket::IPv6Protocol) {
        bool mapped = false;
        const quint32 v4 = address.toIPv4Address(&mapped);
        if (mapped)
            address = QHostAddress(v4);
    }
    if (address.isLoopback() || address.isLinkLocal() || address.isUniqueLocalUnicast())
        return true;
    static const std::pair<QHostAddress, int> privateNets[] = {
        {QHostAddress(u"10.0.0.0"_s), 8},
        {QHostAddress(u"172.16.0.0"_s), 12},
        {QHostAddress(u"192.168.0.0"_s), 16},
    };
    for (const auto &[net, bits] : privateNets) {
        if (address.isInSubnet(net, bits))
            return true;
    }
    return false;
}

} // namespace

namespace ClearTextAddress {

QString note()
{
    return u"该地址使用 http 明文传输，卡密等内容在网络上不加密，建议改用 https。"_s;
}

bool travelsInClear(const QString &address)
{
    const QString text = address.trimmed();
    if (!text.startsWith("http://"_L1, Qt::CaseInsensitive))
        return false;
    const QUrl url(text, QUrl::TolerantMode);
    const QString host = url.host();
    // An address with no host is not flagged.
    if (host.isEmpty())
        return false;
    return !isLocalHost(host);
}

} // namespace ClearTextAddress
