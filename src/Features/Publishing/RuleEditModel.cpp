/*
 * Holds the scheduled-rule editor's state and rules without widgets. load() fills the public
 * fields once, from the given rule or from new-rule defaults; the setters edit those fields and
 * emit changed(). loadMaterials() pages through the material library into materialMap and, for an
 * existing rule, drops references that are shown to be gone. save() runs check(), sends body()
 * through API::saveRule, awaits the saved action and then emits closeRequested(). The coroutines
 * hold a QPointer to the model and stop if it is destroyed while they await.
 */
#include "Features/Publishing/RuleEditModel.h"

#include "Core/AccountNames.h"
#include "Core/APIError.h"
#include "Core/Services/PublishServices.h"
#include "Core/Services/ScheduledPublishServices.h"
#include "Models/Lenient.h"
#include "Models/Blanks.h"

#include <QJsonArray>
#include <QPointer>

#include <algorithm>
#include <cmath>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

qint64 ruleIntervalOf(const QString &value, qint64 unit)
{
    // A value that is not a strict integer counts as 0: "abc" with unit 3600 gives 0 seconds,
    // which check() refuses for a new rule.
    return Lenient::parseStrictInt(value).value_or(0) * unit;
}

} // namespace

RuleEditModel::RuleEditModel(std::optional<ScheduledRule> rule, QList<Account> accounts, SavedAction onSaved,
                             QObject *parent)
    : QObject(parent)
    , m_rule(std::move(rule))
    , m_accounts(std::move(accounts))
    , m_onSaved(std::move(onSaved))
{
}

void RuleEditModel::load()
{
    // Runs only once, so a second call cannot overwrite edits already made.
    if (m_loaded)
        return;
    m_loaded = true;
    if (!m_rule) {
        // A new rule starts with one 09:00-22:00 window and the field defaults.
        windows = {EditableWindow::make(u"09:00"_s, u"22:00"_s)};
        Q_EMIT changed();
        return;
    }
    const ScheduledRule &r = *m_rule;
    name = r.name;
    enabled = r.enabled;
    accountIds = r.accountIds;
    materialIds = r.materialIds;
    // This only shapes the displayed value; for an existing rule, body() sends the loaded seconds
    // unchanged.
    applyInterval(r.intervalSeconds);
    const qint64 m = r.materialIntervalSeconds;
    // The material interval is shown in hours when it is a whole number of hours, otherwise in
    // minutes by integer division. So 5400 shows 90 minutes, 7200 shows 2 hours, and anything up
    // to 60 shows 1 minute.
    if (m <= 60) {
        mIntervalUnit = 60;
        mIntervalValue = u"1"_s;
    } else {
        mIntervalUnit = m % 3600 == 0 ? 3600 : 60;
        mIntervalValue = QString::number(m / mIntervalUnit);
    }
    // Clamped to 1..100 for the form only; body() still sends the rule's own limit.
    limit = std::clamp<qint64>(r.publishLimit, 1, 100);
    aiImage = r.randomAIImage;
    aiCopy = r.randomAICopy;
    randomMaterials = r.randomMaterials;
    windows.clear();
    for (const ScheduledRule::TimeWindowText &t : r.timeWindows) {
        EditableWindow w;
        // A time that cannot be read falls back to the current time and is flagged, so check()
        // refuses to save until the user sets that time again.
        const std::optional<QDateTime> start = EditableWindow::readDate(t.start);
        const std::optional<QDateTime> end = EditableWindow::readDate(t.end);
        w.start = start.value_or(QDateTime::currentDateTime());
        w.end = end.value_or(QDateTime::currentDateTime());
        w.startUnreadable = !start;
        w.endUnreadable = !end;
        windows.append(w);
    }
    // A rule with a daily count below 1 starts the form at 10.
    dailyCount = r.dailyCount >= 1 ? r.dailyCount : 10;
    Q_EMIT changed();
}

void RuleEditModel::applyInterval(qint64 seconds)
{
    qint64 unit = 0;
    // Picks the largest of day, hour and minute that divides the seconds evenly: 7200 gives "2"
    // hours, and 90000 gives "25" hours. Seconds that are not a whole number of minutes, such as
    // 90, leave the unit and value as they were.
    if (seconds % 86400 == 0)
        unit = 86400;
    else if (seconds % 3600 == 0)
        unit = 3600;
    else if (seconds % 60 == 0)
        unit = 60;
    if (!unit)
        return;
    intervalUnit = unit;
    intervalValue = QString::number(seconds / unit);
}

qint64 RuleEditModel::intervalSeconds() const
{
    return ruleIntervalOf(intervalValue, intervalUnit);
}

qint64 RuleEditModel::mIntervalSeconds() const
{
    return ruleIntervalOf(mIntervalValue, mIntervalUnit);
}

int RuleEditModel::windowMinutes(int start, int end)
{
    // A start later than its end crosses midnight: 22:00 to 02:00 is 1440 - 1320 + 120 = 240
    // minutes. Equal start and end count as 1440.
    return start < end ? end - start : 1440 - start + end;
}

QString RuleEditModel::dailyHint() const
{
    double total = 0;
    if (windows.isEmpty()) {
        total = 1440;
    } else {
        for (const EditableWindow &w : windows)
            total += windowMinutes(EditableWindow::minuteOfDay(w.start), EditableWindow::minuteOfDay(w.end));
    }
    // Counts below 2 divide by 1. For one 09:00-22:00 window (780 minutes), 10 posts give 78
    // minutes, shown as "1.3 小时". 13 posts give 60, shown as "1 小时" once ".0" is dropped. 30 posts
    // give 26, shown as "26 分钟".
    const double spacing = total / double(dailyCount < 2 ? 1 : dailyCount);
    QString text;
    if (spacing >= 60) {
        text = QString::asprintf("%.1f 小时", spacing / 60);
        text.replace(u".0 "_s, u" "_s);
    } else {
        text = QString::number(qint64(std::llround(spacing))) + u" 分钟"_s;
    }
    return u"在下面的时段内均匀发布，约每 "_s + text + u" 一条。不设时段则全天均匀发布。"_s;
}

QString RuleEditModel::accountTitle(const Account &account)
{
    return AccountNames::of(account);
}

void RuleEditModel::setAccounts(QList<Account> accounts, const QString &failure)
{
    // Skips changed() when neither the list nor the failure text differs, so pushing the same
    // accounts again does not notify listeners.
    if (accounts == m_accounts && failure == m_accountsFailure)
        return;
    m_accounts = std::move(accounts);
    m_accountsFailure = failure;
    Q_EMIT changed();
}

QList<Account> RuleEditModel::visibleAccounts() const
{
    // The search is trimmed and case-insensitive, and matches a substring of either the id or the
    // display name.
    const QString q = Blanks::trimmed(accountSearch).toLower();
    if (q.isEmpty())
        return m_accounts;
    QList<Account> out;
    for (const Account &a : m_accounts) {
        if (a.id.toLower().contains(q) || accountTitle(a).toLower().contains(q))
            out.append(a);
    }
    return out;
}

QCoro::Task<void> RuleEditModel::loadMaterials()
{
    // The model may be destroyed while a page request is awaited, so every resume checks this
    // pointer first.
    QPointer<RuleEditModel> self(this);
    QList<Material> all;
    qint64 page = 1;
    bool complete = false;
    for (;;) {
        API::MaterialPage answer;
        try {
            QCoro::Task<API::MaterialPage> request = API::materials(page, QString(), kMaterialPageSize);
            answer = co_await std::move(request);
        } catch (const APIError &) {
            // A failed page abandons the whole load: nothing read so far is kept, and
            // materialsReady stays false.
            co_return;
        }
        if (!self)
            co_return;
        all.append(answer.items);
        // The load is complete only when the last page is reached. Stopping at kMaxMaterialPages
        // leaves it incomplete, so cleanUp() keeps materials it did not see.
        if (page >= answer.totalPages) {
            complete = true;
            break;
        }
        if (page == kMaxMaterialPages)
            break;
        ++page;
    }
    for (const Material &m : std::as_const(all))
        materialMap.insert(m.id, m);
    m_materialsReady = true;
    m_libraryComplete = complete;
    // cleanUp() only sets the note and emits nothing itself; the changed() below reports it.
    if (m_rule)
        cleanUp();
    Q_EMIT changed();
}

void RuleEditModel::cleanUp()
{
    // With no accounts known, nothing is removed, materials included.
    if (m_accounts.isEmpty())
        return;
    QList<qint64> missingMaterials;
    if (m_libraryComplete) {
        for (qint64 id : std::as_const(materialIds)) {
            if (!materialMap.contains(id))
                missingMaterials.append(id);
        }
    }
    QStringList missingAccounts;
    // A full page may leave out accounts that still exist.
    if (m_accounts.size() < kAccountPage) {
        for (const QString &id : std::as_const(accountIds)) {
            const bool known = std::any_of(m_accounts.cbegin(), m_accounts.cend(),
                                           [&id](const Account &a) { return a.id == id; });
            if (!known)
                missingAccounts.append(id);
        }
    }
    if (missingMaterials.isEmpty() && missingAccounts.isEmpty())
        return;
    // The missing ids are taken out of the selection. The note lists accounts before materials,
    // for example "账号 a、b；素材 7".
    materialIds.removeIf([&missingMaterials](qint64 id) { return missingMaterials.contains(id); });
    accountIds.removeIf([&missingAccounts](const QString &id) { return missingAccounts.contains(id); });
    QStringList parts;
    if (!missingAccounts.isEmpty())
        parts.append(u"账号 "_s + missingAccounts.join(u"、"_s));
    if (!missingMaterials.isEmpty()) {
        QStringList ids;
        for (qint64 id : std::as_const(missingMaterials))
            ids.append(QString::number(id));
        parts.append(u"素材 "_s + ids.join(u"、"_s));
    }
    m_removedNote = u"已从本次编辑移除不可用的引用："_s + parts.join(u"；"_s) + u"。请核对后保存。"_s;
}

std::optional<QString> RuleEditModel::check() const
{
    if (name.trimmed().isEmpty())
        return u"请填写规则名称"_s;
    if (accountIds.isEmpty())
        return u"请至少选择一个发布账号"_s;
    if (materialIds.isEmpty())
        return u"请至少选择一个商品素材"_s;
    // An existing rule keeps the intervals it has; only a new one is checked.
    if (!m_rule && intervalSeconds() < 60)
        return u"发布间隔不能少于 1 分钟"_s;
    if (!m_rule && mIntervalSeconds() < 60)
        return u"素材发布间隔不能少于 1 分钟"_s;
    // Every window is checked for unreadable times before any window is checked for equal ends, so
    // the unreadable message wins even when an earlier window has equal ends.
    for (const EditableWindow &w : windows) {
        if (w.unreadable())
            return u"有发布时段的时间无法识别，请重新设置标红的时间"_s;
    }
    for (const EditableWindow &w : windows) {
        // Start and end are compared by the text that is sent, not as date-times.
        if (EditableWindow::text(w.start) == EditableWindow::text(w.end))
            return u"发布时段的开始和结束时间不能相同"_s;
    }
    return std::nullopt;
}

QJsonObject RuleEditModel::body() const
{
    QJsonArray materials;
    for (qint64 id : materialIds)
        materials.append(id);
    QJsonArray times;
    for (const EditableWindow &w : windows)
        times.append(QJsonObject{{"start", EditableWindow::text(w.start)}, {"end", EditableWindow::text(w.end)}});
    QJsonObject out{
        {"name", name.trimmed()},
        {"account_ids", QJsonArray::fromStringList(accountIds)},
        {"material_ids", materials},
        {"interval_seconds", m_rule ? m_rule->intervalSeconds : intervalSeconds()},
        {"material_interval_seconds", m_rule ? m_rule->materialIntervalSeconds : mIntervalSeconds()},
        {"publish_limit", m_rule ? m_rule->publishLimit : limit},
        {"enabled", enabled},
        {"random_ai_image", aiImage},
        {"random_ai_copy", aiCopy},
        {"random_materials", randomMaterials},
        {"daily_count", dailyCount},
        {"time_windows", times},
    };
    // Only a new rule sends an explicit null next_run_at; an update leaves the key out.
    if (!m_rule)
        out.insert("next_run_at", QJsonValue::Null);
    return out;
}

QCoro::Task<void> RuleEditModel::save()
{
    if (const std::optional<QString> failure = check()) {
        m_error = failure;
        Q_EMIT changed();
        co_return;
    }
    // The payload is captured before awaiting, so edits made during the request are not sent.
    const QJsonObject payload = body();
    const std::optional<qint64> id = m_rule ? std::optional<qint64>(m_rule->id) : std::nullopt;
    m_saving = true;
    m_error.reset();
    Q_EMIT changed();
    QPointer<RuleEditModel> self(this);
    try {
        QCoro::Task<void> request = API::saveRule(id, payload);
        co_await std::move(request);
        if (!self)
            co_return;
        // The saved action is awaited inside the try, so an APIError it throws is shown like a
        // failed save and no close is requested.
        if (m_onSaved) {
            QCoro::Task<void> after = m_onSaved();
            co_await std::move(after);
            if (!self)
                co_return;
        }
        Q_EMIT closeRequested();
        // A receiver of closeRequested may already have destroyed the model, so self is checked
        // again.
        if (!self)
            co_return;
        m_saving = false;
        Q_EMIT changed();
    } catch (const APIError &e) {
        // On failure the server's message becomes the error and saving ends, while the form keeps
        // its edits.
        if (!self)
            co_return;
        m_error = e.message;
        m_saving = false;
        Q_EMIT changed();
    }
}

void RuleEditModel::setName(const QString &text)
{
    name = text;
    Q_EMIT changed();
}

void RuleEditModel::setEnabled(bool on)
{
    enabled = on;
    Q_EMIT changed();
}

void RuleEditModel::setDailyCount(qint64 count)
{
    dailyCount = count;
    Q_EMIT changed();
}

void RuleEditModel::setRandomMaterials(bool on)
{
    randomMaterials = on;
    Q_EMIT changed();
}

void RuleEditModel::setAIImage(bool on)
{
    aiImage = on;
    Q_EMIT changed();
}

void RuleEditModel::setAICopy(bool on)
{
    aiCopy = on;
    Q_EMIT changed();
}

void RuleEditModel::setAccountSearch(const QString &text)
{
    accountSearch = text;
    Q_EMIT changed();
}

void RuleEditModel::setAccountSelection(const QSet<QString> &ticked)
{
    QStringList next;
    // Ids that are still ticked keep their order, and new ones follow in sorted order: [b, a] with
    // {a, d, c} ticked becomes [a, c, d].
    for (const QString &id : std::as_const(accountIds)) {
        if (ticked.contains(id))
            next.append(id);
    }
    QStringList added;
    for (const QString &id : ticked) {
        if (!next.contains(id))
            added.append(id);
    }
    std::sort(added.begin(), added.end());
    accountIds = next + added;
    Q_EMIT changed();
}

void RuleEditModel::selectAllVisible()
{
    // Adds visible accounts that are not yet chosen, in list order; chosen accounts hidden by the
    // search stay chosen.
    for (const Account &a : visibleAccounts()) {
        if (!accountIds.contains(a.id))
            accountIds.append(a.id);
    }
    Q_EMIT changed();
}

void RuleEditModel::clearAccounts()
{
    accountIds.clear();
    Q_EMIT changed();
}

void RuleEditModel::addWindow()
{
    // At most kMaxWindows (8) windows are allowed; a new one spans 09:00-12:00.
    if (!canAddWindow())
        return;
    windows.append(EditableWindow::make(u"09:00"_s, u"12:00"_s));
    Q_EMIT changed();
}

void RuleEditModel::setDaytime()
{
    windows = {EditableWindow::make(u"09:00"_s, u"22:00"_s)};
    Q_EMIT changed();
}

void RuleEditModel::setTwoWindows()
{
    windows = {EditableWindow::make(u"09:00"_s, u"12:00"_s), EditableWindow::make(u"14:00"_s, u"22:00"_s)};
    Q_EMIT changed();
}

void RuleEditModel::clearWindows()
{
    windows.clear();
    Q_EMIT changed();
}

void RuleEditModel::removeWindow(const QUuid &id)
{
    windows.removeIf([&id](const EditableWindow &w) { return w.id == id; });
    Q_EMIT changed();
}

void RuleEditModel::setWindowStart(const QUuid &id, const QDateTime &time)
{
    for (EditableWindow &w : windows) {
        if (w.id == id) {
            // Setting a time clears its unreadable flag, which lets check() pass for this window
            // again.
            w.start = time;
            w.startUnreadable = false;
        }
    }
    Q_EMIT changed();
}

void RuleEditModel::setWindowEnd(const QUuid &id, const QDateTime &time)
{
    for (EditableWindow &w : windows) {
        if (w.id == id) {
            w.end = time;
            w.endUnreadable = false;
        }
    }
    Q_EMIT changed();
}

void RuleEditModel::moveMaterialUp(int index)
{
    // Index 0 and out-of-range indices are ignored.
    if (index < 1 || index >= materialIds.size())
        return;
    materialIds.swapItemsAt(index, index - 1);
    Q_EMIT changed();
}

void RuleEditModel::moveMaterialDown(int index)
{
    if (index < 0 || index + 1 >= materialIds.size())
        return;
    materialIds.swapItemsAt(index, index + 1);
    Q_EMIT changed();
}

void RuleEditModel::removeMaterial(qint64 id)
{
    // Drops every occurrence of the id, but its materialMap entry stays.
    materialIds.removeAll(id);
    Q_EMIT changed();
}

void RuleEditModel::clearMaterials()
{
    materialIds.clear();
    Q_EMIT changed();
}

void RuleEditModel::applyPicked(const QList<Material> &chosen)
{
    // Picked materials are added to materialMap. Ids already chosen that are still picked keep
    // their order, new picks follow in picker order, and ids no longer picked are dropped: [3, 1,
    // 2] with picks [2, 5, 3] becomes [3, 2, 5].
    QList<qint64> chosenIds;
    for (const Material &m : chosen) {
        materialMap.insert(m.id, m);
        chosenIds.append(m.id);
    }
    QList<qint64> next;
    for (qint64 id : std::as_const(materialIds)) {
        if (chosenIds.contains(id))
            next.append(id);
    }
    for (qint64 id : std::as_const(chosenIds)) {
        if (!next.contains(id))
            next.append(id);
    }
    materialIds = next;
    Q_EMIT changed();
}
