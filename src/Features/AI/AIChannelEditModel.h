#pragma once

#include "Core/ResultAlert.h"
#include "Core/Services/AIServices.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

// The working copy of one AI channel in its editor, and what the editor
// does with it: provider presets, fetching model names, save, connection
// test and delete. The key is a secret: it lives only in this copy and in
// the request body of a save or a model fetch.
//
// A save or delete that succeeds awaits `onSaved` exactly once and then asks
// the page to close; it does so even when the page was closed meanwhile (the
// list still reloads), so its work runs on values, not on the model.
class AIChannelEditModel : public QObject
{
    Q_OBJECT

public:
    using OnSaved = std::function<QCoro::Task<void>()>;

    struct ImageSize
    {
        QString value;
        QString label;
    };
    static const QList<ImageSize> &imageSizes();

    AIChannelEditModel(API::AIChannel channel, OnSaved onSaved, QObject *parent = nullptr);

    const API::AIChannel &channel() const { return m_channel; }
    void setChannel(const API::AIChannel &channel);
    bool isNew() const { return m_channel.id == 0; }
    QString title() const { return isNew() ? QStringLiteral("新建通道") : QStringLiteral("编辑通道"); }

    // The preset of the channel's type, or the first preset when none matches.
    API::AIProviderPreset provider() const;

    bool isSaving() const { return m_saving; }
    bool isTesting() const { return m_testing; }
    bool isFetching() const { return m_fetching; }
    QStringList models() const { return m_models; }
    std::optional<ResultAlert> alert() const { return m_alert; }
    void clearAlert();

    // The record as it is sent: name and address without surrounding tabs and
    // spaces (line breaks stay); every other field as typed.
    static API::AIChannel trimmedForSave(const API::AIChannel &channel);
    // Save needs a name and an address (each not blank after trimming).
    static bool canSave(const API::AIChannel &channel);
    bool saveEnabled() const { return !m_saving && canSave(m_channel); }
    bool fetchEnabled() const { return !m_fetching && !m_channel.baseUrl.isEmpty(); }
    // "在线获取模型列表" or "重新获取（共 N 个）".
    QString fetchTitle() const;

    // Takes the preset's type, address and default model; empties the
    // fetched list. An unknown type changes nothing.
    void changeProvider(const QString &value);

    QCoro::Task<void> fetchModels();
    QCoro::Task<void> save();
    QCoro::Task<void> test();
    QCoro::Task<void> remove();

Q_SIGNALS:
    void changed();
    void alertRaised();
    // The work is done (saved or deleted): the page closes itself.
    void closeRequested();

private:
    void raise(const QString &title, const QString &message, ResultAlert::Outcome outcome);

    API::AIChannel m_channel;
    OnSaved m_onSaved;
    bool m_saving = false;
    bool m_testing = false;
    bool m_fetching = false;
    QStringList m_models;
    std::optional<ResultAlert> m_alert;
};
