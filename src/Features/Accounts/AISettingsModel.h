#pragma once

#include "Core/AccountSettingsPageModel.h"
#include "Core/Services/AIServices.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>

#include <QCoroTask>

#include <optional>

// One seller account's AI reply settings ("AI 设置"): the switch, the daily
// window, the buyer-credit check, a shared channel or the account's own
// provider, address, key and model, the bargaining limits and the custom
// prompts. Loaded into a working copy and written back whole.
//
// The key is a secret: it stays in this copy and the save's body; it is never
// logged or kept elsewhere.
//
// An account that has its own connection (a key, or an address that is no
// provider's default) keeps it when it opens: only an account without one is
// shown with the default chat channel chosen. Choosing "使用账号原配置" after a
// channel brings back the account's own values as they were loaded.
class AISettingsModel : public AccountSettingsPageModel
{
    Q_OBJECT

public:
    struct Provider
    {
        QString value;
        QString label;
    };
    // The provider choices, in picker order.
    static const QList<Provider> &providers();
    // The label of a provider type, or the type itself.
    static QString providerLabel(const QString &type);
    // The hint under the provider picker; empty for a type without one.
    static QString providerHint(const QString &type);

    explicit AISettingsModel(QString accountId, QObject *parent = nullptr);

    const API::AISettings &settings() const { return m_st; }
    void setSettings(const API::AISettings &st);
    const QList<API::AIChannel> &channels() const { return m_channels; }
    bool limitTime() const { return m_limitTime; }
    void setLimitTime(bool on);
    QTime start() const { return m_start; }
    QTime end() const { return m_end; }
    void setStart(QTime t);
    void setEnd(QTime t);
    std::optional<bool> creditRuleEnabled() const { return m_creditRuleEnabled; }
    QStringList models() const { return m_models; }
    bool isLoadingModels() const { return m_loadingModels; }
    bool isTesting() const { return m_testing; }
    // "保存并测试连接" is offered only once a load succeeded and nothing runs.
    bool canTest() const { return isLoaded() && !isSaving() && !m_testing; }

    // The chosen channel, when the list holds it.
    std::optional<API::AIChannel> channel() const;
    bool usingChannel() const { return channel().has_value(); }
    // The model select's options: the current name first when not fetched, then the fetched names.
    QStringList modelOptions() const;

    // Rules, as pure functions.
    // What is missing before AI reply can be on, in order.
    static QStringList missingItems(const API::AISettings &st);
    // Whether an account has its own connection (a key, or a non-default address).
    static bool hasOwnConnection(const API::AISettings &st);
    struct Prepared
    {
        std::optional<QString> error;
        API::AISettings settings;
    };
    // The record as saved: prompts trimmed (must be empty or a JSON object),
    // the window's times written as "HH:mm" (both empty when off; equal ends refused).
    static Prepared prepareForSave(API::AISettings st, bool limitTime, QTime start, QTime end);
    // What is wrong with the custom prompts as typed, with the line and
    // column where the JSON goes wrong; none for an empty text or an object.
    static std::optional<QString> promptsProblem(const QString &text);
    // The hint under the credit-check switch.
    static QString creditHint(bool creditCheck, std::optional<bool> ruleEnabled);
    // "HH:mm" of a stored time, or the current time when it cannot be read.
    static QTime parseTime(const QString &text);

    // Turning AI reply on is refused (with an alert) while items are missing.
    void setEnabled(bool on);
    void selectChannel(qint64 id);
    void changeProvider(const QString &type);

    QCoro::Task<void> load() override;
    QCoro::Task<void> save() override;
    QCoro::Task<void> fetchModels();
    // "保存并测试连接": saves, then asks the server to test the saved settings.
    QCoro::Task<void> test();

private:
    void applyChannel(const API::AIChannel &c);
    void notify();

    API::AISettings m_st;
    // The account's own connection as loaded.
    API::AISettings m_loaded;
    QList<API::AIChannel> m_channels;
    bool m_limitTime = false;
    QTime m_start{9, 0};
    QTime m_end{18, 0};
    std::optional<bool> m_creditRuleEnabled;
    QStringList m_models;
    bool m_loadingModels = false;
    bool m_testing = false;
};
