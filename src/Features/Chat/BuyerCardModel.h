#pragma once

#include "Models/CardStatus.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <QCoroTask>

#include <optional>

// The buyer panel's card-key state: the buyer's key groups, the product,
// channel and creation time looked up for up to ten keys, and the newest
// key shown. Loads are numbered: only the newest load's groups are kept,
// and the spinner of a re-query stays until the last re-query has ended. A
// VPN refresh changes only the VPN fields of the keys it read.
class BuyerCardModel : public QObject
{
    Q_OBJECT

public:
    static constexpr int kLookups = 10;
    static constexpr int kVPNLimit = 6;

    explicit BuyerCardModel(QObject *parent = nullptr);

    void setBuyer(const QString &accountId, const QString &buyerId);
    const QString &accountId() const { return m_accountId; }
    const QString &buyerId() const { return m_buyerId; }

    const QList<OrderCardStatus> &orders() const { return m_orders; }
    // The cards of all groups, in group order.
    QList<CardStatusItem> allCards() const;
    bool refreshing() const { return m_refreshing > 0; }
    QString product(const QString &code) const { return m_products.value(code); }
    bool hasProduct(const QString &code) const { return m_products.contains(code); }
    QString channel(const QString &code) const { return m_channels.value(code); }
    const QHash<QString, QString> &created() const { return m_created; }

    // The newest card by creation time; without times the first; equal
    // times keep the earlier card.
    static std::optional<CardStatusItem> latestCard(const QList<CardStatusItem> &cards,
                                                    const QHash<QString, QString> &created);
    std::optional<CardStatusItem> latest() const { return latestCard(allCards(), m_created); }
    // "这位买家共 N 张卡密，点「管理」查看全部" from two keys on, else "".
    QString countHint() const;

    // The full load of a conversation (groups and times start empty).
    QCoro::Task<void> reset();
    QCoro::Task<void> load(bool refresh);
    // Reads the VPN state of the shown key and patches it in.
    QCoro::Task<void> refreshVPN();

Q_SIGNALS:
    void changed();

private:
    QString m_accountId;
    QString m_buyerId;
    QList<OrderCardStatus> m_orders;
    QHash<QString, QString> m_products;
    QHash<QString, QString> m_channels;
    QHash<QString, QString> m_created;
    int m_refreshing = 0;
    int m_load = 0;
};
