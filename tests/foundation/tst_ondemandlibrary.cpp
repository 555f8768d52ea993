#include "TestRegistry.h"

#include "Core/SealKit/SealKitApi.h"
#include "Core/SealKitLoader.h"
#include "Platform/OnDemandLibrary.h"

#include <QByteArray>
#include <QSet>
#include <QTest>

#include <link.h>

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
    // How many separate copies of the sealing library the process has
    // loaded: one load base per loaded object of that file. (Counting lines
    // of /proc/self/maps at file offset 0 counts one copy twice wherever the
    // linker starts both its read-only and its code segment at offset 0, as
    // it does for a small optimised library.)
    static int sealMappings()
    {
        QSet<quintptr> bases;
        dl_iterate_phdr(
            [](dl_phdr_info *info, size_t, void *data) {
                const QByteArray name(info->dlpi_name ? info->dlpi_name : "");
                if (name.endsWith(QByteArrayLiteral("/") + kSealKitLibrary) || name == kSealKitLibrary)
                    static_cast<QSet<quintptr> *>(data)->insert(quintptr(info->dlpi_addr));
                return 0;
            },
            &bases);
        return int(bases.size());
    }
};

VELMORA_TEST(TestOnDemandLibrary)
#include "tst_ondemandlibrary.moc"
