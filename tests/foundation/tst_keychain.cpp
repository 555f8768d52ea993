/*
 * Exercises Keychain, a sealed key-value store kept in one file. Tests use set and get through an
 * in-process cache, resetCacheForTesting to act as a restart, and seal, open and deriveKey to
 * inspect the bytes directly. init calls wipeSessionState before every test function, and the
 * tests expect the store to start absent. Tests damage, replace or block the file, then check
 * three things. A bad file is renamed intact to a secure-store.bin.bad- name. A file that cannot
 * be opened or moved is never written over. Writes stay private and keep every key when several
 * threads write at once.
 */
#include "TestRegistry.h"

#include "SessionSandbox.h"

#include "Core/Keychain.h"
#include "Core/SealKitLoader.h"
#include "Platform/MachineId.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTest>

#include <thread>
#include <vector>

#include <unistd.h>

namespace {

// An unreadable or missing file reads as empty, the same as an empty file. Tests that care about
// the difference check existence separately.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

QString storeDir()
{
    return QFileInfo(Keychain::filePath()).absolutePath();
}

// The files moved aside, oldest name first.
QStringList setAside()
{
    // Lists files only, so a link or folder moved aside needs the wider filters used in later
    // tests.
    return QDir(storeDir()).entryList({QStringLiteral("secure-store.bin.bad-*")}, QDir::Files, QDir::Name);
}

QByteArray sealedAsHere(const QByteArray &plaintext)
{
    // Seals with this machine's derived key, as the store itself would. This lets tests write
    // properly sealed files whose plaintext is wrong. Returns an empty array if sealing fails.
    return Keychain::seal(plaintext, Keychain::deriveKey(MachineId::current())).value_or(QByteArray());
}

QJsonObject openedAsHere(const QByteArray &combined)
{
    const auto plain = Keychain::open(combined, Keychain::deriveKey(MachineId::current()));
    // Returns an empty object when opening fails or the text is not a JSON object, so neither case
    // can be told apart from an empty store.
    return plain ? QJsonDocument::fromJson(*plain).object() : QJsonObject();
}

} // namespace

// The encrypted file store: what it writes, that it reads it back, and that a
// bad file is kept aside instead of being written over.
class TestKeychain : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { wipeSessionState(); }
    void cleanupTestCase() { wipeSessionState(); }

    void keyContextAndMachineId()
    {
        // Only the context's length and its last byte are pinned here.
        QCOMPARE(qstrlen(Keychain::kKeyContext), 23u);
        QVERIFY(QByteArray(Keychain::kKeyContext).endsWith('|'));
        QVERIFY(!MachineId::current().isEmpty());
        // deriveKey yields 32 bytes and changes when one character of the input changes.
        QCOMPARE(Keychain::deriveKey(QStringLiteral("abc")).size(), 32);
        QVERIFY(Keychain::deriveKey(QStringLiteral("abc")) != Keychain::deriveKey(QStringLiteral("abd")));
    }

    void firstStartWritesNothing()
    {
        QVERIFY(!Keychain::get(QStringLiteral("token")));
        const QString path = Keychain::filePath();
        // get alone creates the folder but no file.
        QVERIFY(QFileInfo(storeDir()).isDir()); // the folder is made on the way
        QVERIFY(!QFileInfo::exists(path));
        QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("secure-store.bin"));
        QVERIFY(setAside().isEmpty());
    }

    void roundTrip()
    {
        // The quote, backslash and newline need escaping in JSON, and the Chinese text needs
        // UTF-8, so this value tests the encoding in both directions.
        const QString unicode = QStringLiteral("密码 \"quoted\" \\ \n end");
        Keychain::set(QStringLiteral("token"), QStringLiteral("T1"));
        Keychain::set(QStringLiteral("saved_password"), unicode);
        QCOMPARE(Keychain::get(QStringLiteral("token")), QStringLiteral("T1"));
        // Sealed by the library loaded for it.
        QVERIFY(SealKitLoader::isLoaded());

        const QByteArray file = readAll(Keychain::filePath());
        // 28 bytes is the least a sealed file holds here; the cut27 row below drops under it.
        QVERIFY(file.size() >= 28);
        QVERIFY(!file.contains("T1"));
        const QJsonObject plain = openedAsHere(file);
        QCOMPARE(plain.value(QStringLiteral("token")).toString(), QStringLiteral("T1"));
        QCOMPARE(plain.value(QStringLiteral("saved_password")).toString(), unicode);

        // What a restart sees.
        Keychain::resetCacheForTesting();
        QCOMPARE(Keychain::get(QStringLiteral("token")), QStringLiteral("T1"));
        QCOMPARE(Keychain::get(QStringLiteral("saved_password")), unicode);

        // nullopt removes the key, and the other key survives the rewrite.
        Keychain::set(QStringLiteral("token"), std::nullopt);
        Keychain::resetCacheForTesting();
        QVERIFY(!Keychain::get(QStringLiteral("token")));
        QCOMPARE(Keychain::get(QStringLiteral("saved_password")), unicode);

        // Removing the last key leaves a file holding an empty object.
        Keychain::set(QStringLiteral("saved_password"), std::nullopt);
        // Removing the last key still leaves a sealed file rather than deleting it.
        QVERIFY(openedAsHere(readAll(Keychain::filePath())).isEmpty());
        QVERIFY(readAll(Keychain::filePath()).size() >= 28);
        QVERIFY(setAside().isEmpty());
    }

    void everyWriteUsesAFreshNonce()
    {
        Keychain::set(QStringLiteral("k"), QStringLiteral("v"));
        const QByteArray first = readAll(Keychain::filePath());
        Keychain::set(QStringLiteral("k"), QStringLiteral("v"));
        const QByteArray second = readAll(Keychain::filePath());
        QCOMPARE(first.size(), second.size());
        QVERIFY(first != second);
        // The first 12 bytes, where flipNonce strikes, differ each time. Same plaintext and same
        // size, but a new nonce and therefore different bytes.
        QVERIFY(first.left(12) != second.left(12));
        Keychain::set(QStringLiteral("absent"), std::nullopt); // still rewrites
        QVERIFY(readAll(Keychain::filePath()) != second);
    }

    void fileIsPrivate()
    {
        Keychain::set(QStringLiteral("token"), QStringLiteral("T"));
        const QString path = Keychain::filePath();
        // Even over an existing file that others could read.
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                | QFileDevice::ReadGroup | QFileDevice::ReadOther));
        // Rewriting over a file readable by group and others must leave it readable and writable
        // by the owner only.
        Keychain::set(QStringLiteral("token"), QStringLiteral("T2"));
        const auto perms = QFile::permissions(path);
        QVERIFY(perms.testFlag(QFileDevice::ReadOwner));
        QVERIFY(perms.testFlag(QFileDevice::WriteOwner));
        // Owner execute is in this set too, so only owner read and write may remain.
        const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                            | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther
                            | QFileDevice::ExeOwner;
        QCOMPARE(perms & others, QFileDevice::Permissions());
    }

    void badFileIsMovedAside_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::newRow("cut to 27 bytes") << "cut27";
        QTest::newRow("last byte cut") << "cut1";
        QTest::newRow("bit flipped in the ciphertext") << "flipCipher";
        QTest::newRow("bit flipped in the tag") << "flipTag";
        QTest::newRow("bit flipped in the nonce") << "flipNonce";
        QTest::newRow("empty file") << "empty";
        QTest::newRow("written on another machine") << "otherMachine";
        QTest::newRow("plaintext not an object") << "notObject";
        QTest::newRow("value not a text") << "notText";
        QTest::newRow("plaintext not JSON") << "notJson";
    }

    void badFileIsMovedAside()
    {
        QFETCH(QString, damage);
        Keychain::set(QStringLiteral("token"), QStringLiteral("T1"));
        Keychain::set(QStringLiteral("cardkey_api_key"), QStringLiteral("K1"));
        const QString path = Keychain::filePath();
        QByteArray bytes = readAll(path);
        // More than 28 bytes, so byte 14 and the last byte exist for the flips below.
        QVERIFY(bytes.size() > 28);

        // Byte 0 lies in the nonce, byte 14 past it in the ciphertext, and the last byte in the
        // tag. cut27 and empty are too short to be sealed. otherMachine opens only with the other
        // key. The last three rows seal correctly but hold the wrong JSON.
        if (damage == u"cut27")
            bytes.truncate(27);
        else if (damage == u"cut1")
            bytes.chop(1);
        else if (damage == u"flipCipher")
            bytes[14] = char(bytes[14] ^ 0x01);
        else if (damage == u"flipTag")
            bytes[bytes.size() - 1] = char(bytes[bytes.size() - 1] ^ 0x80);
        else if (damage == u"flipNonce")
            bytes[0] = char(bytes[0] ^ 0x10);
        else if (damage == u"empty")
            bytes.clear();
        else if (damage == u"otherMachine")
            bytes = *Keychain::seal(R"({"token":"T1","cardkey_api_key":"K1"})",
                                    Keychain::deriveKey(QStringLiteral("another-machine")));
        else if (damage == u"notObject")
            bytes = sealedAsHere("[\"T1\"]");
        else if (damage == u"notText")
            bytes = sealedAsHere(R"({"token":"T1","n":1})");
        else if (damage == u"notJson")
            bytes = sealedAsHere("token=T1");
        writeAll(path, bytes);

        // A restart meets the bad file: the store reads empty...
        Keychain::resetCacheForTesting();
        // Both keys are gone, even in notText where token is a proper text: a bad file drops the
        // whole store, not single entries.
        QVERIFY(!Keychain::get(QStringLiteral("token")));
        QVERIFY(!Keychain::get(QStringLiteral("cardkey_api_key")));
        // ...and the file now stands aside, byte for byte, under a time-stamped name.
        const QStringList aside = setAside();
        QCOMPARE(aside.size(), 1);
        // The stamp is eight date digits and six time digits with no suffix, since only one file
        // was set aside.
        QVERIFY2(QRegularExpression(QStringLiteral("^secure-store\\.bin\\.bad-\\d{8}-\\d{6}$"))
                     .match(aside.first()).hasMatch(),
                 qPrintable(aside.first()));
        const QString asidePath = QDir(storeDir()).filePath(aside.first());
        // Compared with the damaged bytes as written, so the move kept the content exact.
        QCOMPARE(readAll(asidePath), bytes);
        QVERIFY(!QFileInfo::exists(path));

        // The next write starts a new file and leaves the old one alone.
        Keychain::set(QStringLiteral("token"), QStringLiteral("T2"));
        QCOMPARE(readAll(asidePath), bytes);
        Keychain::resetCacheForTesting();
        QCOMPARE(Keychain::get(QStringLiteral("token")), QStringLiteral("T2"));
        // Writing the fresh file sets nothing else aside.
        QCOMPARE(setAside().size(), 1);

        if (damage == u"otherMachine") {
            // Nothing lost: on the machine that wrote it the old file still opens.
            const auto plain = Keychain::open(readAll(asidePath), Keychain::deriveKey(QStringLiteral("another-machine")));
            QVERIFY(plain);
            QCOMPARE(QJsonDocument::fromJson(*plain).object().value(QStringLiteral("cardkey_api_key")).toString(),
                     QStringLiteral("K1"));
        }
    }

    void twoBadFilesInOneSecondKeepBoth()
    {
        const QString path = Keychain::filePath();
        // Two bad files in quick succession, likely within one second, must still get two distinct
        // aside names.
        writeAll(path, "first bad file");
        Keychain::resetCacheForTesting();
        QVERIFY(!Keychain::get(QStringLiteral("token")));
        writeAll(path, "second bad file");
        Keychain::resetCacheForTesting();
        QVERIFY(!Keychain::get(QStringLiteral("token")));

        const QStringList aside = setAside();
        QCOMPARE(aside.size(), 2);
        QStringList contents;
        for (const QString &name : aside)
            contents << QString::fromLatin1(readAll(QDir(storeDir()).filePath(name)));
        // Sorted by content, so the check does not depend on which file received which name.
        contents.sort();
        QCOMPARE(contents, QStringList({QStringLiteral("first bad file"), QStringLiteral("second bad file")}));
    }

    void missingFileIsNotBad()
    {
        // A first get with no file present must not count as a bad file.
        QVERIFY(!Keychain::get(QStringLiteral("token")));
        Keychain::set(QStringLiteral("token"), QStringLiteral("T"));
        QVERIFY(setAside().isEmpty());
    }

    // A store that cannot even be opened, also by the super-user (a link
    // that points at itself): it reads as empty and is never written over.
    void unreadableStoreIsNeverOverwritten()
    {
        Keychain::set(QStringLiteral("token"), QStringLiteral("T1"));
        const QString path = Keychain::filePath();
        QVERIFY(QFile::remove(path));
        // symlink returns 0 on success. Opening the path afterwards fails with too many levels of
        // links.
        QCOMPARE(::symlink(QFile::encodeName(path).constData(), QFile::encodeName(path).constData()), 0);
        Keychain::resetCacheForTesting();
        QVERIFY(!Keychain::get(QStringLiteral("token")));
        Keychain::set(QStringLiteral("token"), QStringLiteral("T2"));
        // The new value goes to a fresh file at the path, as the later reset and get confirm.
        QCOMPARE(Keychain::get(QStringLiteral("token")), QStringLiteral("T2"));
        // The link itself stands aside, still pointing where it did; the
        // store starts a new file.
        const QStringList aside = QDir(storeDir()).entryList({QStringLiteral("secure-store.bin.bad-*")},
                                                             QDir::AllEntries | QDir::System | QDir::Hidden);
        // QDir lists a link whose target never resolves only under the System filter, hence the
        // wider filters above.
        QCOMPARE(aside.size(), 1);
        const QFileInfo kept(QDir(storeDir()).filePath(aside.first()));
        QVERIFY(kept.isSymLink());
        // The kept link still names the store path, so it was renamed, not recreated.
        QCOMPARE(kept.symLinkTarget(), path);
        Keychain::resetCacheForTesting();
        QCOMPARE(Keychain::get(QStringLiteral("token")), QStringLiteral("T2"));
    }

    void folderInPlaceOfTheFileIsMovedAside()
    {
        const QString path = Keychain::filePath();
        // Makes the store path a folder that is not empty, holding a subfolder.
        QVERIFY(QDir().mkpath(path + QStringLiteral("/inside")));
        QVERIFY(!Keychain::get(QStringLiteral("token")));
        Keychain::set(QStringLiteral("token"), QStringLiteral("T"));
        QVERIFY(QFileInfo(path).isFile());
        const QStringList aside = QDir(storeDir()).entryList({QStringLiteral("secure-store.bin.bad-*")}, QDir::Dirs);
        QCOMPARE(aside.size(), 1);
        // The whole folder moved intact, subfolder included.
        QVERIFY(QFileInfo(QDir(storeDir()).filePath(aside.first() + QStringLiteral("/inside"))).isDir());
    }

    void badFileWithEveryAsideNameTakenIsNotOverwritten()
    {
        // Every name the store could move the file to, for this second and
        // the next few, is already taken.
        const QString path = Keychain::filePath();
        // Names are built from UTC time, matching the stamps this test expects the store to try.
        const QDateTime now = QDateTime::currentDateTimeUtc();
        // Fills four seconds from now, each with the plain stamp and the suffixes -2 to -99, which
        // covers the time this test takes.
        for (int second = 0; second < 4; ++second) {
            const QString base = path + QStringLiteral(".bad-")
                                 + now.addSecs(second).toString(QStringLiteral("yyyyMMdd-HHmmss"));
            for (int n = 1; n < 100; ++n)
                writeAll(n == 1 ? base : base + QLatin1Char('-') + QString::number(n), "taken");
        }
        writeAll(path, "bad bytes that must survive");
        Keychain::resetCacheForTesting();
        QVERIFY(!Keychain::get(QStringLiteral("token")));
        Keychain::set(QStringLiteral("token"), QStringLiteral("T"));
        QCOMPARE(Keychain::get(QStringLiteral("token")), QStringLiteral("T")); // this process still sees it
        // The bad file is unchanged, and the new value lives only in memory.
        QCOMPARE(readAll(path), QByteArray("bad bytes that must survive"));
    }

    // A bad file that cannot be moved aside, also by the super-user: it sits
    // so deep that its aside name would be longer than the system allows.
    void badFileThatCannotMoveIsNotOverwritten()
    {
        const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        const QString appPart = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation).mid(dataHome.size());
        const QString fileName = QStringLiteral("/secure-store.bin");
        constexpr int kLongestPath = 4095; // PATH_MAX less its terminating zero
        // Sizes the data home so the store path comes out at exactly 4090 characters. Adding .bad-
        // and a 15-character stamp gives 4110, which exceeds the limit by 15.
        const qsizetype homeLength = kLongestPath - 5 - appPart.size() - fileName.size();
        const QString deepRoot = dataHome + QStringLiteral("/deep");
        QString deepHome = deepRoot;
        // Adds folders of 200 d's while more than 251 characters remain, then one last folder of
        // left-1 characters so the slash and name land exactly on homeLength. For example, 300
        // left gives a 200 folder, leaving 99, then a 98 folder. Each path part stays at most 250
        // characters.
        while (deepHome.size() < homeLength) {
            const qsizetype left = homeLength - deepHome.size();
            deepHome += QLatin1Char('/') + QString(left > 251 ? 200 : left - 1, QLatin1Char('d'));
        }
        const QByteArray savedHome = qgetenv("XDG_DATA_HOME");
        // The store follows XDG_DATA_HOME, as the length check on the path below confirms.
        qputenv("XDG_DATA_HOME", QFile::encodeName(deepHome));
        // On every exit, restores the variable, drops the cached store that points into the deep
        // folder, and deletes the tree.
        const auto restore = qScopeGuard([&] {
            qputenv("XDG_DATA_HOME", savedHome);
            Keychain::resetCacheForTesting();
            QDir(deepRoot).removeRecursively();
        });

        const QString path = Keychain::filePath();
        QCOMPARE(path.size(), kLongestPath - 5);
        writeAll(path, "bad bytes that must survive");
        Keychain::resetCacheForTesting();
        // Registered before the get that triggers the failed rename. The test also fails if that
        // critical message never comes.
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("File name too long")));
        QVERIFY(!Keychain::get(QStringLiteral("token")));
        Keychain::set(QStringLiteral("token"), QStringLiteral("T"));
        QCOMPARE(Keychain::get(QStringLiteral("token")), QStringLiteral("T")); // this process still sees it
        QCOMPARE(readAll(path), QByteArray("bad bytes that must survive"));
        // Nothing was moved aside.
        QVERIFY(setAside().isEmpty());
    }

    void concurrentWritersKeepEachOthersKeys()
    {
        // 4 threads of 8 keys make 32 distinct keys; for example, thread 2's sixth key, k2-5,
        // holds 205.
        constexpr int kThreads = 4;
        constexpr int kKeysEach = 8;
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([t] {
                for (int i = 0; i < kKeysEach; ++i)
                    Keychain::set(QStringLiteral("k%1-%2").arg(t).arg(i), QString::number(t * 100 + i));
            });
        }
        for (auto &thread : threads)
            thread.join();
        // Reading after a reset checks that the file, not this process's cache, holds every
        // thread's keys.
        Keychain::resetCacheForTesting();
        for (int t = 0; t < kThreads; ++t) {
            for (int i = 0; i < kKeysEach; ++i)
                QCOMPARE(Keychain::get(QStringLiteral("k%1-%2").arg(t).arg(i)), QString::number(t * 100 + i));
        }
    }
};

VELMORA_TEST(TestKeychain)
#include "tst_keychain.moc"
