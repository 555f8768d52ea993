#pragma once

#include "Models/CardKey.h"
#include "Models/CardStatus.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <QCoroTask>

#include <optional>

// The state of an order's "卡密管理" tab: every card key one buyer holds,
// grouped by order (the current order's group first, then the keys issued
// by hand), the selected key and its detail. Loads are numbered: an older
// answer never replaces a newer one, and a detail answer for a key that is
// no longer selected is dropped. A failed server query is told apart from a
// buyer without keys ("查询失败" with 重试).
class OrderCardKeysTabModel : public QObject
{
    Q_OBJECT

public:
    OrderCardKeysTabModel(QString accountId, QString buyerId, QString currentOrderNo,
                          std::optional<QString> initialCode, QObject *parent = nullptr);

    const QList<OrderCardStatus> &groups() const { return m_groups; }
    // The current order's groups first, then the others, each in answer order.
    QList<OrderCardStatus> ordered() const;
    int total() const;
    bool loading() const { return m_loading; }
    bool configured() const { return m_configured; }
    bool failed() const { return m_failed; }
    const std::optional<QString> &selectedCode() const { return m_selected; }
    const std::optional<CardKey> &card() const { return m_card; }
    bool cardLoading() const { return m_cardLoading; }
    const std::optional<QString> &cardError() const { return m_cardError; }
    // Whether this machine is connected to the card-key system: without it no
    // key's detail can be read, and the detail side leads to the settings.
    static bool systemConfigured();
    // The card-key system does not hold this code (no read failure: the key
    // is unknown there).
    bool isUnknown(const QString &code) const { return m_unknown.contains(code); }
    // The item as the list shows it: a code the system does not hold reads
    // as unknown, whatever the server last said of it.
    CardStatusItem shownItem(const CardStatusItem &item) const;
    const QString &currentOrderNo() const { return m_currentOrderNo; }

    // "本订单", "手动发卡" or "订单 …" and the last six characters.
    static QString heading(const QString &orderNo, const QString &currentOrderNo);
    QString heading(const OrderCardStatus &group) const { return heading(group.orderNo, m_currentOrderNo); }
    // The text over the list: "" (none), "这位买家还没有卡密", "卡密系统未配置"
    // or "查询失败".
    QString overlayText() const;

    QCoro::Task<void> loadList(bool refresh);
    void select(const std::optional<QString> &code);
    // A key was deleted: the detail goes, the groups are read afresh.
    void keyRemoved();
    // The card-key settings may have changed: the selected key is read again.
    void configurationChanged();

Q_SIGNALS:
    void changed();

private:
    void choose();
    QCoro::Task<void> loadCard(QString code);
    bool holds(const QString &code) const;

    QString m_accountId;
    QString m_buyerId;
    QString m_currentOrderNo;
    std::optional<QString> m_initialCode;

    QList<OrderCardStatus> m_groups;
    bool m_loading = true;
    bool m_configured = true;
    bool m_failed = false;
    std::optional<QString> m_selected;
    std::optional<CardKey> m_card;
    bool m_cardLoading = false;
    std::optional<QString> m_cardError;
    QSet<QString> m_unknown;
    int m_listLoad = 0;
    int m_cardLoad = 0;
};
