#include "TestRegistry.h"

#include "Core/AppInfo.h"

#include <QCoreApplication>
#include <QTest>

// The build, the shared test main and the application identity hold together.
class TestSmoke : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void applicationIdentity()
    {
        QCOMPARE(QCoreApplication::organizationName(), QStringLiteral("Velmora"));
        QVERIFY(!AppInfo::shortVersion().isEmpty());
    }
};

VELMORA_TEST(TestSmoke)
#include "tst_smoke.moc"
