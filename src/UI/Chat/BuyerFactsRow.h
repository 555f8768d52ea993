#pragma once

#include "Features/Chat/BuyerFacts.h"

#include <QList>
#include <QWidget>

// The header's row of buyer facts: of the rows for levels 5, 4, 3, 2 and 1
// the first that fits the width it is given is drawn at its natural size
// (level 1 when none fits), so facts drop from the end (orders first, the
// device last) as the header narrows.
class BuyerFactsRow : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kSpacing = 14;
    static constexpr int kIconGap = 4;

    explicit BuyerFactsRow(QWidget *parent = nullptr);

    // The rows of every level, index 0 for level 1.
    void setRows(const QList<QList<BuyerFacts::Fact>> &rows);
    // The level drawn at the current width.
    int shownLevel() const;
    QList<BuyerFacts::Fact> shownFacts() const;
    // The natural width of a row.
    int naturalWidth(const QList<BuyerFacts::Fact> &facts) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<QList<BuyerFacts::Fact>> m_rows;
};
