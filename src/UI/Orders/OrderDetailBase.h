#pragma once

#include "Features/Orders/OrderDetailModel.h"
#include "UI/Form/FormConfirmBox.h"

#include <QMessageBox>
#include <QPointer>
#include <QWidget>

class BusyCard;
class OrderUnconfirmedBanner;
class QStackedLayout;

// What the order pane and the pushed order page share around their
// OrderDetailModel: the first load when first shown; the states (a spinner
// while the first load runs, the empty view when there is no order, else the
// order); the banner of an accepted action not yet read back; the model's
// alerts and confirmations; the spinner card over the disabled content while
// an action runs; and building the parts again after a palette change.
class OrderDetailBase : public QWidget
{
    Q_OBJECT

public:
    ~OrderDetailBase() override;

    OrderDetailModel *model() const { return m_model; }

    // What is on screen: "spinner", "empty" or "order".
    QString state() const;
    // Shown while the status comes from an accepted action not yet read back.
    OrderUnconfirmedBanner *unconfirmedBanner() const { return m_unconfirmed; }
    QWidget *busyCard() const;
    QMessageBox *alertBox() const { return m_alertBox; }
    FormConfirmBox *confirmBox() const { return m_confirmBox; }

protected:
    OrderDetailBase(const QString &orderNo, QWidget *parent);

    // The spinner page, added to `states`.
    QWidget *addSpinnerPage(QStackedLayout *states, QWidget *parent);
    // The unconfirmed banner (hidden); its retry reads the order again.
    OrderUnconfirmedBanner *makeUnconfirmedBanner(QWidget *parent);
    // The pages of the states, once built.
    void setStates(QStackedLayout *states, QWidget *spinnerPage, QWidget *empty, QWidget *content);
    void makeBusyCard(const QString &objectName);

    // Parts of a sync: the state shown, the unconfirmed banner, and the busy
    // card (`alsoDisabled`, when given, is disabled with the content).
    void showState();
    void showUnconfirmed();
    void showBusy(QWidget *alsoDisabled = nullptr);

    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

    // At a palette change: what takes the new colours at once.
    virtual void recolour() {}
    // Once the children have the new palette too: build the order's parts
    // again (only while there is an order).
    virtual void rebuildForPalette() = 0;

    OrderDetailModel *const m_model;

private:
    QStackedLayout *m_states = nullptr;
    QWidget *m_spinnerPage = nullptr;
    QWidget *m_emptyState = nullptr;
    QWidget *m_contentState = nullptr;
    OrderUnconfirmedBanner *m_unconfirmed = nullptr;
    BusyCard *m_busyCard = nullptr;
    QPointer<QMessageBox> m_alertBox;
    QPointer<FormConfirmBox> m_confirmBox;
    bool m_started = false;
    bool m_rebuildQueued = false;
};
