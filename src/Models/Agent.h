#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

// A marketplace item linked to an agent.
struct LinkedItem
{
    QString cookieId;
    QString itemId;
    QString title;
    QString image;
    QString accountRemark;

    // The account id, "|" and the item id.
    QString id() const { return cookieId + u'|' + itemId; }

    static LinkedItem fromJson(const QJsonObject &obj);
    // The link object of the save requests: five strings.
    QJsonObject toJson() const;

    friend bool operator==(const LinkedItem &, const LinkedItem &) = default;
};
size_t qHash(const LinkedItem &l, size_t seed = 0);

// A tool server (MCP server) the server offers to agents.
struct MCPServer
{
    qint64 id = 0;
    QString name;
    QString description;
    bool isActive = true;

    static MCPServer fromJson(const QJsonObject &obj);

    friend bool operator==(const MCPServer &, const MCPServer &) = default;
};
size_t qHash(const MCPServer &s, size_t seed = 0);

// The server's AI reply profile: prompts for four stages, switch, priority,
// daily window, risk rules, linked items and tool servers. A default-built
// value is the new-agent value.
struct Agent
{
    qint64 id = 0;
    QString name;
    QString description;
    QString content;
    QString preSale;
    QString afterSale;
    QString risk;
    QString activeStart; // "HH:mm" or empty
    QString activeEnd;
    bool skipRefund = true;
    bool skipPaid = false;
    bool keywordsEnabled = false;
    QStringList keywords;
    QString riskAction = QStringLiteral("skip_all"); // "skip_all" or "skip_ai"
    bool isActive = true;
    qint64 priority = 100;
    qint64 itemCount = 0;
    QList<LinkedItem> linked;
    QList<qint64> mcpIds;

    static Agent fromJson(const QJsonObject &obj);

    // The save body; with `prompts` also the four prompt texts.
    QJsonObject payload(bool prompts) const;

    friend bool operator==(const Agent &, const Agent &) = default;
};
size_t qHash(const Agent &a, size_t seed = 0);

// The text without leading and trailing tabs and Unicode space separators
// (U+0020, U+00A0, the ideographic space U+3000, ...); line breaks stay.
QString trimHorizontal(const QString &s);
