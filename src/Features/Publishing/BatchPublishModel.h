#pragma once

#include "Models/Publish.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>

#include <QCoroTask>

#include <chrono>
#include <optional>

class PublishAccountsVM;

// Batch publishing: the ticked seller accounts, the chosen materials, the
// submit, and the following of the server's batch until it says finished.
//
// Following asks for the batch's status every `pollInterval` (3 s), at most
// `maxPasses` times (600). A failed status request changes nothing. Hiding the
// page stops it (stopPolling); showing it again while the batch is not
// finished follows it again (resumePolling). After the last pass the page
// says it no longer follows the batch and the start button works again. A
// new submit replaces the batch followed; an answer about the old one is
// dropped.
class BatchPublishModel : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kPollInterval{3000};
    static constexpr int kMaxPasses = 600;
    static inline const QString kNotFollowed =
        QStringLiteral("已停止跟踪此批次的进度，结果请到「发布记录」查看");

    explicit BatchPublishModel(QObject *parent = nullptr);

    PublishAccountsVM *accounts() const { return m_accounts; }

    // Selection.
    const QSet<QString> &selectedAccounts() const { return m_selectedAccounts; }
    void setSelectedAccounts(const QSet<QString> &ids);
    // "取消全选" when every listed account is ticked (also 0 of 0), else "全选".
    QString selectAllTitle() const;
    void toggleSelectAll();
    QString selectedCountText() const;
    const QList<Material> &materials() const { return m_materials; }
    void setMaterials(const QList<Material> &materials);
    // Removes every entry with that id.
    void removeMaterial(qint64 id);
    QSet<qint64> materialIds() const;

    // N = accounts × materials.
    qint64 pieceCount() const;
    QString startTitle() const;
    QString materialsHint() const;
    QString pickTitle() const;
    bool isStartDisabled() const;

    // The batch.
    bool isSubmitting() const { return m_submitting; }
    std::optional<QString> batchId() const { return m_batchId; }
    const BatchProgress &progress() const { return m_progress; }
    std::optional<QString> message() const { return m_message; }
    std::optional<QString> error() const { return m_error; }
    bool isPolling() const { return m_polling; }
    // The last pass went by without a finished answer.
    bool isUnfollowed() const { return m_unfollowed; }
    // The remark of a listed account when it has one, else the id.
    QString accountName(const QString &id) const;
    // "成功 a · 失败 b · 发布中 c · 等待 d".
    static QString accountLine(const BatchAccountProgress &p);
    // The sync message shown under an account: only for "failed".
    static QString syncNote(const BatchAccountProgress &p);

    QCoro::Task<void> submit();
    void startPolling(const QString &batchId);
    void stopPolling();
    // Follows the batch again when it is not finished and not followed.
    void resumePolling();

    void setPollInterval(std::chrono::milliseconds interval) { m_interval = interval; }
    void setMaxPasses(int passes) { m_maxPasses = passes; }
    int passes() const { return m_passes; }
    // The next pass is waiting for its turn.
    bool hasNextPass() const { return m_timer.isActive(); }

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<void> pass(quint64 generation, QString batchId);

    PublishAccountsVM *m_accounts;
    QSet<QString> m_selectedAccounts;
    QList<Material> m_materials;
    bool m_submitting = false;
    std::optional<QString> m_batchId;
    BatchProgress m_progress;
    std::optional<QString> m_message;
    std::optional<QString> m_error;
    bool m_polling = false;
    bool m_unfollowed = false;
    quint64 m_pollGeneration = 0;
    int m_passes = 0;
    int m_maxPasses = kMaxPasses;
    std::chrono::milliseconds m_interval = kPollInterval;
    QTimer m_timer;
};
