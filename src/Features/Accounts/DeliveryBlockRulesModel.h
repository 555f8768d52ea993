#pragma once

#include "Core/AccountSettingsPageModel.h"
#include "Models/BlockRule.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <QCoroTask>

// One account's delivery-block rules: the list the server defines, edited
// in memory (switch, reason, per-kind settings, excluded items, order
// closing) and written back whole. Rules are never added, removed or
// reordered here; they are addressed by their index in the server's order.
//
// Save stays disabled until a rule list has been loaded: before that the
// page holds no rules, and a save would replace the account's rules with an
// empty list.
class DeliveryBlockRulesModel : public AccountSettingsPageModel
{
    Q_OBJECT

public:
    static constexpr int kReasonLimit = 500;
    static constexpr qint64 kThresholdMax = 100;
    static constexpr qint64 kMinCountMax = 100;

    // The rule kinds with settings of their own.
    enum class Kind { CreditZero, HasOrder, HasOrderGlobal, Unconfirmed, Other };
    static Kind kind(const QString &code);

    // Characters as the user sees them (one emoji is one).
    static int visibleLength(const QString &text);

    DeliveryBlockRulesModel(QString accountId, QString accountName, QObject *parent = nullptr);

    QString accountName() const { return m_accountName; }
    // "账号：<name>　按优先级顺序执行规则，首条命中即拦截"
    QString notice() const;

    const QList<BlockRule> &rules() const { return m_rules; }
    const QList<SimpleItem> &items() const { return m_items; }
    // "暂无可用规则" shows once a load has ended with no rules.
    bool showsEmpty() const { return !isLoading() && m_rules.isEmpty(); }

    // Edits of rule `i`; an index out of range is ignored.
    void setEnabled(int i, bool on);
    void setReason(int i, const QString &reason);
    // Turning order closing off also turns "continue sending cards" off.
    void setAutoClose(int i, bool on);
    void setOnlyCard(int i, bool on);
    // Clamped to 0…100.
    void setThreshold(int i, qint64 value);
    // Clamped to 1…100.
    void setMinCount(int i, qint64 value);
    void setSameItemOnly(int i, bool on);
    void setExcluded(int i, const QStringList &ids);

    // The excluded-items button: "选择商品", or "已选 N 个，修改".
    static QString excludedButtonTitle(const BlockRule &rule);
    // The scope row's hint and whole-scope card text of a rule kind (empty
    // for kinds without a scope row).
    static QString scopeHint(const QString &code, bool sameItemOnly);
    static QString scopeAllTitle(const QString &code);

    // Loads the rules and, at the same time, the account's items (a failed
    // item load leaves the picker empty, silently). Never throws.
    QCoro::Task<void> load() override;
    // Refuses an enabled rule whose reason is over 500 characters, else
    // sends the whole list. Never throws; outcomes end in alert().
    QCoro::Task<void> save() override;

Q_SIGNALS:
    // Rule `i` changed (only that card needs to follow).
    void ruleChanged(int i);
    // The rule list was replaced (after a load).
    void rulesReset();

private:
    BlockRule *rule(int i);
    void touched(int i);

    QString m_accountName;
    QList<BlockRule> m_rules;
    QList<SimpleItem> m_items;
};
