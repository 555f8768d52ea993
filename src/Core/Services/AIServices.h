#pragma once

#include "Core/APIClient.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <optional>

// AI provider channels and the AI reply settings of one seller account.
// The API keys these records carry are secrets: they go only to the server
// in a request body and are never logged or put in a cache.
namespace API {

// Provider type -> default base URL ("openai_compatible" is the fallback type).
const QMap<QString, QString> &aiProviderDefaultURLs();
inline const QString kDefaultAIProvider = QStringLiteral("openai_compatible");

// One provider the client offers: its type, label, one-line hint, default
// address and default chat model.
struct AIProviderPreset
{
    QString value;
    QString label;
    QString hint;
    QString baseUrl;
    QString model;
};
// The four providers, in the order the pickers list them.
const QList<AIProviderPreset> &aiProviderPresets();

// One AI channel. `id` 0 marks a channel the server has not stored yet.
struct AIChannel
{
    qint64 id = 0;
    QString name;
    QString providerType = kDefaultAIProvider;
    QString baseUrl;
    QString apiKey;
    QString defaultModel;
    bool isDefaultChat = false;
    QString visionModel;
    QString imageModel;
    QString imageSize = QStringLiteral("1024x1024");
    bool enabled = true;
    bool isDefaultMaterial = false;
    qint64 accountCount = 0;

    static AIChannel fromJson(const QJsonObject &obj);
    // The save body: every field but `id` and `accountCount`.
    QJsonObject payload() const;

    friend bool operator==(const AIChannel &, const AIChannel &) = default;
};

// The AI reply settings of one seller account.
struct AISettings
{
    bool enabled = false;
    bool bargainEnabled = true;
    std::optional<qint64> channelId;
    QString providerType = kDefaultAIProvider;
    QString baseUrl;
    QString apiKey;
    QString modelName = QStringLiteral("qwen-plus");
    qint64 maxDiscountPercent = 10;
    qint64 maxDiscountAmount = 100;
    qint64 maxBargainRounds = 3;
    QString customPrompts;
    QString timeStart;   // "HH:mm" or empty
    QString timeEnd;
    bool creditCheck = false;

    static AISettings fromJson(const QJsonObject &obj);
    QJsonObject payload() const;

    friend bool operator==(const AISettings &, const AISettings &) = default;
};

// "HH:mm" of a stored time text: "9:5" -> "09:05", "08:30:00" -> "08:30";
// a text with fewer than two pieces comes back unchanged.
QString aiTimeText(const QJsonValue &value);

// The channels in server order. A refusal is an error, so an editor never
// starts from an empty list that was not the server's.
QCoro::Task<QList<AIChannel>> aiChannels(CancelToken cancel = {});
// Creates (id 0) or updates a channel; returns the server's text or "已保存".
QCoro::Task<QString> saveAIChannel(AIChannel channel, CancelToken cancel = {});
// The model ids a provider offers for these connection details.
QCoro::Task<QStringList> aiModels(QString provider, QString baseUrl, QString apiKey, CancelToken cancel = {});
QCoro::Task<QString> testAIChannel(qint64 id, CancelToken cancel = {});
// A 2xx reply with an empty body is success.
QCoro::Task<void> deleteAIChannel(qint64 id, CancelToken cancel = {});
// The settings of an account; a refusal is an error, never a set of defaults.
QCoro::Task<AISettings> aiSettings(QString accountId, CancelToken cancel = {});
QCoro::Task<QString> saveAISettings(QString accountId, AISettings settings, CancelToken cancel = {});
QCoro::Task<QString> testAIConnection(QString accountId, CancelToken cancel = {});

} // namespace API
