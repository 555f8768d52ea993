#pragma once

#include "Features/Orders/OrderDetailText.h"
#include "Models/Order.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <QWidget>

class FormButton;
class Spinner;
class Tag;
class OrderIconButton;
class QLabel;

// The top of the order pane: the icon tile with the item title and the
// order number (copyable), the action buttons wrapping in a flow with the
// refresh button last, and the four facts (status tags, amount paid, time
// placed, delivery method) side by side.
class OrderHeader : public QWidget
{
    Q_OBJECT

public:
    OrderHeader(const Order &order, const QList<OrderDetailText::ActionButton> &actions, QWidget *parent = nullptr);

    QLabel *titleLabel() const { return m_title; }
    QList<FormButton *> actionButtons() const { return m_actions; }
    QStringList actionTitles() const;
    OrderIconButton *refreshButton() const { return m_refresh; }
    Spinner *refreshSpinner() const { return m_spinner; }
    QList<Tag *> tags() const { return m_tags; }
    // The text of a fact column ("实际支付", "下单时间", "发货方式").
    QString factText(const QString &label) const;

    // While a load runs the refresh button turns into a spinner and is disabled.
    void setLoading(bool loading);

Q_SIGNALS:
    void actionPressed(OrderDetailText::Action action);
    void refreshPressed();

private:
    QLabel *m_title = nullptr;
    QList<FormButton *> m_actions;
    OrderIconButton *m_refresh = nullptr;
    Spinner *m_spinner = nullptr;
    QList<Tag *> m_tags;
    QHash<QString, QLabel *> m_facts;
};
