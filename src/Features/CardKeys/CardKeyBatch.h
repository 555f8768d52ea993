#pragma once

#include "Core/ResultAlert.h"
#include "Models/CardKeyOptions.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <optional>

class CardKeyListModel;
class CardKeysViewModel;
struct CardKey;

// The batch actions on the chosen card keys of the list: the order the codes
// go out in, the chunks of 500 sent one after another, the select-all of
// every matching key and the summaries. The chosen codes are the list
// model's; the list is reloaded after every batch.
class CardKeyBatch : public QObject
{
    Q_OBJECT

public:
    // The four actions that ask first, in menu order.
    enum class Action { Freeze, Unfreeze, Permanent, Delete };

    struct ActionInfo
    {
        QString menuTitle;
        QString icon;
        QString action; // the text sent
        QString confirmTitle;
        QString message;
        bool destructive = false;
    };
    static ActionInfo info(Action action);
    static QList<Action> actions();

    static constexpr int kChunk = 500;
    static constexpr int kMaxReasons = 5;
    static constexpr int kMinHours = 1;
    static constexpr int kMaxHours = 720;
    static const QList<int> &renewPresets();
    // "续期 1 小时" … "续期 7 天".
    static QString renewTitle(int hours);

    // The chosen codes in sending order: those of the shown rows in row
    // order, then the others sorted; each code once, whatever rows repeat it.
    static QStringList ordered(const QList<CardKey> &rows, const QSet<QString> &selected);
    static QList<QStringList> chunks(const QStringList &codes, int size = kChunk);
    // A whole number as typed: an optional sign and digits, nothing else.
    static std::optional<int> parseWhole(const QString &text);
    // The custom renewal, or nothing when it is no whole number in 1…720.
    static std::optional<int> customHours(const QString &text);
    static QString summary(qint64 succeeded, qint64 failed, const QList<CardKeyBatchResult::Failure> &failures);
    // A batch that stopped part-way: what went through, what failed (the
    // chunk whose request failed counts as failed) and what was never sent.
    static QString interrupted(qint64 succeeded, qint64 failed, qint64 unsent, const QString &error);
    // A batch that stopped because a chunk's answer never came (time-out, no
    // connection): the system may or may not have done those keys.
    static QString interruptedUnknown(qint64 succeeded, qint64 failed, qint64 unknown, qint64 unsent,
                                      const QString &error);
    // Whether sending an action twice does no more than sending it once:
    // every action but "renew" sets a state; a renewal adds time again.
    static bool repeatsSafely(const QString &action);
    // The question before 重试 sends a renewal whose last answer never came.
    static inline const QString kRetryConfirmTitle = QStringLiteral("再次续期？");
    static inline const QString kRetryConfirmButton = QStringLiteral("再次续期");
    static QString retryConfirmMessage(int count, qint64 unknown);
    // "已选满上限"'s message, naming the number of codes the system gave.
    static QString capMessage(qsizetype cap);
    // The confirmation's button: "确定", for a delete "删除 N 张".
    static QString confirmButton(Action action, int count);
    // The confirmation's message, which names the number of keys it acts on.
    static QString confirmMessage(Action action, int count);

    CardKeyBatch(CardKeysViewModel *vm, CardKeyListModel *model, QObject *parent = nullptr);

    QStringList selectedOrdered() const;
    int selectedCount() const;
    bool isBusy() const { return m_busy; }
    // "取消全选" while every matching key is chosen, else "全选".
    QString selectAllTitle() const;
    const std::optional<ResultAlert> &alert() const { return m_alert; }
    void clearAlert();
    void setAlert(const ResultAlert &alert);

    // The select-all button, deciding by the title it showed.
    QCoro::Task<void> pressSelectAll(QString shownTitle);
    // Every code matching the search and status; with the VPN filter on,
    // the keys shown (the system cannot filter codes by VPN state).
    QCoro::Task<void> selectAllMatching();
    QCoro::Task<void> run(QString action, QJsonObject extra = {});
    QCoro::Task<void> run(Action action);
    QCoro::Task<void> renew(int hours);
    // "续期" of the custom-hours dialog: refuses what is not 1…720.
    QCoro::Task<void> renewCustom(QString text);
    // "保存" of the note dialog: the note trimmed, empty clears.
    QCoro::Task<void> setNote(QString draft);
    // The codes joined by line feeds for the clipboard and the toast's text.
    QString copyText() const;
    QString copyMessage() const;
    // A batch that stopped part-way or went through for no key can be run
    // again: "重试" sends the same action for the codes still chosen. While
    // the batch before still reloads the list, 重试 waits for it and then
    // runs. A renewal of which some keys' answer never came is sent again
    // only `confirmed`: unconfirmed, it asks (retryConfirmationNeeded) and
    // sends nothing.
    bool canRetry() const { return m_retry.has_value(); }
    bool retryNeedsConfirmation() const;
    // The codes of the last batch whose answer never came.
    qint64 retryUnknown() const { return m_retry ? m_retry->unknown : 0; }
    bool isRetryQueued() const { return m_retryQueued; }
    QCoro::Task<void> retry(bool confirmed = false);

Q_SIGNALS:
    void changed();
    void alertChanged();
    // 重试 of an action that must not go twice unasked: the screen asks
    // (kRetryConfirmTitle, retryConfirmMessage) and calls retry(true).
    void retryConfirmationNeeded();

private:
    void setBusy(bool busy);
    // Whether the rows shown are those of the VPN "online" filter.
    bool rowsVPNFiltered() const;

    QPointer<CardKeysViewModel> m_vm;
    QPointer<CardKeyListModel> m_model;
    struct Pending
    {
        QString action;
        QJsonObject extra;
        qint64 unknown = 0; // codes sent whose answer never came
    };

    bool m_busy = false;
    bool m_retryQueued = false;
    std::optional<ResultAlert> m_alert;
    std::optional<Pending> m_retry;
};
