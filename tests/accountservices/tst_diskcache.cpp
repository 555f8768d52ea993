#include "TestRegistry.h"

#include "Core/AuthStore.h"
#include "Core/DiskCache.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const char *const kProbeOut = "VELMORA_DISKCACHE_PROBE_OUT";
const char *const kProbeKey = "VELMORA_DISKCACHE_PROBE_KEY";
// The parent's folders travel under these names: every test program starts
// with folders of its own, but a restart must see the same ones.
const char *const kFolderVariables[] = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"};

QByteArray probeName(const char *variable)
{
    return QByteArray("VELMORA_DISKCACHE_PROBE_") + variable;
}

bool insideCacheDir(const QString &path)
{
    return QFileInfo(path).absolutePath() == QDir(DiskCache::dir()).absolutePath();
}

} // namespace

// Runs only inside the child process started by DiskCacheTest::restart: it
// reads one entry the way a screen does after a start and writes what it
// found to a file the parent names.
class DiskCacheProbe : public QObject
{
    Q_OBJECT

private slots:
    void readEntryAfterStart()
    {
        const QByteArray out = qgetenv(kProbeOut);
        if (out.isEmpty())
            QSKIP("runs only as the child of DiskCacheTest::restart");
        for (const char *variable : kFolderVariables)
            qputenv(variable, qgetenv(probeName(variable).constData()));
        // The settings folder is fixed by the first settings access of this
        // process; point it at the parent's, then read the session the way a
        // start does.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME")));
        const AuthStore session;
        const QString key = QString::fromUtf8(qgetenv(kProbeKey));
        QFile entry(DiskCache::fileFor(session.serverURL(), session.username(), key));
        QFile file(QString::fromLocal8Bit(out));
        QVERIFY(file.open(QIODevice::WriteOnly));
        if (entry.open(QIODevice::ReadOnly))
            file.write("found:" + entry.readAll());
        else
            file.write("missing " + entry.fileName().toUtf8());
    }
};

class DiskCacheTest : public QObject
{
    Q_OBJECT

private:
    QString m_savedServer;

    static void setSession(const QString &server, const QString &user)
    {
        AuthStore::shared().setServerURL(server);
        AuthStore::shared().save(u"tok"_s, u"ref"_s, user, false);
    }

private slots:
    void initTestCase() { m_savedServer = AuthStore::shared().serverURL(); }
    void cleanupTestCase() { AuthStore::shared().setServerURL(m_savedServer); }

    void writeThenReadBack()
    {
        setSession(u"srv:8000"_s, u"admin"_s);
        const QByteArray rows = R"([{"id":1,"title":"甲"},{"id":2}])";
        DiskCache::write(u"materials"_s, rows);
        DiskCache::flush();
        QCOMPARE(DiskCache::read(u"materials"_s), std::optional<QByteArray>(rows));
        QVERIFY(insideCacheDir(DiskCache::file(u"materials"_s)));
        QVERIFY(QFileInfo(DiskCache::dir()).isDir());
        QVERIFY(DiskCache::dir().endsWith(u"/ListCache"_s));
    }

    void missingEntryReadsAsNothing()
    {
        setSession(u"srv:8000"_s, u"admin"_s);
        QCOMPARE(DiskCache::read(u"never-written"_s), std::nullopt);
    }

    // A new process finds the entry again: the name does not depend on the run.
    void restart()
    {
        setSession(u"http://127.0.0.1:8000"_s, u"运营"_s);
        const QString key = u"conv|acc-1"_s;
        DiskCache::write(key, "[1,2,3]");
        DiskCache::flush();

        QTemporaryDir tmp;
        QVERIFY(tmp.isValid());
        const QString out = tmp.filePath(u"probe.txt"_s);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kProbeOut), out);
        env.insert(QString::fromLatin1(kProbeKey), key);
        for (const char *variable : kFolderVariables)
            env.insert(QString::fromLatin1(probeName(variable)), QString::fromLocal8Bit(qgetenv(variable)));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {u"-class"_s, u"DiskCacheProbe"_s});
        QVERIFY(child.waitForFinished(120000));
        QCOMPARE(child.exitCode(), 0);
        QFile result(out);
        QVERIFY(result.open(QIODevice::ReadOnly));
        QCOMPARE(result.readAll(), QByteArray("found:[1,2,3]"));
    }

    void sameInputsSameName()
    {
        QCOMPARE(DiskCache::fileName(u"s"_s, u"u"_s, u"k"_s), DiskCache::fileName(u"s"_s, u"u"_s, u"k"_s));
        QVERIFY(DiskCache::fileName(u"srv:8000"_s, u"admin"_s, u"materials"_s)
                    .startsWith(u"srv_8000_admin_materials_"_s));
    }

    void serversAndUsersGetTheirOwnFiles()
    {
        const QString key = u"scheduled_rules"_s;
        const QString a = DiskCache::fileFor(u"http://one:8000"_s, u"alice"_s, key);
        const QString b = DiskCache::fileFor(u"http://one:8000"_s, u"bob"_s, key);
        const QString c = DiskCache::fileFor(u"http://two:8000"_s, u"alice"_s, key);
        QVERIFY(a != b);
        QVERIFY(a != c);
        QVERIFY(b != c);

        // The session's values at the moment of the call decide the file.
        setSession(u"http://one:8000"_s, u"alice"_s);
        DiskCache::write(key, "alice@one");
        setSession(u"http://one:8000"_s, u"bob"_s);
        DiskCache::write(key, "bob@one");
        setSession(u"http://two:8000"_s, u"alice"_s);
        DiskCache::write(key, "alice@two");
        DiskCache::flush();
        QCOMPARE(DiskCache::read(key), std::optional<QByteArray>("alice@two"));
        setSession(u"http://one:8000"_s, u"bob"_s);
        QCOMPARE(DiskCache::read(key), std::optional<QByteArray>("bob@one"));
        setSession(u"http://one:8000"_s, u"alice"_s);
        QCOMPARE(DiskCache::read(key), std::optional<QByteArray>("alice@one"));
    }

    void punctuationOnlyDifferenceStillTwoFiles()
    {
        const QString slash = DiskCache::fileName(u"s"_s, u"u"_s, u"a/b"_s);
        const QString bar = DiskCache::fileName(u"s"_s, u"u"_s, u"a|b"_s);
        QVERIFY(slash.startsWith(u"s_u_a_b_"_s));
        QVERIFY(bar.startsWith(u"s_u_a_b_"_s));
        QVERIFY(slash != bar);
    }

    void keysCannotLeaveTheFolder_data()
    {
        QTest::addColumn<QString>("key");
        QTest::newRow("parent") << u"../x"_s;
        QTest::newRow("deep parent") << u"../../../../etc/passwd"_s;
        QTest::newRow("absolute") << u"/tmp/evil"_s;
        QTest::newRow("backslashes and dots") << u"..\\..\\x"_s;
        QTest::newRow("only dots") << u".."_s;
        QTest::newRow("nul and newline") << u"a\u0000b\nc"_s;
    }
    void keysCannotLeaveTheFolder()
    {
        QFETCH(QString, key);
        setSession(u"../.."_s, u".."_s);
        const QString path = DiskCache::file(key);
        QVERIFY2(insideCacheDir(path), qPrintable(path));
        const QString name = QFileInfo(path).fileName();
        QVERIFY(!name.contains(u'/'));
        QVERIFY(!name.contains(u'\\'));
        QVERIFY(!name.startsWith(u'.'));
        DiskCache::write(key, "inside");
        DiskCache::flush();
        QCOMPARE(DiskCache::read(key), std::optional<QByteArray>("inside"));
        QVERIFY(QFile::exists(path));
    }

    void longTextsKeepTheirEndWithin255Bytes_data()
    {
        QTest::addColumn<QString>("key");
        QTest::newRow("ascii") << QString(400, u'k') + u"END"_s;
        QTest::newRow("chinese") << QString(400, QChar(0x4E2D)) + u"尾"_s;
        QTest::newRow("combining marks") << QString(300, u'e') + QString(300, QChar(0x0301)) + u"z"_s;
        QTest::newRow("emoji") << QString(100, QChar(0x263A)) + u"😀👍🏽end"_s;
    }
    void longTextsKeepTheirEndWithin255Bytes()
    {
        QFETCH(QString, key);
        const QString name = DiskCache::fileName(u"http://server:8000"_s, u"admin"_s, key);
        QVERIFY2(name.toUtf8().size() <= 255, qPrintable(QString::number(name.toUtf8().size())));
        const QString readable = name.left(name.lastIndexOf(u'_'));
        QVERIFY(!readable.isEmpty());
        // The key's own end survives; the server address may be cut.
        const QString lastKeyChar = key.right(1);
        QVERIFY(readable.endsWith(lastKeyChar) || lastKeyChar.at(0).category() == QChar::Symbol_Other);
        // Two long texts that differ only at their start still get two names.
        QVERIFY(name != DiskCache::fileName(u"http://other:8000"_s, u"admin"_s, key));
        // It can be written and read back.
        setSession(u"http://server:8000"_s, u"admin"_s);
        DiskCache::write(key, "long");
        DiskCache::flush();
        QCOMPARE(DiskCache::read(key), std::optional<QByteArray>("long"));
    }

    void readablePart()
    {
        QVERIFY(DiskCache::fileName(u"srv"_s, u"张三"_s, u"materials"_s).startsWith(u"srv_张三_materials_"_s));
        // Nothing configured: the raw text begins "||".
        QVERIFY(DiskCache::fileName(QString(), QString(), u"materials"_s).startsWith(u"__materials_"_s));
        // Emoji and other symbols become "_", one per scalar.
        QVERIFY(DiskCache::fileName(u"s"_s, u"u"_s, u"a😀b"_s).startsWith(u"s_u_a_b_"_s));
    }

    // Writes of one key are applied in the order they were made.
    void lastWriteWins()
    {
        setSession(u"srv"_s, u"admin"_s);
        for (int i = 0; i < 200; ++i)
            DiskCache::write(u"order"_s, QByteArray::number(i));
        DiskCache::flush();
        QCOMPARE(DiskCache::read(u"order"_s), std::optional<QByteArray>("199"));
    }

    // A read right after a write sees it, also while the writer thread is
    // still busy with an earlier, large entry.
    void readSeesPendingWrite()
    {
        setSession(u"srv"_s, u"admin"_s);
        DiskCache::write(u"conversations"_s, "old");
        DiskCache::flush();
        DiskCache::write(u"big"_s, QByteArray(32 * 1024 * 1024, 'x'));
        DiskCache::write(u"conversations"_s, "new");
        QCOMPARE(DiskCache::read(u"conversations"_s), std::optional<QByteArray>("new"));
        DiskCache::flush();
        QCOMPARE(DiskCache::read(u"conversations"_s), std::optional<QByteArray>("new"));
        QFile::remove(DiskCache::file(u"big"_s));
    }

    // The system may empty the caches folder at any time; the next write
    // makes it again.
    void folderRemovedWhileRunning()
    {
        setSession(u"srv"_s, u"admin"_s);
        DiskCache::write(u"again"_s, "one");
        DiskCache::flush();
        QVERIFY(QDir(DiskCache::dir()).removeRecursively());
        QCOMPARE(DiskCache::read(u"again"_s), std::nullopt);
        DiskCache::write(u"again"_s, "two");
        DiskCache::flush();
        QCOMPARE(DiskCache::read(u"again"_s), std::optional<QByteArray>("two"));
    }
};

VELMORA_TEST(DiskCacheProbe)
VELMORA_TEST(DiskCacheTest)
#include "tst_diskcache.moc"
