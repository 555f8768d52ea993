/*
 * Holds the batch-publish form's state and follows a started batch on the server. The selected
 * account ids and the picked materials give pieceCount, their product, which drives the texts and
 * whether start is enabled. submit sends both lists; on success it stores the batch id and starts
 * polling. Each pass asks for the batch status, then either stops on a finished batch, gives up
 * after m_maxPasses passes, or starts the single-shot timer for m_interval. A generation counter
 * lets stopPolling, resumePolling and a new start make older passes drop their answers.
 */
#include "Features/Publishing/BatchPublishModel.h"

#include "Core/AccountNames.h"
#include "Core/APIError.h"
#include "Core/Services/PublishServices.h"
#include "Features/Publishing/PublishAccountsVM.h"

#include <QPointer>

using namespace Qt::StringLiterals;

BatchPublishModel::BatchPublishModel(QObject *parent)
    : QObject(parent)
    , m_accounts(new PublishAccountsVM(this))
{
    // Single-shot, so the next pass is scheduled only after the previous answer has arrived, and
    // passes never overlap.
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        // The timer may fire after polling has stopped; these checks drop such a tick.
        if (m_polling && m_batchId)
            pass(m_pollGeneration, *m_batchId);
    });
    connect(m_accounts, &PublishAccountsVM::accountsChanged, this, &BatchPublishModel::changed);
}

void BatchPublishModel::setSelectedAccounts(const QSet<QString> &ids)
{
    m_selectedAccounts = ids;
    Q_EMIT changed();
}

QString BatchPublishModel::selectAllTitle() const
{
    // Decided by comparing the size of the selection with the number of accounts.
    return m_selectedAccounts.size() == m_accounts->accounts().size() ? u"取消全选"_s : u"全选"_s;
}

void BatchPublishModel::toggleSelectAll()
{
    if (m_selectedAccounts.size() == m_accounts->accounts().size()) {
        m_selectedAccounts.clear();
    } else {
        m_selectedAccounts.clear();
        for (const Account &a : m_accounts->accounts())
            m_selectedAccounts.insert(a.id);
    }
    Q_EMIT changed();
}

QString BatchPublishModel::selectedCountText() const
{
    return u"已选 "_s + QString::number(m_selectedAccounts.size()) + u" 个"_s;
}

void BatchPublishModel::setMaterials(const QList<Material> &materials)
{
    m_materials = materials;
    Q_EMIT changed();
}

void BatchPublishModel::removeMaterial(qint64 id)
{
    m_materials.removeIf([id](const Material &m) { return m.id == id; });
    Q_EMIT changed();
}

QSet<qint64> BatchPublishModel::materialIds() const
{
    QSet<qint64> ids;
    for (const Material &m : m_materials)
        ids.insert(m.id);
    return ids;
}

qint64 BatchPublishModel::pieceCount() const
{
    // Each selected account publishes each material; for example, 3 accounts × 4 materials = 12.
    return qint64(m_selectedAccounts.size()) * qint64(m_materials.size());
}

QString BatchPublishModel::startTitle() const
{
    return u"开始批量发布（共 "_s + QString::number(pieceCount()) + u" 件）"_s;
}

QString BatchPublishModel::materialsHint() const
{
    return u"共 "_s + QString::number(pieceCount()) + u" 件 = "_s + QString::number(m_selectedAccounts.size())
           + u" 个账号 × "_s + QString::number(m_materials.size())
           + u" 条素材；任务在服务器后台执行，退出页面也不会中断"_s;
}

QString BatchPublishModel::pickTitle() const
{
    return m_materials.isEmpty() ? u"选择素材"_s : u"重新选择素材"_s;
}

bool BatchPublishModel::isStartDisabled() const
{
    if (pieceCount() == 0)
        return true;
    // A batch still followed keeps the button off; one given up on does not.
    return m_batchId && !m_progress.finished && !m_unfollowed;
}

QString BatchPublishModel::accountName(const QString &id) const
{
    return AccountNames::forId(id, m_accounts->accounts());
}

QString BatchPublishModel::accountLine(const BatchAccountProgress &p)
{
    return u"成功 "_s + QString::number(p.success) + u" · 失败 "_s + QString::number(p.failed) + u" · 发布中 "_s
           + QString::number(p.publishing) + u" · 等待 "_s + QString::number(p.pending);
}

QString BatchPublishModel::syncNote(const BatchAccountProgress &p)
{
    return p.syncStatus == u"failed"_s ? p.syncMessage : QString();
}

QCoro::Task<void> BatchPublishModel::submit()
{
    if (m_submitting)
        co_return;
    QPointer<BatchPublishModel> self(this);
    m_submitting = true;
    m_error.reset();
    Q_EMIT changed();
    // The order of the ids follows QSet iteration, which has no defined order.
    const QStringList accountIds(m_selectedAccounts.cbegin(), m_selectedAccounts.cend());
    QList<qint64> materialIds;
    for (const Material &m : std::as_const(m_materials))
        materialIds.append(m.id);
    std::optional<API::PublishBatchStart> started;
    QString failure;
    try {
        QCoro::Task<API::PublishBatchStart> request = API::publishBatch(accountIds, materialIds);
        started = co_await std::move(request);
    } catch (const APIError &e) {
        failure = e.message;
    }
    if (!self)
        co_return;
    if (started) {
        m_batchId = started->batchId;
        m_message = started->message;
        // Clears the counts of an earlier batch; only the total is known until the first pass
        // answers.
        m_progress = BatchProgress();
        m_progress.total = started->total;
        startPolling(started->batchId);
    } else {
        m_error = failure;
    }
    // Cleared only after the request ends, so a second submit is refused for its whole duration.
    m_submitting = false;
    Q_EMIT changed();
}

void BatchPublishModel::startPolling(const QString &batchId)
{
    m_timer.stop();
    // Bumping the generation makes any pass still waiting for an answer discard it.
    ++m_pollGeneration;
    m_passes = 0;
    m_polling = true;
    m_unfollowed = false;
    Q_EMIT changed();
    pass(m_pollGeneration, batchId);
}

void BatchPublishModel::stopPolling()
{
    m_timer.stop();
    // Bumped even when not polling, so a pass still in flight is dropped.
    ++m_pollGeneration;
    if (m_polling) {
        m_polling = false;
        Q_EMIT changed();
    }
}

void BatchPublishModel::resumePolling()
{
    // Restarts only an unfinished batch that is not already followed, and startPolling resets the
    // pass count to 0.
    if (m_batchId && !m_progress.finished && !m_polling)
        startPolling(*m_batchId);
}

QCoro::Task<void> BatchPublishModel::pass(quint64 generation, QString batchId)
{
    QPointer<BatchPublishModel> self(this);
    std::optional<BatchProgress> answer;
    try {
        QCoro::Task<BatchProgress> request = API::batchStatus(batchId);
        answer = co_await std::move(request);
    } catch (const APIError &) {
        // The last good counts stay; the next pass asks again.
    }
    // Checked after the await, since the model may have been destroyed in the meantime.
    if (!self || generation != m_pollGeneration || !m_polling)
        co_return; // stopped, or another batch is followed now
    // Failed passes count too, so a server that never answers still ends in giving up after
    // m_maxPasses.
    ++m_passes;
    if (answer) {
        m_progress = *answer;
        if (m_progress.finished) {
            m_polling = false;
            Q_EMIT changed();
            co_return;
        }
    }
    if (m_passes >= m_maxPasses) {
        m_polling = false;
        m_unfollowed = true;
        Q_EMIT changed();
        co_return;
    }
    Q_EMIT changed();
    // The next pass runs through the timer's timeout connection after m_interval.
    m_timer.start(m_interval);
}
