#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>

// One desktop notification as the application builds it. A later one with
// the same `id` replaces the earlier one.
struct LocalNotification
{
    QString id;
    QString title;
    QString subtitle; // empty: none
    QString body;
    QString thread;   // groups the notifications of one conversation; empty: none
    bool sound = true;
    QVariantMap userInfo; // handed back by `clicked` when the user clicks it
};

// Posts desktop notifications and reports clicks on them. The application
// uses `Notifier::shared()`; tests give the coordinator a fake.
class Notifier : public QObject
{
    Q_OBJECT

public:
    explicit Notifier(QObject *parent = nullptr) : QObject(parent) {}

    // The desktop implementation, created on first use.
    static Notifier &shared();

    // Finds out how notifications reach the desktop (asks the notification
    // service whether it answers). Cheap to call again; the answer is ignored
    // by callers.
    virtual void prepare() = 0;

    // Shows a notification at once. Failures are not reported.
    virtual void post(const LocalNotification &notification) = 0;

Q_SIGNALS:
    // The user clicked a notification this process posted; carries its
    // `userInfo` unchanged. Clicks on anything else never arrive here.
    void clicked(const QVariantMap &userInfo);
};
