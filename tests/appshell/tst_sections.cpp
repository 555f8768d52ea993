#include "Core/AuthStore.h"
#include "Core/ChatStore.h"
#include "UI/Pages/MacNavigation.h"
#include "UI/Shell/MacRail.h"
#include "UI/Shell/MacRailItem.h"
#include "UI/Accounts/MacAccountsView.h"
#include "UI/Cards/CardsView.h"
#include "UI/Items/MacItemsView.h"
#include "UI/Orders/MacOrdersView.h"
#include "UI/Manage/MacCardsView.h"
#include "UI/Shell/MacRootView.h"
#include "UI/Shell/MacStackHost.h"
#include "UI/Pages/MacSection.h"
#include "UI/Shell/MacSectionPlaceholder.h"
#include "UI/Overview/MacOverviewView.h"
#include "UI/Chat/MacChatView.h"
#include "UI/Settings/MacDevicesView.h"
#include "UI/Manage/MacManageCard.h"
#include "UI/Manage/MacManageView.h"
#include "UI/RiskLogs/RiskLogsView.h"

#include "TestRegistry.h"

#include <QSettings>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The tiles the rail highlights.
QList<MacSection> highlighted(const MacRail &rail)
{
    QList<MacSection> list;
    for (const QList<MacSection> &group : MacRail::groups()) {
        for (MacSection section : group) {
            if (rail.tile(section)->selected())
                list.append(section);
        }
    }
    return list;
}

} // namespace

class TestSections : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { QSettings().remove(MacNavigation::kSectionKey); }

    void fifteenSectionsInOrder()
    {
        const QStringList raws = {u"messages"_s, u"orders"_s,   u"cardKeys"_s,  u"items"_s,      u"manage"_s,
                                  u"accounts"_s, u"cards"_s,    u"agents"_s,    u"aiChannels"_s, u"publish"_s,
                                  u"materials"_s, u"imagePacks"_s, u"riskLogs"_s, u"devices"_s,  u"overview"_s};
        QCOMPARE(MacSection::allCases().size(), 15);
        for (int i = 0; i < raws.size(); ++i) {
            const MacSection section = MacSection::allCases().at(i);
            QCOMPARE(section.rawValue(), raws.at(i));
            QCOMPARE(section.id(), raws.at(i));
            QCOMPARE(MacSection::fromRaw(raws.at(i)), std::optional<MacSection>(section));
            // Exactly the nine hub sections are "more"; they alone have a blurb.
            QCOMPARE(section.isMore(), i >= 5 && i <= 13);
            QCOMPARE(section.blurb().isEmpty(), i < 5);
        }
        QCOMPARE(MacSection(MacSection::agents).title(), u"AI 客服"_s);
        QCOMPARE(MacSection(MacSection::overview).selectedIcon(), u"chart.bar.fill"_s);
    }

    void parsingIsExact_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::newRow("capital") << u"Messages"_s;
        QTest::newRow("blank around") << u" orders"_s;
        QTest::newRow("empty") << QString();
        QTest::newRow("title") << u"消息"_s;
        QTest::newRow("unknown") << u"statistics"_s;
    }

    void parsingIsExact()
    {
        QFETCH(QString, raw);
        QVERIFY(!MacSection::fromRaw(raw));
    }

    void storedSectionPicksScreenAndTile_data()
    {
        QTest::addColumn<QString>("stored"); // empty: nothing stored
        QTest::addColumn<int>("shown");
        QTest::addColumn<int>("tile");
        QTest::newRow("nothing stored") << QString() << int(MacSection::messages) << int(MacSection::messages);
        QTest::newRow("unknown text") << u"statistics"_s << int(MacSection::messages) << int(MacSection::messages);
        QTest::newRow("orders") << u"orders"_s << int(MacSection::orders) << int(MacSection::orders);
        QTest::newRow("accounts (more)") << u"accounts"_s << int(MacSection::accounts) << int(MacSection::manage);
        QTest::newRow("cards (more)") << u"cards"_s << int(MacSection::cards) << int(MacSection::manage);
        QTest::newRow("overview has a tile") << u"overview"_s << int(MacSection::overview) << int(MacSection::overview);
    }

    void storedSectionPicksScreenAndTile()
    {
        QFETCH(QString, stored);
        QFETCH(int, shown);
        QFETCH(int, tile);
        if (!stored.isEmpty())
            QSettings().setValue(MacNavigation::kSectionKey, stored);
        ChatStore store;
        MacRootView root(&AuthStore::shared(), &store);
        QCOMPARE(root.section().position(), shown);
        if (shown == MacSection::messages) {
            QVERIFY(qobject_cast<MacChatView *>(root.screen()));
            QVERIFY(!qobject_cast<MacChatView *>(root.screen())->fixedAccountId());
        } else if (shown == MacSection::accounts) {
            QVERIFY(qobject_cast<MacAccountsView *>(root.screen())); // the account page is built
        } else if (shown == MacSection::orders) {
            QVERIFY(qobject_cast<MacOrdersView *>(root.screen())); // every account's orders
        } else if (shown == MacSection::cards) {
            // The delivery cards beside their editor.
            QVERIFY(qobject_cast<MacCardsView *>(root.screen()));
        } else if (shown == MacSection::overview) {
            QVERIFY(qobject_cast<MacOverviewView *>(root.screen())); // the order statistics
        } else {
            auto *placeholder = qobject_cast<MacSectionPlaceholder *>(root.screen());
            QVERIFY(placeholder);
            QCOMPARE(placeholder->section().position(), shown);
        }
        QCOMPARE(highlighted(*root.rail()), QList<MacSection>{MacSection(MacSection::Case(tile))});
    }

    void aHubSectionGivenDirectlyHighlightsNoTile()
    {
        ChatStore store;
        MacRail rail(&store);
        rail.setSection(MacSection::accounts);
        QVERIFY(highlighted(rail).isEmpty());
    }

    void choosingSwitchesStoresAndReplacesTheScreen()
    {
        ChatStore store;
        MacRootView root(&AuthStore::shared(), &store);
        QPointer<QWidget> first = root.screen();
        QTest::mouseClick(root.rail()->tile(MacSection::orders), Qt::LeftButton);
        QCOMPARE(QSettings().value(MacNavigation::kSectionKey).toString(), u"orders"_s);
        QCOMPARE(root.section(), MacSection(MacSection::orders));
        QVERIFY(root.screen() != first.data());
        QTRY_VERIFY(!first); // the old screen goes

        MacNavigation::shared().show(MacSection::imagePacks);
        QCOMPARE(root.section(), MacSection(MacSection::imagePacks));
        QCOMPARE(highlighted(*root.rail()), QList<MacSection>{MacSection(MacSection::manage)});
        QCOMPARE(MacNavigation::storedRaw(), u"imagePacks"_s);
    }

    // Sections whose screens exist show them; the hub opens its cards.
    void builtScreensAndTheHub()
    {
        QSettings().setValue(MacNavigation::kSectionKey, u"devices"_s);
        ChatStore store;
        MacRootView root(&AuthStore::shared(), &store);
        QVERIFY(qobject_cast<MacDevicesView *>(root.screen()));
        MacNavigation::shared().show(MacSection::riskLogs);
        QVERIFY(qobject_cast<RiskLogsView *>(root.screen()));

        QTest::mouseClick(root.rail()->tile(MacSection::manage), Qt::LeftButton);
        auto *hub = qobject_cast<MacManageView *>(root.screen());
        QVERIFY(hub);
        QCOMPARE(hub->cards().size(), 9);
        QTest::mouseClick(hub->card(MacSection::agents), Qt::LeftButton);
        QCOMPARE(MacNavigation::storedRaw(), u"agents"_s);
        QCOMPARE(root.section(), MacSection(MacSection::agents));
        QCOMPARE(highlighted(*root.rail()), QList<MacSection>{MacSection(MacSection::manage)});
        // "管理" again shows the hub.
        QTest::mouseClick(root.rail()->tile(MacSection::manage), Qt::LeftButton);
        QVERIFY(qobject_cast<MacManageView *>(root.screen()));
    }

    void aRegisteredScreenReplacesThePlaceholder()
    {
        MacRootView::setScreenFactory(MacSection::items, [](MacSection, ChatStore *) {
            auto *w = new QWidget;
            w->setObjectName(u"itemsScreen"_s);
            return w;
        });
        QSettings().setValue(MacNavigation::kSectionKey, u"items"_s);
        ChatStore store;
        MacRootView root(&AuthStore::shared(), &store);
        QCOMPARE(root.screen()->objectName(), u"itemsScreen"_s);
        MacRootView::setScreenFactory(MacSection::items, {});
        MacNavigation::shared().show(MacSection::items);
        MacNavigation::shared().show(MacSection::orders);
        MacNavigation::shared().show(MacSection::items);
        // Without the factory the section's own screen is back.
        QVERIFY(qobject_cast<MacItemsView *>(root.screen()));
    }
};

VELMORA_TEST(TestSections)
#include "tst_sections.moc"
