/*
 * Builds every text and colour a scheduled rule's card shows from the rule's fields. Account names
 * are resolved through AccountNames against the known accounts, and times are formatted by
 * PJ::dateText. Each function is a plain mapping with no shared state.
 */
#include "Features/Publishing/RuleCardText.h"

#include "Core/AccountNames.h"
#include "Models/Lenient.h"
#include "Models/NamedColor.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace RuleCardText {

QString name(const ScheduledRule &rule)
{
    return rule.name.isEmpty() ? u"未命名规则"_s : rule.name;
}

QColor statusColor(const QString &runStatus)
{
    if (runStatus == u"running")
        return NamedColor::orange();
    if (runStatus == u"queued")
        return NamedColor::blue();
    if (runStatus == u"success")
        return NamedColor::green();
    if (runStatus == u"failed")
        return NamedColor::red();
    return NamedColor::gray();
}

QList<TagText> tags(const ScheduledRule &rule)
{
    QList<TagText> out;
    // A daily count of 1 or more means daily mode and gives one tag. Otherwise there are two tags,
    // interval first and then the per-run limit: publishLimit 2 gives "每轮 2 条".
    if (rule.dailyCount >= 1) {
        out.append({u"每天 %1 条"_s.arg(rule.dailyCount), NamedColor::blue()});
    } else {
        out.append({ScheduledRule::formatInterval(rule.intervalSeconds), NamedColor::blue()});
        out.append({u"每轮 %1 条"_s.arg(rule.publishLimit), NamedColor::indigo()});
    }
    if (rule.randomMaterials)
        out.append({u"随机素材"_s, NamedColor::teal()});
    if (rule.randomAIImage)
        out.append({u"AI 配图"_s, NamedColor::orange()});
    if (rule.randomAICopy)
        out.append({u"AI 文案"_s, NamedColor::pink()});
    return out;
}

QString accounts(const ScheduledRule &rule, const QList<Account> &known)
{
    QStringList names;
    // Only the first three ids are named. With five ids the result is "a、b、c 等 5 个", where the
    // count is all ids, not just the rest.
    for (const QString &id : rule.accountIds.mid(0, 3)) {
        names.append(AccountNames::forId(id, known));
    }
    QString out = names.join(u"、"_s);
    if (rule.accountIds.size() > 3)
        out += u" 等 %1 个"_s.arg(rule.accountIds.size());
    return out;
}

QString materials(const ScheduledRule &rule)
{
    const QString count = QString::number(rule.materialIds.size());
    if (rule.dailyCount >= 1)
        return count + u" 个 · 今天已发 "_s + QString::number(rule.dailyDone) + u" 条"_s;
    QString interval = ScheduledRule::formatInterval(rule.materialIntervalSeconds);
    // Any "每 " is removed from the interval text so that it reads naturally after "间隔".
    interval.remove(u"每 "_s);
    return count + u" 个 · 间隔 "_s + interval;
}

QString windows(const ScheduledRule &rule)
{
    if (rule.timeWindows.isEmpty())
        return u"全天不限"_s;
    QStringList parts;
    // Window times are joined exactly as stored, without parsing.
    for (const ScheduledRule::TimeWindowText &w : rule.timeWindows)
        parts.append(w.start + u'-' + w.end);
    return parts.join(u"、"_s);
}

QString total(const ScheduledRule &rule)
{
    return QString::number(rule.publishedCount) + u" 条"_s;
}

QString nextRun(const ScheduledRule &rule)
{
    // A disabled rule shows 已停用 even when it has a next run time.
    if (!rule.enabled)
        return u"已停用"_s;
    return rule.nextRunAt.isEmpty() ? u"-"_s : PJ::dateText(rule.nextRunAt);
}

QString lastRun(const ScheduledRule &rule)
{
    return rule.lastRunAt.isEmpty() ? u"-"_s : PJ::dateText(rule.lastRunAt);
}

QString runTitle(bool busy)
{
    return busy ? u"执行中…"_s : u"立即执行"_s;
}

} // namespace RuleCardText
