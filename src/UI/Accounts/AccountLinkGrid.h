#pragma once

#include <QList>
#include <QWidget>

// Link cards in a grid of adaptive columns: as many columns of at least
// 300 px as the width holds, 14 px apart both ways, each card stretched to
// its column.
class AccountLinkGrid : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kMinColumn = 300;
    static constexpr int kSpacing = 14;

    explicit AccountLinkGrid(QWidget *parent = nullptr);

    void addCard(QWidget *card);
    QList<QWidget *> cards() const { return m_cards; }
    int columnsFor(int width) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void place();
    int rowHeight() const;

    QList<QWidget *> m_cards;
};
