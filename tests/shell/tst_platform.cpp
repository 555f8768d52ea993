/*
 * Tests the desktop glue for Linux. It covers the notifier that posts to the freedesktop
 * notification service over D-Bus, the badge that puts an unread label in front of marked window
 * titles, and the autostart entry written under XDG_CONFIG_HOME. The notification tests talk to a
 * private dbus-daemon started once in initTestCase. A fake service sits on one named connection
 * and the notifier on another, so replies, signals and name changes pass through a real bus. Each
 * notification test registers and unregisters the fake itself, while the named connections last
 * until cleanupTestCase. init and cleanup save and restore XDG_CONFIG_HOME, which the autostart
 * tests point at a temporary folder.
 */
#include "Platform/Autostart.h"
#include "Platform/DesktopTitleBadge.h"
#include "Platform/DesktopNotifier.h"

#include "TestRegistry.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

using namespace Qt::StringLiterals;

// The desktop's notification service, as far as the notifier uses it.
class FakeNotificationService : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    // One recorded Notify call, holding only the arguments the tests compare; app name, icon and
    // timeout are not kept.
    struct Call
    {
        uint replaces;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
    };
    QList<Call> calls;
    // Without "body-markup" the notifier sends the body as plain text, which
    // clicksOnlyForOwnNotifications relies on; markupServiceGetsEscapedBodies adds the capability.
    QStringList capabilities{u"actions"_s, u"body"_s};

public Q_SLOTS:
    QStringList GetCapabilities() { return capabilities; }
    // Every call is recorded before the reply goes back, so once the notifier has its reply the
    // call is already in the list.
    uint Notify(const QString &, uint replaces, const QString &, const QString &summary, const QString &body,
                const QStringList &actions, const QVariantMap &hints, int)
    {
        calls.append(Call{replaces, summary, body, actions, hints});
        // A nonzero replaces id comes back unchanged, as a real service keeps the same
        // notification; otherwise a fresh id is handed out.
        return replaces ? replaces : m_next++;
    }

private:
    // Fresh ids start here, so the first new notification is 41 and the next 42; the tests compare
    // against 41.
    uint m_next = 41;
};

class TestPlatformShell : public QObject
{
    Q_OBJECT

    QProcess daemon;
    QString address;
    QByteArray savedConfigHome;

    // Builds the ActionInvoked signal on the notifier's path; whichever connection sends it
    // becomes its sender, and the tests vary that sender.
    static QDBusMessage actionInvoked(uint id, const QString &action = u"default"_s)
    {
        QDBusMessage signal = QDBusMessage::createSignal(DesktopNotifier::kPath, u"org.freedesktop.Notifications"_s,
                                                         u"ActionInvoked"_s);
        signal << id << action;
        return signal;
    }

    // The note's id is also put in userInfo as "cid", so a reported click can be traced back to
    // the post that caused it.
    static LocalNotification note(const QString &id, const QString &body = u"在吗"_s)
    {
        LocalNotification n;
        n.id = id;
        n.title = u"买家甲"_s;
        n.subtitle = u"一号店"_s;
        n.body = body;
        n.userInfo = QVariantMap{{u"accountId"_s, u"a1"_s}, {u"cid"_s, id}};
        return n;
    }

private Q_SLOTS:
    void initTestCase()
    {
        (void)QSettings().fileName(); // settings keep the real folder while tests move it
        // A bus of our own, so the test never talks to a desktop's service.
        daemon.start(u"dbus-daemon"_s, {u"--session"_s, u"--nofork"_s, u"--print-address=1"_s});
        // If dbus-daemon is missing or prints nothing within five seconds, address stays empty and
        // every bus test skips; --print-address=1 makes the first line on stdout the bus address.
        if (daemon.waitForStarted(5000) && daemon.waitForReadyRead(5000))
            address = QString::fromUtf8(daemon.readLine()).trimmed();
    }

    // Saved before each test because the autostart tests overwrite the variable with a temporary
    // folder that is deleted when they return.
    void init() { savedConfigHome = qgetenv("XDG_CONFIG_HOME"); }
    void cleanup() { qputenv("XDG_CONFIG_HOME", savedConfigHome); }

    // connectToBus with a name already in use returns the existing connection, so the three named
    // connections are shared by all tests and dropped only here, before the daemon is killed.
    void cleanupTestCase()
    {
        for (const QString &name : {u"service"_s, u"client"_s, u"intruder"_s})
            QDBusConnection::disconnectFromBus(name);
        daemon.kill();
        daemon.waitForFinished(5000);
    }

    // ---- notifications ---------------------------------------------------------

    void clicksOnlyForOwnNotifications()
    {
        if (address.isEmpty())
            QSKIP("dbus-daemon is not available");
        QDBusConnection service = QDBusConnection::connectToBus(address, u"service"_s);
        QDBusConnection client = QDBusConnection::connectToBus(address, u"client"_s);
        QDBusConnection intruder = QDBusConnection::connectToBus(address, u"intruder"_s);
        // Three connections give three unique bus names, which is how the service's own signals
        // can be told apart from the intruder's.
        QVERIFY(service.isConnected() && client.isConnected() && intruder.isConnected());
        FakeNotificationService fake;
        QVERIFY(service.registerObject(DesktopNotifier::kPath, &fake, QDBusConnection::ExportAllSlots));
        QVERIFY(service.registerService(DesktopNotifier::kService));

        // The service is registered before the notifier exists, so prepare can find it on the bus.
        DesktopNotifier notifier(client);
        QSignalSpy clicked(&notifier, &Notifier::clicked);
        notifier.prepare();
        // Choosing a route waits for the bus to answer, so the test polls until the notifier
        // settles on the service rather than the tray.
        QTRY_COMPARE(notifier.route(), DesktopNotifier::Route::Service);

        notifier.post(note(u"m1"_s, u"<b>便宜</b> & 快"_s));
        // The remembered count rises only when the service's reply with id 41 arrives.
        QTRY_COMPARE(notifier.rememberedCount(), 1);
        QCOMPARE(fake.calls.size(), 1);
        QCOMPARE(fake.calls.at(0).summary, u"买家甲"_s);
        // The account above the text; a service without markup gets the text as it is.
        QCOMPARE(fake.calls.at(0).body, u"一号店\n<b>便宜</b> & 快"_s);
        QCOMPARE(fake.calls.at(0).actions.value(0), u"default"_s);
        // A replaces value of 0 asks for a new notification; the fake answers with 41.
        QCOMPARE(fake.calls.at(0).replaces, 0u);

        // The same id again replaces the notification.
        notifier.post(note(u"m1"_s));
        QTRY_COMPARE(fake.calls.size(), 2);
        // The second post of "m1" sends the remembered 41 back as replaces, and the fake returns
        // it unchanged.
        QCOMPARE(fake.calls.at(1).replaces, 41u);

        // Another program's notification (id 7), and our id sent by someone
        // who is not the service: both ignored.
        service.send(actionInvoked(7));
        intruder.send(actionInvoked(41));
        // Right sender and right id, but an action key other than "default": also not reported.
        service.send(actionInvoked(41, u"other-action"_s));
        // Our own: reported once, with its user info.
        service.send(actionInvoked(41));
        QTRY_COMPARE(clicked.size(), 1);
        QTest::qWait(50); // anything queued behind it would have arrived by now
        QCOMPARE(clicked.size(), 1);
        // The click carries the note's userInfo; its "cid" of "m1" shows that it belongs to the
        // first post.
        QCOMPARE(clicked.at(0).at(0).toMap().value(u"cid"_s).toString(), u"m1"_s);

        // A restarted service counts from the start again: old ids are forgotten.
        QVERIFY(service.unregisterService(DesktopNotifier::kService));
        // Only the name leaving the bus causes this; no further post is needed for the count to
        // fall to zero.
        QTRY_COMPARE(notifier.rememberedCount(), 0);
        // Freed so the next test can export the fake again on the same path over the reused
        // "service" connection.
        service.unregisterObject(DesktopNotifier::kPath);
    }

    void markupServiceGetsEscapedBodies()
    {
        if (address.isEmpty())
            QSKIP("dbus-daemon is not available");
        QDBusConnection service = QDBusConnection::connectToBus(address, u"service"_s);
        QDBusConnection client = QDBusConnection::connectToBus(address, u"client"_s);
        FakeNotificationService fake;
        // With "body-markup" advertised, the notifier must escape the body instead of sending it
        // raw.
        fake.capabilities = {u"actions"_s, u"body"_s, u"body-markup"_s};
        QVERIFY(service.registerObject(DesktopNotifier::kPath, &fake, QDBusConnection::ExportAllSlots));
        QVERIFY(service.registerService(DesktopNotifier::kService));
        DesktopNotifier notifier(client);
        notifier.prepare();
        QTRY_COMPARE(notifier.route(), DesktopNotifier::Route::Service);
        LocalNotification n = note(u"x"_s, u"a<b"_s);
        // With no subtitle there is no account line, so the body is only the escaped text: "a<b"
        // becomes "a&lt;b".
        n.subtitle.clear();
        notifier.post(n);
        QTRY_COMPARE(fake.calls.size(), 1);
        QCOMPARE(fake.calls.at(0).body, u"a&lt;b"_s);
        QVERIFY(service.unregisterService(DesktopNotifier::kService));
        service.unregisterObject(DesktopNotifier::kPath);
    }

    // Posts of one id that follow each other before the service answered
    // the first still replace it: the later one waits for its service id,
    // and only the newest of those waiting goes out.
    void quickRepostsReplaceInPlace()
    {
        if (address.isEmpty())
            QSKIP("dbus-daemon is not available");
        QDBusConnection service = QDBusConnection::connectToBus(address, u"service"_s);
        QDBusConnection client = QDBusConnection::connectToBus(address, u"client"_s);
        FakeNotificationService fake;
        QVERIFY(service.registerObject(DesktopNotifier::kPath, &fake, QDBusConnection::ExportAllSlots));
        QVERIFY(service.registerService(DesktopNotifier::kService));
        DesktopNotifier notifier(client);
        notifier.prepare();
        QTRY_COMPARE(notifier.route(), DesktopNotifier::Route::Service);
        notifier.post(note(u"conversation|a1|c1"_s, u"1"_s));
        notifier.post(note(u"conversation|a1|c1"_s, u"2"_s));
        notifier.post(note(u"conversation|a1|c1"_s, u"3"_s));
        notifier.post(note(u"conversation|a1|c2"_s, u"other"_s));
        // Four posts, three calls. The first "c1" post goes out at once, "c2" goes out at once as
        // a separate id, and of "2" and "3", both waiting for 41, only "3" is sent.
        QTRY_COMPARE(fake.calls.size(), 3);
        // One remembered id for each conversation.
        QTRY_COMPARE(notifier.rememberedCount(), 2);
        QCOMPARE(fake.calls.at(0).replaces, 0u);
        QCOMPARE(fake.calls.at(0).body, u"一号店\n1"_s);
        // The other conversation is a notification of its own.
        QCOMPARE(fake.calls.at(1).replaces, 0u);
        QCOMPARE(fake.calls.at(1).body, u"一号店\nother"_s);
        // "2" was overtaken by "3" while it waited.
        QCOMPARE(fake.calls.at(2).replaces, 41u);
        QCOMPARE(fake.calls.at(2).body, u"一号店\n3"_s);
        QVERIFY(service.unregisterService(DesktopNotifier::kService));
        service.unregisterObject(DesktopNotifier::kPath);
    }

    void withoutAServiceTheTrayTakesOver()
    {
        if (address.isEmpty())
            QSKIP("dbus-daemon is not available");
        // Nothing owns the service name on this bus, so prepare must fall back to the tray.
        QDBusConnection client = QDBusConnection::connectToBus(address, u"client"_s);
        DesktopNotifier notifier(client);
        notifier.prepare();
        QTRY_COMPARE(notifier.route(), DesktopNotifier::Route::Tray);
        notifier.post(note(u"m2"_s)); // no tray icon either: dropped quietly
        QCOMPARE(notifier.rememberedCount(), 0);
    }

    // ---- badge -----------------------------------------------------------------

    void badgeInWindowTitles()
    {
        // The connection name was never opened, so the badge has no bus to reach; only window
        // titles are tested here.
        DesktopTitleBadge badge(QDBusConnection(u"none"_s));
        QWidget window;
        // Only marked windows get the label; the dialog and the later window stay unmarked.
        TitleBadge::markBadgedWindow(&window);
        window.setWindowTitle(u"Velmora"_s);
        window.show();
        QWidget dialog(nullptr, Qt::Dialog);
        dialog.setWindowTitle(u"对话框"_s);
        dialog.show();
        badge.setLabel(u"7"_s);
        // The label appears in parentheses in front of the title the window set.
        QCOMPARE(window.windowTitle(), u"(7) Velmora"_s);
        QCOMPARE(dialog.windowTitle(), u"对话框"_s);
        // The window changes its own title: the badge stays in front of it.
        window.setWindowTitle(u"主窗口"_s);
        QCOMPARE(window.windowTitle(), u"(7) 主窗口"_s);
        // Other windows (settings, sheets, an account's own chat window
        // with its own count) keep their titles.
        QWidget later;
        later.setWindowTitle(u"设置"_s);
        later.show();
        QCOMPARE(later.windowTitle(), u"设置"_s);
        // A window marked while shown takes the badge at once.
        QWidget marked;
        marked.setWindowTitle(u"Velmora"_s);
        marked.show();
        TitleBadge::markBadgedWindow(&marked);
        QCOMPARE(marked.windowTitle(), u"(7) Velmora"_s);
        badge.setLabel(u"99+"_s);
        QCOMPARE(window.windowTitle(), u"(99+) 主窗口"_s);
        // An empty label removes the prefix and restores each window's own title, including one
        // the window changed while it was badged.
        badge.setLabel(QString());
        QCOMPARE(window.windowTitle(), u"主窗口"_s);
        QCOMPARE(marked.windowTitle(), u"Velmora"_s);
        QCOMPARE(later.windowTitle(), u"设置"_s);
    }

    // A second badge (a test's, next to the application's) never stacks its
    // prefix on the first one's.
    void twoBadgesNeverStack()
    {
        // "quiet" never gets a label; the test checks that a second badge being present does not
        // add a second prefix to the window.
        DesktopTitleBadge quiet(QDBusConnection(u"none"_s));
        DesktopTitleBadge badge(QDBusConnection(u"none"_s));
        QWidget window;
        TitleBadge::markBadgedWindow(&window);
        window.setWindowTitle(u"Velmora"_s);
        window.show();
        badge.setLabel(u"3"_s);
        QCOMPARE(window.windowTitle(), u"(3) Velmora"_s);
        window.setWindowTitle(u"主窗口"_s);
        QCOMPARE(window.windowTitle(), u"(3) 主窗口"_s);
        badge.setLabel(QString());
        QCOMPARE(window.windowTitle(), u"主窗口"_s);
    }

    void launcherCounts()
    {
        // An empty label counts as 0 and numeric labels count as their number. "99+" counts as
        // 100, one above the largest exact count.
        QCOMPARE(DesktopTitleBadge::launcherCount(QString()), 0);
        QCOMPARE(DesktopTitleBadge::launcherCount(u"1"_s), 1);
        QCOMPARE(DesktopTitleBadge::launcherCount(u"99"_s), 99);
        QCOMPARE(DesktopTitleBadge::launcherCount(u"99+"_s), 100);
        // Only the scheme and the file suffix of the launcher id are checked.
        QVERIFY(DesktopTitleBadge::launcherUri().startsWith(u"application://"_s));
        QVERIFY(DesktopTitleBadge::launcherUri().endsWith(u".desktop"_s));
    }

    // ---- autostart ---------------------------------------------------------------

    void autostartOnAndOff()
    {
        QTemporaryDir config;
        // Pointing XDG_CONFIG_HOME at the temporary folder makes filePath resolve to its
        // "autostart" subfolder.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
        Autostart entry(u"velmora.desktop"_s, u"Velmora"_s, u"/opt/Velmora App/bin/velmora"_s);
        QCOMPARE(entry.filePath(), config.path() + u"/autostart/velmora.desktop"_s);
        QVERIFY(!entry.isEnabled());
        // setEnabled returns an empty string on success and a message on failure.
        QCOMPARE(entry.setEnabled(true), QString());
        QVERIFY(entry.isEnabled());
        QFile file(entry.filePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        QVERIFY(text.startsWith(u"[Desktop Entry]\nType=Application\nName=Velmora\n"_s));
        // The whole path is quoted, so the space in it stays inside one argument.
        QVERIFY(text.contains(u"\nExec=\"/opt/Velmora App/bin/velmora\"\n"_s));
        file.close();
        QCOMPARE(entry.setEnabled(false), QString());
        QVERIFY(!QFile::exists(entry.filePath()));
        QVERIFY(!entry.isEnabled());
        // Turning off an entry whose file is already gone still counts as success.
        QCOMPARE(entry.setEnabled(false), QString()); // already off
    }

    void autostartFailures()
    {
        QTemporaryDir config;
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
        // A file where the folder should be stops every user, root too.
        QFile blocker(config.filePath(u"autostart"_s));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        Autostart entry(u"velmora.desktop"_s, u"Velmora"_s, u"/usr/bin/velmora"_s);
        const QString problem = entry.setEnabled(true);
        QVERIFY(!problem.isEmpty());
        // The message names the folder that could not be made.
        QVERIFY(problem.contains(u"autostart"_s));
        QVERIFY(!entry.isEnabled());
        // A line break in the program's path would add lines of its own.
        QFile::remove(blocker.fileName());
        // A line break in the program path is refused before anything is written, so no file
        // appears.
        Autostart bad(u"velmora.desktop"_s, u"Velmora"_s, u"/tmp/x\nHidden=false"_s);
        QVERIFY(!bad.setEnabled(true).isEmpty());
        QVERIFY(!QFile::exists(bad.filePath()));
    }

    void execQuoting_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("exec");
        // Each row pairs a program path with its expected Exec value; the backslashes in the
        // literals are C++ escapes.
        QTest::newRow("plain") << u"/usr/bin/velmora"_s << u"\"/usr/bin/velmora\""_s;
        QTest::newRow("blank") << u"/a b/v"_s << u"\"/a b/v\""_s;
        // The path /a"$b/v must end up with a quote and a dollar each preceded by two backslashes.
        // Quoting in Exec adds one backslash, and escaping the desktop-entry string value then
        // doubles it.
        QTest::newRow("quote and dollar") << u"/a\"$b/v"_s << u"\"/a\\\\\"\\\\$b/v\""_s;
        // By the same two steps, one backslash in the path becomes four in the entry.
        QTest::newRow("backslash") << u"/a\\b"_s << u"\"/a\\\\\\\\b\""_s;
        // A literal percent is doubled so it is not read as a field code such as %u.
        QTest::newRow("percent") << u"/a%u"_s << u"\"/a%%u\""_s;
    }

    void execQuoting()
    {
        QFETCH(QString, program);
        QFETCH(QString, exec);
        QCOMPARE(Autostart::execQuoted(program), exec);
    }
};

VELMORA_TEST(TestPlatformShell)
#include "tst_platform.moc"
