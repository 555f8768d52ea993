/*
 * Runs batch actions on the chosen card keys. selectedOrdered turns the list model's selection
 * into a stable code order, and chunks splits that order into requests of 500 codes. run sends the
 * chunks one at a time through CardKeyAPI::batch and adds up the results. The first failed request
 * stops the loop: the codes that finished chunks did leave the selection, and a Pending copy of
 * the action is kept so that retry can send it again. Every batch ends by reloading the view model
 * while m_busy is still set; a retry pressed during that time is queued and runs after the reload.
 */
#include "Features/CardKeys/CardKeyBatch.h"

#include "Core/APIError.h"
#include "Core/CardKeys/CardKeyAPI.h"
#include "Features/CardKeys/CardKeyListModel.h"
#include "Features/CardKeys/CardKeysViewModel.h"
#include "Models/CardKey.h"

#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

CardKeyBatch::ActionInfo CardKeyBatch::info(Action action)
{
    switch (action) {
    case Action::Freeze:
        return {u"冻结"_s, u"snowflake"_s, u"freeze"_s, u"冻结选中的卡密？"_s,
                u"冻结后未兑换也不能再兑换，已登录的会话会失效。"_s, true};
    case Action::Unfreeze:
        return {u"解冻"_s, u"snowflake.slash"_s, u"unfreeze"_s, u"解冻选中的卡密？"_s, u"解冻后恢复剩余时长。"_s, false};
    case Action::Permanent:
        return {u"设为永久有效"_s, u"infinity"_s, u"permanent"_s, u"把选中的卡密设为永久有效？"_s,
                u"只对已兑换且未冻结的卡密生效，有效期改成 2099 年底。"_s, false};
    case Action::Delete:
        return {u"删除"_s, u"trash"_s, u"delete"_s, u"删除选中的卡密？"_s, u"删除后无法恢复，已发出去的卡密将失效。"_s,
                true};
    }
    // Reached only for a value outside the enum, which gives an empty info.
    return {};
}

QList<CardKeyBatch::Action> CardKeyBatch::actions()
{
    return {Action::Freeze, Action::Unfreeze, Action::Permanent, Action::Delete};
}

const QList<int> &CardKeyBatch::renewPresets()
{
    static const QList<int> presets = {1, 6, 12, 24, 72, 168};
    return presets;
}

QString CardKeyBatch::renewTitle(int hours)
{
    // Above 23 hours the title shows whole days by integer division: 72 gives 3 天 and 168 gives 7
    // 天, while 12 stays 12 小时.
    return hours > 23 ? u"续期 "_s + QString::number(hours / 24) + u" 天"_s
                      : u"续期 "_s + QString::number(hours) + u" 小时"_s;
}

QStringList CardKeyBatch::ordered(const QList<CardKey> &rows, const QSet<QString> &selected)
{
    QStringList out;
    out.reserve(selected.size());
    QSet<QString> taken;
    taken.reserve(selected.size());
    // First pass: walk the rows and take each selected code the first time it appears; taken skips
    // rows that repeat a code.
    for (const CardKey &row : rows) {
        if (selected.contains(row.code) && !taken.contains(row.code)) {
            taken.insert(row.code);
            out.append(row.code);
        }
    }
    // Every selected code was on screen, so nothing needs sorting.
    if (taken.size() == selected.size())
        return out;
    QStringList rest;
    rest.reserve(selected.size() - taken.size());
    // Selected codes that are not among the rows, such as those from a select-all of every
    // matching key, come after the rest, sorted, so that QSet's unspecified order never reaches
    // the request. Rows [C, A] with the selection {A, B, C} give C, A, B.
    for (const QString &code : selected) {
        if (!taken.contains(code))
            rest.append(code);
    }
    std::sort(rest.begin(), rest.end());
    out.append(rest);
    return out;
}

QList<QStringList> CardKeyBatch::chunks(const QStringList &codes, int size)
{
    QList<QStringList> out;
    // The last chunk holds the remainder: 1201 codes with size 500 give 500, 500 and 201, and no
    // codes give no chunks. size must be positive for the loop to advance.
    for (qsizetype i = 0; i < codes.size(); i += size)
        out.append(codes.mid(i, size));
    return out;
}

std::optional<int> CardKeyBatch::parseWhole(const QString &text)
{
    // Empty text or a sign alone is refused, and every character after the sign must be an ASCII
    // digit, so spaces, decimal points and other digits fail before toLongLong runs.
    qsizetype i = 0;
    if (i < text.size() && (text.at(i) == u'+' || text.at(i) == u'-'))
        ++i;
    if (i == text.size())
        return std::nullopt;
    for (qsizetype j = i; j < text.size(); ++j) {
        if (text.at(j) < u'0' || text.at(j) > u'9')
            return std::nullopt;
    }
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok);
    // Values outside int, or too long for qlonglong (ok false), give none: "3000000000" fails the
    // int check.
    if (!ok || value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min())
        return std::nullopt;
    return int(value);
}

std::optional<int> CardKeyBatch::customHours(const QString &text)
{
    const std::optional<int> hours = parseWhole(text);
    // "+48" gives 48, "720" passes, and "0" or "721" give none.
    if (!hours || *hours < kMinHours || *hours > kMaxHours)
        return std::nullopt;
    return hours;
}

QString CardKeyBatch::summary(qint64 succeeded, qint64 failed, const QList<CardKeyBatchResult::Failure> &failures)
{
    QString text = u"成功 "_s + QString::number(succeeded) + u" 张"_s;
    if (failed >= 1)
        text += u"，失败 "_s + QString::number(failed) + u" 张"_s;
    if (!failures.isEmpty()) {
        QStringList lines;
        // At most kMaxReasons lines are listed; with 8 failures the tail "…等 8 张" names the full
        // count.
        for (qsizetype i = 0; i < failures.size() && i < kMaxReasons; ++i)
            lines.append(failures.at(i).code + u"："_s + failures.at(i).message);
        text += u"\n\n失败原因：\n"_s + lines.join(u'\n');
    }
    if (failures.size() > kMaxReasons)
        text += u"\n…等 "_s + QString::number(failures.size()) + u" 张"_s;
    return text;
}

QString CardKeyBatch::interrupted(qint64 succeeded, qint64 failed, qint64 unsent, const QString &error)
{
    return u"已成功 "_s + QString::number(succeeded) + u" 张，失败 "_s + QString::number(failed) + u" 张，未发送 "_s
        + QString::number(unsent) + u" 张。"_s + error;
}

QString CardKeyBatch::interruptedUnknown(qint64 succeeded, qint64 failed, qint64 unknown, qint64 unsent,
                                         const QString &error)
{
    return u"已成功 "_s + QString::number(succeeded) + u" 张，失败 "_s + QString::number(failed) + u" 张，结果未知 "_s
        + QString::number(unknown) + u" 张，未发送 "_s + QString::number(unsent) + u" 张。"_s + error;
}

bool CardKeyBatch::repeatsSafely(const QString &action)
{
    return action != u"renew"_s;
}

QString CardKeyBatch::retryConfirmMessage(int count, qint64 unknown)
{
    return u"将再次续期选中的 "_s + QString::number(count) + u" 张卡密。其中 "_s + QString::number(unknown)
        + u" 张上次没有收到卡密系统的答复，可能已经续期，再次发送会重复续期。"_s;
}

QString CardKeyBatch::capMessage(qsizetype cap)
{
    return u"匹配的卡密太多，一次最多选 "_s + QString::number(cap) + u" 张，其余请分批处理。"_s;
}

QString CardKeyBatch::confirmButton(Action action, int count)
{
    return action == Action::Delete ? u"删除 "_s + QString::number(count) + u" 张"_s : u"确定"_s;
}

QString CardKeyBatch::confirmMessage(Action action, int count)
{
    return u"将处理选中的 "_s + QString::number(count) + u" 张卡密。"_s + info(action).message;
}

CardKeyBatch::CardKeyBatch(CardKeysViewModel *vm, CardKeyListModel *model, QObject *parent)
    : QObject(parent)
    , m_vm(vm)
    , m_model(model)
{
    // Every change that can alter a count or a title (the selection, the view model, rows added,
    // removed or reset) re-emits changed, so the screen reads them again.
    connect(model, &CardKeyListModel::selectionChanged, this, &CardKeyBatch::changed);
    connect(vm, &CardKeysViewModel::changed, this, &CardKeyBatch::changed);
    connect(model, &QAbstractItemModel::modelReset, this, &CardKeyBatch::changed);
    connect(model, &QAbstractItemModel::rowsInserted, this, &CardKeyBatch::changed);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &CardKeyBatch::changed);
}

QStringList CardKeyBatch::selectedOrdered() const
{
    // Both are QPointers; once either object is deleted, the result is empty.
    return m_vm && m_model ? ordered(m_vm->items(), m_model->selected()) : QStringList();
}

int CardKeyBatch::selectedCount() const
{
    return m_model ? int(m_model->selected().size()) : 0;
}

QString CardKeyBatch::selectAllTitle() const
{
    if (!m_vm || !m_model)
        return u"全选"_s;
    const qint64 shown = m_vm->items().size();
    // total can be behind the rows shown, so the larger value is used: with 30 rows shown and a
    // total of 120, 120 keys must be chosen to count as everything.
    const qint64 all = std::max<qint64>(m_vm->total(), shown);
    if (shown > 0 && m_model->selected().size() >= all) {
        // With the VPN filter only the shown rows can be chosen: all of them
        // chosen is everything.
        return u"取消全选"_s;
    }
    if (shown > 0 && rowsVPNFiltered()) {
        bool every = true;
        for (const CardKey &row : m_vm->items()) {
            if (!m_model->isChecked(row.code)) {
                every = false;
                break;
            }
        }
        if (every)
            return u"取消全选"_s;
    }
    return u"全选"_s;
}

bool CardKeyBatch::rowsVPNFiltered() const
{
    // The filter of the rows on screen: while the reload after the VPN chip
    // runs, the rows still show the other one.
    return m_vm && m_vm->shownQuery().vpn == CardKeysViewModel::kVPNOnline;
}

void CardKeyBatch::clearAlert()
{
    if (!m_alert)
        return;
    m_alert.reset();
    Q_EMIT alertChanged();
}

void CardKeyBatch::setAlert(const ResultAlert &alert)
{
    m_alert = alert;
    Q_EMIT alertChanged();
}

void CardKeyBatch::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    Q_EMIT changed();
}

QCoro::Task<void> CardKeyBatch::pressSelectAll(QString shownTitle)
{
    if (!m_vm || !m_model)
        co_return;
    // The title the button showed decides: "取消全选" clears the whole selection.
    if (shownTitle == u"取消全选"_s) {
        m_model->clearSelected();
        co_return;
    }
    // Without the VPN filter, when fewer rows are loaded than match, the system is asked for every
    // code; otherwise the loaded rows are all there is.
    if (m_vm->items().size() < m_vm->total() && !rowsVPNFiltered()) {
        QCoro::Task<void> all = selectAllMatching();
        co_await std::move(all);
        co_return;
    }
    QSet<QString> codes;
    for (const CardKey &row : m_vm->items())
        codes.insert(row.code);
    m_model->setSelected(codes);
}

QCoro::Task<void> CardKeyBatch::selectAllMatching()
{
    if (!m_vm || !m_model)
        co_return;
    if (rowsVPNFiltered()) {
        // The system answers codes by search and status only: the keys
        // without a live connection would come too.
        QSet<QString> codes;
        for (const CardKey &row : m_vm->items())
            codes.insert(row.code);
        m_model->setSelected(codes);
        co_return;
    }
    QPointer<CardKeyBatch> self(this);
    try {
        // The filters of the rows shown, not a search text still being typed.
        const CardKeysViewModel::Query shown = m_vm->shownQuery();
        QCoro::Task<CardKeyAPI::AllCodes> request = CardKeyAPI::allCodes(shown.search, shown.status);
        const CardKeyAPI::AllCodes answer = co_await std::move(request);
        if (!self || !m_model)
            co_return;
        // The answer replaces the selection rather than adding to it.
        m_model->setSelected(QSet<QString>(answer.codes.begin(), answer.codes.end()));
        if (answer.truncated)
            setAlert(ResultAlert(u"已选满上限"_s, capMessage(answer.limit.value_or(answer.codes.size()))));
    } catch (const APIError &e) {
        // After deletion nothing is touched; the error goes to the alert only while the object
        // still exists.
        if (self)
            self->setAlert(ResultAlert(u"选择失败"_s, e.message, ResultAlert::Outcome::Failed));
    }
}

QCoro::Task<void> CardKeyBatch::run(Action action)
{
    // Sends the menu action's text with no extra fields.
    QCoro::Task<void> task = run(info(action).action, QJsonObject());
    co_await std::move(task);
}

QCoro::Task<void> CardKeyBatch::renew(int hours)
{
    QJsonObject extra{{u"hours"_s, hours}};
    QCoro::Task<void> task = run(u"renew"_s, extra);
    co_await std::move(task);
}

QCoro::Task<void> CardKeyBatch::renewCustom(QString text)
{
    const std::optional<int> hours = customHours(text);
    // Text outside 1…720 only raises an alert; nothing is sent.
    if (!hours) {
        setAlert(ResultAlert(u"数值无效"_s, u"请输入 1–720 之间的小时数"_s));
        co_return;
    }
    QCoro::Task<void> task = renew(*hours);
    co_await std::move(task);
}

QCoro::Task<void> CardKeyBatch::setNote(QString draft)
{
    // The note goes out trimmed, and an empty note is sent as well.
    QJsonObject extra{{u"note"_s, draft.trimmed()}};
    QCoro::Task<void> task = run(u"note"_s, extra);
    co_await std::move(task);
}

QString CardKeyBatch::copyText() const
{
    return selectedOrdered().join(u'\n');
}

QString CardKeyBatch::copyMessage() const
{
    return u"已复制 "_s + QString::number(selectedOrdered().size()) + u" 张卡密"_s;
}

bool CardKeyBatch::retryNeedsConfirmation() const
{
    // Confirmation is needed only when a renewal has keys whose answer never came; any other
    // action, or no unknown keys, is sent again directly.
    return m_retry && m_retry->unknown > 0 && !repeatsSafely(m_retry->action);
}

QCoro::Task<void> CardKeyBatch::retry(bool confirmed)
{
    if (!m_retry)
        co_return;
    // While a batch is busy the retry is only flagged. run() reads the flag after its reload and
    // calls retry() unconfirmed, which asks again when needed.
    if (m_busy) {
        // The batch before is still reloading the list: 重试 runs after it.
        if (!m_retryQueued) {
            m_retryQueued = true;
            Q_EMIT changed();
        }
        co_return;
    }
    if (retryNeedsConfirmation() && !confirmed) {
        Q_EMIT retryConfirmationNeeded();
        co_return;
    }
    const Pending again = *m_retry;
    // The stored action and extra are sent for the codes chosen now, not for the codes of the
    // earlier batch.
    QCoro::Task<void> task = run(again.action, again.extra);
    co_await std::move(task);
}

QCoro::Task<void> CardKeyBatch::run(QString action, QJsonObject extra)
{
    const QStringList codes = selectedOrdered();
    // With nothing chosen or a batch running, nothing happens and any retry offer stays.
    if (codes.isEmpty() || m_busy)
        co_return;
    // A new batch drops the retry offer of the one before.
    m_retry.reset();
    setBusy(true);
    QPointer<CardKeyBatch> self(this);
    qint64 succeeded = 0;
    qint64 failed = 0;
    QList<CardKeyBatchResult::Failure> failures;
    std::optional<QString> error;
    bool answerLost = false; // the failed request's answer never came
    // The codes a finished chunk did: a stopped batch keeps only the others
    // chosen, so that running it again sends no key twice.
    QSet<QString> done;
    qint64 sent = 0;
    qint64 lost = 0; // the codes of the chunk whose request failed
    const QList<QStringList> parts = chunks(codes);
    // Chunks go out one after another; each waits for its answer before the next is sent.
    for (const QStringList &part : parts) {
        try {
            QCoro::Task<CardKeyAPI::BatchResult> request = CardKeyAPI::batch(part, action, extra);
            const CardKeyAPI::BatchResult result = co_await std::move(request);
            if (!self)
                co_return;
            succeeded += result.succeeded;
            failed += result.failed;
            failures.append(result.failures);
            QSet<QString> refused;
            // Codes listed in the failures were refused; every other code of the chunk counts as
            // done.
            for (const CardKeyBatchResult::Failure &f : result.failures)
                refused.insert(f.code);
            for (const QString &code : part) {
                if (!refused.contains(code))
                    done.insert(code);
            }
            sent += part.size();
        } catch (const APIError &e) {
            error = e.message;
            // The whole chunk of the failed request counts as lost, whatever the system did with
            // it.
            lost = part.size();
            // Timed out or cut off: the system may have done these keys.
            answerLost = e.unreachable || e.timedOut;
        }
        if (!self)
            co_return;
        // The first failed request stops the batch, and the chunks after it stay unsent.
        if (error)
            break;
    }
    if (error) {
        // For 1200 codes in chunks of 500, 500 and 200, where the second request fails: sent 500,
        // lost 500, unsent 200.
        const qint64 unsent = codes.size() - sent - lost;
        // The done codes leave the selection, so a retry sends only the rest; refused codes and
        // the lost chunk stay chosen.
        if (m_model && !done.isEmpty()) {
            QSet<QString> rest = m_model->selected();
            for (const QString &code : std::as_const(done))
                rest.remove(code);
            m_model->setSelected(rest);
        }
        m_retry = Pending{action, extra, answerLost ? lost : 0}; // before the alert, which offers 重试
        // With the answer lost, the lost chunk is reported as unknown; otherwise it is added to
        // the failed count.
        const QString message = answerLost ? interruptedUnknown(succeeded, failed, lost, unsent, *error)
                                           : interrupted(succeeded, failed + lost, unsent, *error);
        setAlert(ResultAlert(u"批量操作中断"_s, message, ResultAlert::Outcome::Failed));
    } else if (succeeded == 0 && failed > 0) {
        // Nothing went through: a failure, and the choice stays for another go.
        m_retry = Pending{action, extra};
        setAlert(ResultAlert(u"批量操作失败"_s, summary(succeeded, failed, failures), ResultAlert::Outcome::Failed));
    } else {
        // A partial success also ends here: the alert shows a failure when any key failed, and the
        // whole selection is cleared, so no retry is offered.
        setAlert(ResultAlert(u"批量操作完成"_s, summary(succeeded, failed, failures),
                             failed == 0 ? ResultAlert::Outcome::Saved : ResultAlert::Outcome::Failed));
        if (m_model)
            m_model->clearSelected();
    }
    // The reload runs in every outcome while the batch is still busy, so a retry pressed during it
    // is queued rather than run alongside.
    if (m_vm) {
        QCoro::Task<void> reload = m_vm->reload();
        co_await std::move(reload);
    }
    if (!self)
        co_return;
    setBusy(false);
    // A queued retry runs now, unconfirmed; a renewal with unknown keys then emits
    // retryConfirmationNeeded and sends nothing.
    if (m_retryQueued) {
        m_retryQueued = false;
        Q_EMIT changed();
        QCoro::Task<void> again = retry();
        co_await std::move(again);
    }
}
