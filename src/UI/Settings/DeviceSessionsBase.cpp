/*
 * Holds what both sessions views share. It owns the model and calls the subclass's render() on
 * every model change and palette change. It reloads the list each time the widget is shown by the
 * program, not by the window system. A snapshot of the sessions and busy marks lets render()
 * rebuild rows only when they changed. Two flags keep at most one single-device and one all-others
 * confirmation open at a time.
 */
#include "UI/Settings/DeviceSessionsBase.h"

#include "UI/Form/ConfirmDialog.h"
#include "UI/Form/FormConfirmBox.h"

#include <QEvent>
#include <QShowEvent>

using namespace Qt::StringLiterals;

DeviceSessionsBase::DeviceSessionsBase(const QString &revokeDetail, QWidget *parent)
    : QWidget(parent)
    , m_model(new DeviceSessionsModel(this))
    , m_revokeDetail(revokeDetail)
{
    connect(m_model, &DeviceSessionsModel::changed, this, [this] { render(); });
}

QDateTime DeviceSessionsBase::now() const
{
    // An injected clock, if set, takes precedence over the current UTC time.
    return m_clock ? m_clock() : QDateTime::currentDateTimeUtc();
}

void DeviceSessionsBase::showEvent(QShowEvent *event)
{
    // The base handles the event before the model reloads.
    QWidget::showEvent(event);
    // Every appearance reads the list afresh (a tab switch included).
    if (!event->spontaneous())
        m_model->load();
}

void DeviceSessionsBase::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange)
        render();
    QWidget::changeEvent(event);
}

bool DeviceSessionsBase::builtIsStale() const
{
    // On the first call m_built is still false, so the first render always rebuilds.
    return !m_built || m_model->sessions() != m_builtSessions || m_model->busy() != m_builtBusy;
}

const QList<DeviceSession> &DeviceSessionsBase::markBuilt()
{
    m_built = true;
    m_builtSessions = m_model->sessions();
    m_builtBusy = m_model->busy();
    return m_builtSessions;
}

void DeviceSessionsBase::confirmRevoke(const DeviceSession &session)
{
    // Ignored while a single-device confirmation is open, or while that session's sign-out is
    // already running.
    if (m_pending || m_model->isBusy(session.sid))
        return;
    m_pending = session;
    // The sign-out runs on its own; the confirmation closes at once.
    ConfirmDialog::present(
        this, u"退出「"_s + session.deviceName + u"」？"_s, m_revokeDetail, u"退出该设备"_s,
        [this, session] { m_model->revoke(session); }, [this] { m_pending.reset(); });
}

void DeviceSessionsBase::confirmRevokeOthers()
{
    if (m_confirmOthers)
        return;
    m_confirmOthers = true;
    ConfirmDialog::present(
        this, u"退出除本机外的所有设备？"_s, QString(), u"全部退出"_s, [this] { m_model->revokeOthers(); },
        [this] { m_confirmOthers = false; });
}

FormConfirmBox *DeviceSessionsBase::confirmation() const
{
    // Finds the dialog by the object name "confirmDialog" among this widget's children.
    return findChild<FormConfirmBox *>(u"confirmDialog"_s);
}

#include "moc_DeviceSessionsBase.cpp"
