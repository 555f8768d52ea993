#include "TestRegistry.h"

#include "Core/SealKit/SealKitApi.h"
#include "Core/SealKitLoader.h"
#include "Platform/OnDemandLibrary.h"

#include <QFile>
#include <QTest>

#include <optional>

// Loading a library of ours on first use: found next to the build's
// programs, all its functions or none, and a reason when it fails.
class TestOnDemandLibrary : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void missingLibraryIsNamed()
    {
        QList<QFunctionPointer> resolved;
        QString error;
        QVERIFY(!OnDemandLibrary::loadAll("libvelmora_nosuch.so", "VELMORA_NOSUCH_LIBRARY", {"anything"}, &resolved,
                                          &error));
        QCOMPARE(error, QStringLiteral("libvelmora_nosuch.so not found"));
        QVERIFY(resolved.isEmpty());
        QVERIFY(!OnDemandLibrary::load("libvelmora_nosuch.so", "VELMORA_NOSUCH_LIBRARY", "anything", nullptr));
    }

    // One missing function and nothing is handed out; the reason names it.
    void allFunctionsOrNone()
    {
        QList<QFunctionPointer> resolved;
        QString error;
        QVERIFY(!OnDemandLibrary::loadAll(kSealKitLibrary, "VELMORA_SEAL_LIBRARY",
                                          {kSealKitSealSymbol, "velmoraNoSuchFunction"}, &resolved, &error));
        QVERIFY(resolved.isEmpty());
        QVERIFY2(error.contains(QStringLiteral("velmoraNoSuchFunction")), qPrintable(error));

        QVERIFY2(OnDemandLibrary::loadAll(kSealKitLibrary, "VELMORA_SEAL_LIBRARY",
                                          {kSealKitSealSymbol, kSealKitOpenSymbol}, &resolved, &error),
                 qPrintable(error));
        QCOMPARE(resolved.size(), 2);
        // The sealing functions the application uses are these very ones.
        const SealKitLoader::Functions kit = SealKitLoader::functions(&error);
        QVERIFY2(kit.seal && kit.open, qPrintable(error));
        QCOMPARE(reinterpret_cast<void *>(resolved.at(0)), reinterpret_cast<void *>(kit.seal));
        QCOMPARE(reinterpret_cast<void *>(resolved.at(1)), reinterpret_cast<void *>(kit.open));
    }

    // However often a load finds a symbol missing, the library is mapped
    // once and stays: the sealing functions handed out before still work.
    void mappedOnceAndKept()
    {
        QString error;
        const SealKitLoader::Functions kit = SealKitLoader::functions(&error);
        QVERIFY2(kit.seal && kit.open, qPrintable(error));
        for (int i = 0; i < 3; ++i) {
            QList<QFunctionPointer> resolved;
            QVERIFY(!OnDemandLibrary::loadAll(kSealKitLibrary, "VELMORA_SEAL_LIBRARY",
                                              {kSealKitSealSymbol, "velmoraNoSuchFunction"}, &resolved, &error));
        }
        QCOMPARE(sealMappings(), 1);
        const QByteArray key(32, 'k');
        const std::optional<QByteArray> sealed = kit.seal(QByteArrayLiteral("secret"), key);
        QVERIFY(sealed);
        QCOMPARE(kit.open(*sealed, key), std::optional<QByteArray>(QByteArrayLiteral("secret")));
    }

private:
    // How many separate mappings of the sealing library's file the process
    // has (its first segment, at file offset 0, once per mapping).
    static int sealMappings()
    {
        QFile maps(QStringLiteral("/proc/self/maps"));
        if (!maps.open(QIODevice::ReadOnly))
            return -1;
        int count = 0;
        for (const QByteArray &line : maps.readAll().split('\n')) {
            const QList<QByteArray> fields = line.simplified().split(' ');
            if (fields.size() >= 6 && fields.at(2) == "00000000" && fields.at(5).endsWith(kSealKitLibrary))
                ++count;
        }
        return count;
    }
};

VELMORA_TEST(TestOnDemandLibrary)
#include "tst_ondemandlibrary.moc"
