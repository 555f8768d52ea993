#pragma once

#include "Platform/TitleBadge.h"

#include <QByteArray>
#include <QDBusConnection>
#include <QString>

class QWidget;

// The badge on Linux desktops: the main window's title (the window marked
// with markBadgedWindow) starts with "(label) " while the label is not empty, and the launcher entry API
// (com.canonical.Unity.LauncherEntry, read by Plasma, Dash to Dock, Plank and
// others) receives the count; a desktop that does not listen simply ignores
// the signal.
//
// A window keeps its own title: the badge remembers the title the window
// set last and puts it back when the label goes.
class DesktopTitleBadge : public TitleBadge
{
    Q_OBJECT

public:
    explicit DesktopTitleBadge(const QDBusConnection &bus = QDBusConnection::sessionBus(),
                              QObject *parent = nullptr);
    ~DesktopTitleBadge() override;

    void setLabel(const QString &label) override;
    QString label() const override { return m_label; }

    // The title a window shows for its own title and a label.
    static QString decoratedTitle(const QString &title, const QString &label);
    // The launcher's count for a label: its number, "99+" as 100; 0 for none.
    static qint64 launcherCount(const QString &label);
    // "application://<desktop file>.desktop", the launcher entry's name.
    static QString launcherUri();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyTo(QWidget *window);
    void applyToAll();
    void sendLauncher();

    QDBusConnection m_bus;
    QByteArray m_ownTitleKey;
    QString m_label;
    bool m_writing = false;
};
