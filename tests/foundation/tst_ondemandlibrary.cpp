#include "TestRegistry.h"

#include "Core/SealKit/SealKitApi.h"
#include "Core/SealKitLoader.h"
#include "Platform/OnDemandLibrary.h"

#include <QTest>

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
};

VELMORA_TEST(TestOnDemandLibrary)
#include "tst_ondemandlibrary.moc"
