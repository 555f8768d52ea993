/*
 * Checks HostName::prettyName against a fake hostname service exported on a private dbus-daemon,
 * which initTestCase starts and cleanupTestCase kills. Each prettyName row opens the named
 * connection, registers FakeHostnamed if the row asks for it, calls prettyName with a 2000 ms
 * limit, and unregisters on exit, so rows do not see each other's service. Without dbus-daemon on
 * PATH the address stays empty and those rows skip. noBus needs no daemon at all.
 */
#include "TestRegistry.h"

#include "Platform/HostName.h"

#include <QDBusConnection>
#include <QElapsedTimer>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// Stands in for systemd's hostnamed on a private bus.
class FakeHostnamed : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.hostname1")
    Q_PROPERTY(QString PrettyHostname READ prettyHostname)
    Q_PROPERTY(QString Hostname READ hostname)

public:
    // Set per row before registration and read back through the PrettyHostname property. Hostname
    // is fixed and nonempty, yet the "none set" row expects an empty result, which shows
    // prettyName does not fall back to it.
    QString pretty;
    QString prettyHostname() const { return pretty; }
    QString hostname() const { return QStringLiteral("shop-01"); }
};

} // namespace

// The device name sent with every request: the desktop's pretty host name
// over D-Bus where there is one, else the host name.
class TestHostName : public QObject
{
    Q_OBJECT

    QProcess m_daemon;
    QString m_address;

private Q_SLOTS:
    void initTestCase()
    {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty())
            return;
        // --print-address=1 writes the bus address to standard output. --nofork keeps the daemon
        // as this child process, so kill stops it.
        m_daemon.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1")});
        if (!m_daemon.waitForStarted(5000))
            return;
        // QTRY keeps the event loop turning until the first line, the address, arrives or ten
        // seconds pass.
        QTRY_VERIFY_WITH_TIMEOUT(m_daemon.canReadLine(), 10000);
        m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    }

    void cleanupTestCase()
    {
        // Drops the named connection before the daemon is killed.
        QDBusConnection::disconnectFromBus(QStringLiteral("hostname-test"));
        if (m_daemon.state() != QProcess::NotRunning) {
            m_daemon.kill();
            m_daemon.waitForFinished(5000);
        }
    }

    void prettyName_data()
    {
        QTest::addColumn<bool>("serviceRuns");
        QTest::addColumn<QString>("pretty");
        QTest::addColumn<QString>("expected");
        // Surrounding blanks are trimmed; the text inside, including non-ASCII characters, is
        // kept.
        QTest::newRow("pretty name") << true << QStringLiteral("  前台 Mac (2)  ") << QStringLiteral("前台 Mac (2)");
        QTest::newRow("none set") << true << QString() << QString();
        QTest::newRow("no hostname service") << false << QString() << QString();
    }
    void prettyName()
    {
        QFETCH(bool, serviceRuns);
        QFETCH(QString, pretty);
        QFETCH(QString, expected);
        if (m_address.isEmpty())
            QSKIP("dbus-daemon is not installed");
        QDBusConnection bus = QDBusConnection::connectToBus(m_address, QStringLiteral("hostname-test"));
        QVERIFY(bus.isConnected());
        FakeHostnamed service;
        service.pretty = pretty;
        if (serviceRuns) {
            QVERIFY(bus.registerObject(QStringLiteral("/org/freedesktop/hostname1"), &service,
                                       QDBusConnection::ExportAllProperties));
            QVERIFY(bus.registerService(QStringLiteral("org.freedesktop.hostname1")));
        }
        // Runs on every exit path, including a failed check, so the next row starts with no object
        // or service registered on the bus.
        const auto unregister = qScopeGuard([&] {
            bus.unregisterService(QStringLiteral("org.freedesktop.hostname1"));
            bus.unregisterObject(QStringLiteral("/org/freedesktop/hostname1"));
        });
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(HostName::prettyName(bus, 2000ms), expected);
        // prettyName must return inside its limit even when no service is registered, as in the
        // last row.
        QVERIFY(timer.elapsed() < 2000);
    }

    // No bus at all (a sandbox, a container): the host name at once.
    void noBus()
    {
        // Nothing listens at this path, so the connection object exists but is not connected.
        const QDBusConnection none = QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"),
                                                                   QStringLiteral("hostname-none"));
        QVERIFY(!none.isConnected());
        QCOMPARE(HostName::prettyName(none, 2000ms), QString());
        // deviceName still yields a name without any bus.
        QVERIFY(!HostName::deviceName().isEmpty());
        QDBusConnection::disconnectFromBus(QStringLiteral("hostname-none"));
    }
};

VELMORA_TEST(TestHostName)
#include "tst_hostname.moc"
