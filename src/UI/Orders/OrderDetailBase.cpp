/*
 * Holds what the order pane and the order page share around one OrderDetailModel, which this
 * widget owns as a child. A subclass builds its pages and passes them to setStates, and it calls
 * makeUnconfirmedBanner and makeBusyCard. It then calls showState, showUnconfirmed and showBusy on
 * each model change. Those calls and the event handlers dereference the pages, banner and busy
 * card, so all three setup calls must run before the first show or sync. The first show starts the
 * only automatic load. A palette change recolours at once and rebuilds on the next event-loop
 * turn.
 */
#include "UI/Orders/OrderDetailBase.h"

#include "Features/Orders/OrderDetailText.h"
#include "UI/Form/FormButton.h"
#include "UI/Look/BusyCard.h"
#include "UI/Look/Spinner.h"
#include "UI/Orders/OrderDetailPrompts.h"
#include "UI/Orders/OrderUnconfirmedBanner.h"
#include "UI/Pages/PageHold.h"

#include <QEvent>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

OrderDetailBase::OrderDetailBase(const QString &orderNo, QWidget *parent)
    : QWidget(parent)
    , m_model(new OrderDetailModel(orderNo, this))
{
    connect(m_model, &OrderDetailModel::alertChanged, this,
            [this] { OrderDetailPrompts::showAlert(m_model, this, m_alertBox); });
    connect(m_model, &OrderDetailModel::confirmChanged, this,
            [this] { OrderDetailPrompts::showConfirm(m_model, this, m_confirmBox); });
    // An action under way keeps the order on screen until its outcome shows.
    new PageHold(this, [model = m_model] { return PageHold::from(model->busy(), false); });
}

OrderDetailBase::~OrderDetailBase()
{
    // The model cancels its requests as it goes: nothing it says then reaches
    // this half-gone view.
    disconnect(m_model, nullptr, this, nullptr);
    // Any box still open is closed here, so no prompt stays up for a view that is gone.
    if (m_confirmBox)
        m_confirmBox->close();
    if (m_alertBox)
        m_alertBox->close();
}

QWidget *OrderDetailBase::busyCard() const
{
    return m_busyCard;
}

// Puts the regular spinner, centred, on a fresh page and adds the page to the stack; the caller
// then passes the page to setStates.
QWidget *OrderDetailBase::addSpinnerPage(QStackedLayout *states, QWidget *parent)
{
    auto *page = new QWidget(parent);
    auto *spinnerLayout = new QVBoxLayout(page);
    spinnerLayout->addWidget(new Spinner(Spinner::Size::Regular, page), 0, Qt::AlignCenter);
    states->addWidget(page);
    return page;
}

OrderUnconfirmedBanner *OrderDetailBase::makeUnconfirmedBanner(QWidget *parent)
{
    m_unconfirmed = new OrderUnconfirmedBanner(parent);
    m_unconfirmed->hide();
    // Retry loads with false, the same argument as the first load. The pane header's refresh
    // passes true.
    connect(m_unconfirmed, &OrderUnconfirmedBanner::retryPressed, m_model, [model = m_model] { model->load(false); });
    return m_unconfirmed;
}

void OrderDetailBase::setStates(QStackedLayout *states, QWidget *spinnerPage, QWidget *empty, QWidget *content)
{
    m_states = states;
    m_spinnerPage = spinnerPage;
    m_emptyState = empty;
    m_contentState = content;
}

void OrderDetailBase::makeBusyCard(const QString &objectName)
{
    m_busyCard = new BusyCard(this);
    m_busyCard->setObjectName(objectName);
    m_busyCard->hide();
}

QString OrderDetailBase::state() const
{
    // Any current page other than the content or the empty view reads as "spinner".
    if (m_states->currentWidget() == m_contentState)
        return u"order"_s;
    return m_states->currentWidget() == m_emptyState ? u"empty"_s : u"spinner"_s;
}

void OrderDetailBase::showState()
{
    // With no order, a running load shows the spinner and anything else shows the empty view, so a
    // finished load without an order lands on "empty". With an order, the content stays even while
    // a reload runs.
    if (!m_model->order())
        m_states->setCurrentWidget(m_model->loading() ? m_spinnerPage : m_emptyState);
    else
        m_states->setCurrentWidget(m_contentState);
}

void OrderDetailBase::showUnconfirmed()
{
    // The texts change only when an action is known. The banner shows whenever there is an order
    // and the model reports it unconfirmed, with the latest texts it was given.
    if (m_model->unconfirmed() && m_model->unconfirmedAction())
        m_unconfirmed->setTexts(OrderDetailText::actionTitle(*m_model->unconfirmedAction()),
                                m_model->unconfirmedReason());
    m_unconfirmed->setVisible(m_model->order() && m_model->unconfirmed());
    // Retry is disabled while any load runs, so presses cannot pile up loads.
    m_unconfirmed->retryButton()->setEnabled(!m_model->loading());
}

void OrderDetailBase::showBusy(QWidget *alsoDisabled)
{
    const bool busy = m_model->busy();
    // The whole content page is disabled while busy, and the card is placed and raised above it.
    m_contentState->setEnabled(!busy);
    if (alsoDisabled)
        alsoDisabled->setEnabled(!busy);
    m_busyCard->setVisible(busy);
    if (busy) {
        m_busyCard->place();
        m_busyCard->raise();
    }
}

void OrderDetailBase::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The busy card is placed on every show, since the size may have changed while the widget was
    // hidden.
    m_busyCard->place();
    // m_started limits the automatic load to the first show; later shows do not reload.
    if (m_started)
        return;
    m_started = true;
    m_model->load(false);
}

void OrderDetailBase::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_busyCard->place();
}

void OrderDetailBase::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // m_rebuildQueued folds a burst of palette changes into one rebuild. Further changes while a
    // rebuild is queued also skip recolour.
    if (event->type() == QEvent::PaletteChange && !m_rebuildQueued) {
        recolour();
        // Colours are taken when the parts are built: build them again once
        // the children have the new palette too (they get it after this).
        m_rebuildQueued = true;
        // The zero-delay timer runs after the children have the new palette. With no order there
        // are no order parts, so the rebuild is skipped.
        QTimer::singleShot(0, this, [this] {
            m_rebuildQueued = false;
            if (m_model->order())
                rebuildForPalette();
        });
    }
}
