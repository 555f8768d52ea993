#pragma once

#include "Core/CardKeys/ChatCardTarget.h"
#include "Models/CardKeyOptions.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <functional>
#include <optional>

// The state of the generation sheet: the options of the card-key system, the
// typed values and their checks, the codes of the last generation and, with
// a chat target, the sending of the first code to the buyer. The model does
// not belong to the sheet: a generation (and the send after it) that is
// running when the sheet closes completes, then the model deletes itself.
class CardKeyGenerateModel : public QObject
{
    Q_OBJECT

public:
    enum class SendState { Idle, Sending, Sent, Failed };
    using OnSent = std::function<void(const QString &code)>;

    struct Preset
    {
        QString label;
        int hours;
    };
    static const QList<Preset> &durationPresets();
    static constexpr int kSystemDefault = -1;
    static constexpr int kCustom = -2;
    static constexpr int kMaxCount = 500;
    static constexpr int kMaxNote = 80;
    static constexpr int kMaxHours = 8760;
    static constexpr int kMaxRenewals = 1000;
    // The error of an issue whose answer holds no code to send (none, or an
    // empty first one).
    static inline const QString kNoCodeToSend = QStringLiteral("卡密系统没有返回可发送的卡密，未发给买家");

    // Minutes as text: "3 天", "2 小时" or "90 分钟".
    static QString hoursText(qint64 minutes);
    // The prefix upper-cased, only ASCII letters and digits, at most 8.
    static QString cleanPrefix(const QString &typed);
    // The checks of a generation, in order; the first failing one's message.
    struct Checked
    {
        int count = 1;
        QString prefix;
        std::optional<int> hours;
        std::optional<int> renewals;
    };
    std::optional<QString> check(Checked *out) const;

    explicit CardKeyGenerateModel(std::optional<ChatCardTarget> chat = std::nullopt, OnSent onSent = {},
                                  QObject *parent = nullptr);
    ~CardKeyGenerateModel() override;

    const std::optional<ChatCardTarget> &chat() const { return m_chat; }
    const CardKeyOptions &options() const { return m_options; }
    bool loadingOptions() const { return m_loadingOptions; }
    bool generating() const { return m_generating; }
    const std::optional<QString> &error() const { return m_error; }
    const QStringList &result() const { return m_result; }
    SendState sendState() const { return m_sendState; }
    const QString &sendError() const { return m_sendError; }

    // Typed values.
    QString productId;
    QString extraProductId;
    QString channelId;
    int durationChoice = kSystemDefault;
    QString customHours;
    QString freeRenewals;
    QString count = QStringLiteral("1");
    QString note;
    QString prefix;

    void setProductId(const QString &id);
    std::optional<CardKeyProduct> selectedProduct() const;
    QList<CardKeyProduct> extraCandidates() const;

    QString title() const;
    QString saveTitle() const;
    QString cancelTitle() const;
    bool canSave() const { return !productId.isEmpty(); }
    bool showsSave() const { return m_result.isEmpty() && !m_loadingOptions; }
    // "已发给「name」", "正在发给买家…" or "发送失败：…".
    QString sendText() const;

    QCoro::Task<void> loadOptions();
    QCoro::Task<void> generate();
    QCoro::Task<void> sendToBuyer(QString code);
    // "复制全部": the codes joined by line feeds and the toast's text.
    QString copyText() const { return m_result.join(QLatin1Char('\n')); }
    QString copyMessage() const;

    // The sheet is gone: delete now, or once the running work has ended.
    void release();

Q_SIGNALS:
    void changed();

private:
    void finishWork();

    std::optional<ChatCardTarget> m_chat;
    OnSent m_onSent;
    CardKeyOptions m_options;
    bool m_loadingOptions = true;
    bool m_generating = false;
    std::optional<QString> m_error;
    QStringList m_result;
    SendState m_sendState = SendState::Idle;
    QString m_sendError;
    int m_running = 0;
    bool m_released = false;
};
