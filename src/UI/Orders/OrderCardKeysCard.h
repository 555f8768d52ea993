#pragma once

#include "Models/CardStatus.h"
#include "UI/Orders/OrderPageCard.h"

#include <QDateTime>
#include <QList>

class QLabel;

// The card-key card of the order page: "卡密状态", "查询中…" with a spinner
// while the first answer is awaited, and one block per delivered code: the
// code (monospaced, selectable) with its state label in the state's colour,
// the time it was used or redeemed, and "到期：" with the time left in its
// colour. The time left is told against `now`, taken when the card is built.
class OrderCardKeysCard : public OrderPageCard
{
    Q_OBJECT

public:
    OrderCardKeysCard(const QList<CardStatusItem> &cards, bool loading, const QDateTime &now,
                      QWidget *parent = nullptr);

    bool showsLoading() const { return m_loading != nullptr; }
    // Per block: the code, the label, the time line and the expiry line, each
    // as shown ("" when the block has no such line).
    QList<QStringList> blockTexts() const;
    // The colour of each block's expiry text (invalid without one).
    QList<QColor> expiryColours() const;

protected:
    void changeEvent(QEvent *event) override;

private:
    void applyColours();

    QWidget *m_loading = nullptr;
    QList<QStringList> m_texts;
    QList<QColor> m_expiryColours;
    QList<QLabel *> m_secondary;
};
