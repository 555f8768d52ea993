#pragma once

#include <QAbstractButton>
#include <QList>
#include <QString>
#include <QWidget>

class HScrollView;

// One status chip of the order list: the label (12 px) on a capsule, filled
// with the accent and white text while it is the chosen status, else on a
// faint primary tint.
class OrderStatusChip : public QAbstractButton
{
    Q_OBJECT

public:
    OrderStatusChip(const QString &label, const QString &status, QWidget *parent = nullptr);

    QString status() const { return m_status; }
    bool isChosen() const { return m_chosen; }
    void setChosen(bool chosen);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_status;
    bool m_chosen = false;
};

// The status filter of the order list: one chip per status tab ("全部",
// "待付款", … "已关闭"), 6 apart, in a strip that scrolls sideways. Clicking
// a chip, also the chosen one, reports its status.
class OrderStatusChips : public QWidget
{
    Q_OBJECT

public:
    explicit OrderStatusChips(QWidget *parent = nullptr);

    QString status() const { return m_status; }
    void setStatus(const QString &status);
    const QList<OrderStatusChip *> &chips() const { return m_chips; }
    OrderStatusChip *chip(const QString &status) const;
    HScrollView *strip() const { return m_strip; }

Q_SIGNALS:
    void picked(const QString &status);

private:
    HScrollView *m_strip;
    QList<OrderStatusChip *> m_chips;
    QString m_status;
};
