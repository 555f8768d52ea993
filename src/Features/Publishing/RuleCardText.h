#pragma once

#include "Models/Account.h"
#include "Models/Publish.h"

#include <QColor>
#include <QList>
#include <QString>

// What a scheduled rule's card says: every text and colour of the card,
// worked out from the rule (and the publish accounts, for names). Numbers
// are plain decimals without grouping.
namespace RuleCardText {

struct TagText
{
    QString text;
    QColor color;
    friend bool operator==(const TagText &, const TagText &) = default;
};

// The name, or "未命名规则" when it is empty (blanks are shown as they are).
QString name(const ScheduledRule &rule);
// The colour of the run state: running orange, queued blue, success green,
// failed red, anything else gray (exact comparison).
QColor statusColor(const QString &runStatus);
// The mode tags (daily, or interval and per run), then 随机素材, AI 配图,
// AI 文案 for the switches that are on.
QList<TagText> tags(const ScheduledRule &rule);
// The first three accounts by name (remark, else id), joined with "、",
// then " 等 N 个" when there are more.
QString accounts(const ScheduledRule &rule, const QList<Account> &known);
// "N 个 · 今天已发 M 条" (daily) or "N 个 · 间隔 …" (interval).
QString materials(const ScheduledRule &rule);
// "09:00-12:00、14:00-22:00", or "全天不限".
QString windows(const ScheduledRule &rule);
// "N 条".
QString total(const ScheduledRule &rule);
// "已停用" for a disabled rule, "-" without a time, else the friendly time.
QString nextRun(const ScheduledRule &rule);
// "-" without a time, else the friendly time.
QString lastRun(const ScheduledRule &rule);
// "执行中…" while busy, else "立即执行".
QString runTitle(bool busy);

} // namespace RuleCardText
