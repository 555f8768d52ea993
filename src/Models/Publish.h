#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The records of the publishing service: materials, the publish log, batch
// progress, recommended categories, scheduled rules and their generation log.
// Each is built from one untyped JSON object and never fails.

// A listing template from which listings are published.
struct Material
{
    qint64 id = 0;
    QString title;
    QString description;
    double price = 0;
    double originalPrice = 0;
    qint64 quantity = 1; // at least 1
    QString condition = QStringLiteral("全新");
    QStringList images; // empty texts dropped
    QString categoryName;
    QStringList categoryPath;
    QString deliveryMethod = QStringLiteral("express");
    QString shippingMethod = QStringLiteral("free");
    double postage = 0;
    QString address;
    QString brand;
    QString remark;
    QJsonObject raw; // the whole object as received

    static Material fromJson(const QJsonObject &obj);

    // "specifications" of `raw` is an array with at least one element.
    bool hasSpecs() const;
    // The number of elements of the "videos" array of `raw`.
    qint64 videoCount() const;

    friend bool operator==(const Material &, const Material &) = default;
};

// A scheduled publish rule.
struct ScheduledRule
{
    // One publish window, by convention "HH:mm" clock times.
    struct TimeWindowText
    {
        QString start;
        QString end;
        friend bool operator==(const TimeWindowText &, const TimeWindowText &) = default;
    };

    qint64 id = 0;
    QString name;
    QStringList accountIds;
    QList<qint64> materialIds;
    qint64 intervalSeconds = 60; // at least 60
    qint64 materialIntervalSeconds = 0;
    qint64 publishLimit = 0;
    qint64 publishedCount = 0;
    bool enabled = true;
    bool randomAIImage = false;
    bool randomAICopy = false;
    bool randomMaterials = false;
    QString nextRunAt;
    QString lastRunAt;
    QString lastError;
    QString runStatus = QStringLiteral("idle");
    QList<TimeWindowText> timeWindows;
    qint64 dailyCount = 0;
    qint64 dailyDone = 0;

    static ScheduledRule fromJson(const QJsonObject &obj);

    // "排队中", "运行中", "上次成功", "上次失败", else "空闲".
    QString runStatusLabel() const;
    // "每 N 天", "每 N 小时", "每 N 秒" or "每 N 分钟".
    static QString formatInterval(qint64 seconds);

    // The list cache form: nineteen keys named like the fields; decoding is
    // strict (every key, exact types) and fails as a whole.
    QJsonObject toCacheJson() const;
    static std::optional<ScheduledRule> fromCacheJson(const QJsonObject &obj);
    static QByteArray encodeCache(const QList<ScheduledRule> &rules);
    static std::optional<QList<ScheduledRule>> decodeCache(const QByteArray &bytes);

    friend bool operator==(const ScheduledRule &, const ScheduledRule &) = default;
};

size_t qHash(const ScheduledRule::TimeWindowText &w, size_t seed = 0);

// One row of the publish log.
struct PublishLogItem
{
    qint64 id = 0;
    QString accountId;
    QString title;
    QString price;
    QString status;
    QString itemUrl;
    QString error;
    QString address;
    QString createdAt;

    static PublishLogItem fromJson(const QJsonObject &obj);
    friend bool operator==(const PublishLogItem &, const PublishLogItem &) = default;
};

// One account's share of a batch publish.
struct BatchAccountProgress
{
    QString accountId;
    qint64 total = 0;
    qint64 success = 0;
    qint64 failed = 0;
    qint64 publishing = 0;
    qint64 pending = 0;
    QString syncStatus;
    QString syncMessage;

    const QString &id() const { return accountId; }
    static BatchAccountProgress fromJson(const QJsonObject &obj);
    friend bool operator==(const BatchAccountProgress &, const BatchAccountProgress &) = default;
};

// The state of one batch publish.
struct BatchProgress
{
    qint64 total = 0;
    qint64 success = 0;
    qint64 failed = 0;
    qint64 publishing = 0;
    qint64 pending = 0;
    bool finished = false;
    QList<BatchAccountProgress> accounts;

    static BatchProgress fromJson(const QJsonObject &obj);
    friend bool operator==(const BatchProgress &, const BatchProgress &) = default;
};

// A marketplace category suggested for a title and description.
struct CategoryCandidate
{
    QString id; // "cat_id", or a generated unique id when that is empty
    QJsonObject fields; // the category values to write into a material or listing
    QStringList path;
    QString name;
    std::optional<double> score;

    static CategoryCandidate fromJson(const QJsonObject &obj);
    friend bool operator==(const CategoryCandidate &, const CategoryCandidate &) = default;
};

// One AI generation made for a scheduled rule.
struct GenerationLogItem
{
    qint64 id = 0;
    QString type;
    QString status;
    QString channel;
    QString model;
    QString error;
    QString summary;
    QString createdAt;

    static GenerationLogItem fromJson(const QJsonObject &obj);
    friend bool operator==(const GenerationLogItem &, const GenerationLogItem &) = default;
};
