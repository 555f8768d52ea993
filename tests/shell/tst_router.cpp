/*
 * Checks AppRouter, a stack of route values that a page host pushes and pops, and SettingsRoute,
 * the enum some of those values hold. A fresh router starts empty even after another router was
 * pushed. pathChanged fires only when the stack really changes. The enum keeps fixed numbers and
 * hashes and compares correctly, also inside QVariant.
 */
#include "Core/AppRouter.h"
#include "Core/SettingsRoute.h"

#include "TestRegistry.h"

#include <QSet>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

class TestAppRouter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startsEmpty()
    {
        AppRouter router;
        QVERIFY(router.path().isEmpty());
        QVERIFY(!router.cardKeySelecting());
        // A second router (another stack host) starts empty as well.
        router.push(QVariant::fromValue(SettingsRoute::theme));
        AppRouter other;
        QVERIFY(other.path().isEmpty());
    }

    void pushAndPopNotify()
    {
        AppRouter router;
        QSignalSpy changed(&router, &AppRouter::pathChanged);
        router.push(u"order-1"_s);
        router.push(QVariant::fromValue(SettingsRoute::accounts));
        QCOMPARE(router.path().size(), 2);
        QCOMPARE(router.path().last().value<SettingsRoute>(), SettingsRoute::accounts);
        router.pop();
        QCOMPARE(router.path(), QVariantList{u"order-1"_s});
        router.pop();
        router.pop(); // nothing left: no change
        // Four changes: two pushes and the two pops that removed something; popping the empty
        // stack emits nothing.
        QCOMPARE(changed.size(), 4);
        QSignalSpy selecting(&router, &AppRouter::cardKeySelectingChanged);
        router.setCardKeySelecting(true);
        QVERIFY(router.cardKeySelecting());
        QCOMPARE(selecting.size(), 1);
    }

    void settingsRoutes()
    {
        // Fixes the enum's numbering at these three points.
        QCOMPARE(int(SettingsRoute::accounts), 0);
        QCOMPARE(int(SettingsRoute::theme), 11);
        QCOMPARE(int(SettingsRoute::aiChannels), 14);
        // The duplicate collapses, which shows the enum hashes and compares as a QSet key.
        QSet<SettingsRoute> set{SettingsRoute::items, SettingsRoute::items, SettingsRoute::cards};
        QCOMPARE(set.size(), 2);
        QCOMPARE(QVariant::fromValue(SettingsRoute::batchPublish), QVariant::fromValue(SettingsRoute::batchPublish));
    }
};

VELMORA_TEST(TestAppRouter)
#include "tst_router.moc"
