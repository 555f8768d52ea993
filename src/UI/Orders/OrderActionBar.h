#pragma once

#include "Features/Orders/OrderPageText.h"

#include <QAbstractButton>
#include <QList>
#include <QWidget>

class OrderPill;
class QMenu;

// The bottom bar of the order page: "联系买家" (its symbol over the text),
// then at the trailing end the "更多" pill with its menu and the status's
// pills (OrderPageText::menuItems and ::pills). The bar only reports what
// was pressed; the page asks for confirmation and runs the action.
class OrderActionBar : public QWidget
{
    Q_OBJECT

public:
    OrderActionBar(const QString &status, QWidget *parent = nullptr);

    QAbstractButton *contactButton() const { return m_contact; }
    OrderPill *moreButton() const { return m_more; }
    QMenu *moreMenu() const { return m_menu; }
    const QList<OrderPill *> &pills() const { return m_pills; }
    QStringList pillTitles() const;
    QStringList menuTitles() const;
    void setContactBusy(bool busy);

Q_SIGNALS:
    void contactPressed();
    void itemPressed(OrderPageText::BarItem::Kind kind);

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void buildMenu();

    QString m_status;
    QAbstractButton *m_contact;
    OrderPill *m_more;
    QMenu *m_menu;
    QList<OrderPill *> m_pills;
};
