#pragma once

#include "Features/Settings/DeviceSessionsModel.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class FormConfirmBox;

// What the two views of the operator's signed-in devices share (the devices
// page's cards and the settings window's list): the sessions model they own,
// read afresh each time they are shown; the clock relative times are read
// against; whether what they built still matches the model; and the
// confirmations before signing out one device or every other one.
class DeviceSessionsBase : public QWidget
{
    Q_OBJECT

public:
    DeviceSessionsModel *model() const { return m_model; }
    // The clock the online state and relative times are read against (tests).
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

    std::optional<DeviceSession> pending() const { return m_pending; }
    bool confirmingOthers() const { return m_confirmOthers; }
    // The confirmation being shown, if any.
    FormConfirmBox *confirmation() const;

protected:
    // `revokeDetail` is the note under the question before one device signs out.
    DeviceSessionsBase(const QString &revokeDetail, QWidget *parent);

    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

    // Shows the model's state; runs on every change of the model and palette.
    virtual void render() = 0;

    QDateTime now() const;
    // Whether the sessions or their busy marks differ from what was last built.
    bool builtIsStale() const;
    // Notes the model's sessions as built and returns them.
    const QList<DeviceSession> &markBuilt();

    void confirmRevoke(const DeviceSession &session);
    void confirmRevokeOthers();

private:
    DeviceSessionsModel *m_model;
    std::function<QDateTime()> m_clock;
    QString m_revokeDetail;

    QList<DeviceSession> m_builtSessions;
    QSet<QString> m_builtBusy;
    bool m_built = false;

    std::optional<DeviceSession> m_pending;
    bool m_confirmOthers = false;
};
