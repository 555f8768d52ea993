#pragma once

#include "Models/Account.h"
#include "Models/Agent.h"
#include "Models/BlockRule.h"

#include <QList>
#include <QString>
#include <QStringList>

// The list edits and texts of the agent form and its pickers, as pure
// functions: what a press or a typed text does to the agent's lists.
namespace AgentEdits {

// The risk keywords of the typed text: split at ",", "，" and line feeds,
// each piece without surrounding tabs and spaces, empty pieces dropped;
// order and duplicates kept ("、" does not split).
QStringList splitKeywords(const QString &text);
// The keywords as the form shows them: one per line.
QString keywordsText(const QStringList &keywords);
// A name of only tabs and spaces (the ideographic space included).
bool isBlankName(const QString &name);

// Whether a link of this account names this item.
bool isLinked(const QList<LinkedItem> &links, const QString &accountId, const QString &itemId);
// A press on an item of the item picker: removes every link of this account
// and item, or, when there is none, appends a new link at the end.
QList<LinkedItem> toggleLink(QList<LinkedItem> links, const Account &account, const SimpleItem &item);
// A press on a tool server: removes every occurrence of its id, or appends it.
QList<qint64> toggleTool(QList<qint64> ids, qint64 id);
// The items whose id or title contains the trimmed keyword, ignoring case;
// all items for a blank keyword.
QList<SimpleItem> filterItems(const QList<SimpleItem> &items, const QString &keyword);

// "未关联，点击选择" or "已关联 N 个商品".
QString linkedTitle(qsizetype count);
// "未绑定，点击选择" or "已绑定 N 个工具".
QString toolsTitle(qsizetype count);
// The hint under "命中后".
QString riskActionHint(const QString &action);
// The info line of an agent row: "优先级 N", "关联商品 N" and the window (when both ends are set).
QStringList rowInfo(const Agent &agent);

} // namespace AgentEdits
