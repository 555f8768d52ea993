/*
 * Checks Section, the fifteen-case set of app sections, and how RootView, Rail and Navigation use
 * it. This covers parsing raw names, restoring the stored section from QSettings when RootView is
 * built, picking the screen RootView shows, and picking which rail tile is lit. The nine hub
 * sections have no tile of their own, so RootView lights the manage tile for them.
 * Navigation::shared carries the chosen section between the rail, the hub and RootView, and stores
 * its raw name under kSectionKey. init removes that key so each test function starts at messages.
 */
#include "Core/AuthStore.h"
#include "Core/ChatStore.h"
#include "UI/Pages/Navigation.h"
#include "UI/Shell/Rail.h"
#include "UI/Shell/RailItem.h"
#include "UI/Accounts/AccountsScreen.h"
#include "UI/Cards/CardsPage.h"
#include "UI/Items/ItemsScreen.h"
#include "UI/Orders/OrdersScreen.h"
#include "UI/Manage/CardsScreen.h"
#include "UI/Shell/RootView.h"
#include "UI/Shell/StackHost.h"
#include "UI/Pages/Section.h"
#include "UI/Shell/SectionPlaceholder.h"
#include "UI/Overview/OverviewScreen.h"
#include "UI/Chat/ChatScreen.h"
#include "UI/Settings/DevicesPage.h"
#include "UI/Manage/ManageCard.h"
#include "UI/Manage/ManageScreen.h"
#include "UI/RiskLogs/RiskLogsView.h"

#include "TestRegistry.h"

#include <QSettings>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The tiles the rail highlights.
QList<Section> highlighted(const Rail &rail)
{
    QList<Section> list;
    // Walks the groups in the order groups() gives them; the tests expect exactly one selected
    // tile or none.
    for (const QList<Section> &group : Rail::groups()) {
        for (Section section : group) {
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
    void init() { QSettings().remove(Navigation::kSectionKey); }

    void fifteenSectionsInOrder()
    {
        const QStringList raws = {u"messages"_s, u"orders"_s,   u"cardKeys"_s,  u"items"_s,      u"manage"_s,
                                  u"accounts"_s, u"cards"_s,    u"agents"_s,    u"aiChannels"_s, u"publish"_s,
                                  u"materials"_s, u"imagePacks"_s, u"riskLogs"_s, u"devices"_s,  u"overview"_s};
        QCOMPARE(Section::allCases().size(), 15);
        // Each position must match the list above, so reordering the cases breaks this loop.
        for (int i = 0; i < raws.size(); ++i) {
            const Section section = Section::allCases().at(i);
            QCOMPARE(section.rawValue(), raws.at(i));
            QCOMPARE(section.id(), raws.at(i));
            // fromRaw maps every raw name back to its own case.
            QCOMPARE(Section::fromRaw(raws.at(i)), std::optional<Section>(section));
            // Exactly the nine hub sections are "more"; they alone have a blurb.
            QCOMPARE(section.isMore(), i >= 5 && i <= 13);
            // The first five sections, messages through manage, have no blurb.
            QCOMPARE(section.blurb().isEmpty(), i < 5);
        }
        QCOMPARE(Section(Section::agents).title(), u"AI 客服"_s);
        QCOMPARE(Section(Section::overview).selectedIcon(), u"chart.bar.fill"_s);
    }

    void parsingIsExact_data()
    {
        QTest::addColumn<QString>("raw");
        // Parsing is sensitive to case and spaces, rejects empty text, and does not accept a title
        // as a name.
        QTest::newRow("capital") << u"Messages"_s;
        QTest::newRow("blank around") << u" orders"_s;
        QTest::newRow("empty") << QString();
        QTest::newRow("title") << u"消息"_s;
        QTest::newRow("unknown") << u"statistics"_s;
    }

    void parsingIsExact()
    {
        QFETCH(QString, raw);
        QVERIFY(!Section::fromRaw(raw));
    }

    void storedSectionPicksScreenAndTile_data()
    {
        QTest::addColumn<QString>("stored"); // empty: nothing stored
        QTest::addColumn<int>("shown");
        QTest::addColumn<int>("tile");
        QTest::newRow("nothing stored") << QString() << int(Section::messages) << int(Section::messages);
        // An unknown stored name falls back to messages.
        QTest::newRow("unknown text") << u"statistics"_s << int(Section::messages) << int(Section::messages);
        QTest::newRow("orders") << u"orders"_s << int(Section::orders) << int(Section::orders);
        // A hub section shows its own screen, but the manage tile is the one lit.
        QTest::newRow("accounts (more)") << u"accounts"_s << int(Section::accounts) << int(Section::manage);
        QTest::newRow("cards (more)") << u"cards"_s << int(Section::cards) << int(Section::manage);
        QTest::newRow("overview has a tile") << u"overview"_s << int(Section::overview) << int(Section::overview);
    }

    void storedSectionPicksScreenAndTile()
    {
        QFETCH(QString, stored);
        QFETCH(int, shown);
        QFETCH(int, tile);
        // An empty row leaves the key absent, as init left it.
        if (!stored.isEmpty())
            QSettings().setValue(Navigation::kSectionKey, stored);
        ChatStore store;
        // RootView reads the stored section when it is constructed.
        RootView root(&AuthStore::shared(), &store);
        QCOMPARE(root.section().position(), shown);
        if (shown == Section::messages) {
            QVERIFY(qobject_cast<ChatScreen *>(root.screen()));
            // The messages screen shown at startup has no fixed account.
            QVERIFY(!qobject_cast<ChatScreen *>(root.screen())->fixedAccountId());
        } else if (shown == Section::accounts) {
            QVERIFY(qobject_cast<AccountsScreen *>(root.screen())); // the account page is built
        } else if (shown == Section::orders) {
            QVERIFY(root.screen()->findChild<OrdersScreen *>()); // every account's orders, in its host
        } else if (shown == Section::cards) {
            // The delivery cards beside their editor.
            QVERIFY(root.screen()->findChild<CardsScreen *>());
        } else if (shown == Section::overview) {
            QVERIFY(qobject_cast<OverviewScreen *>(root.screen())); // the order statistics
        } else {
            auto *placeholder = qobject_cast<SectionPlaceholder *>(root.screen());
            QVERIFY(placeholder);
            QCOMPARE(placeholder->section().position(), shown);
        }
        // The int from the row is turned back into a Section to compare with the lit tiles.
        QCOMPARE(highlighted(*root.rail()), QList<Section>{Section(Section::Case(tile))});
    }

    void aHubSectionGivenDirectlyHighlightsNoTile()
    {
        ChatStore store;
        Rail rail(&store);
        // RootView lights manage for a hub section, but the rail on its own lights no tile when
        // given one directly.
        rail.setSection(Section::accounts);
        QVERIFY(highlighted(rail).isEmpty());
    }

    void choosingSwitchesStoresAndReplacesTheScreen()
    {
        ChatStore store;
        RootView root(&AuthStore::shared(), &store);
        // A QPointer becomes null once the old screen is deleted, which the QTRY below waits for.
        QPointer<QWidget> first = root.screen();
        QTest::mouseClick(root.rail()->tile(Section::orders), Qt::LeftButton);
        QCOMPARE(QSettings().value(Navigation::kSectionKey).toString(), u"orders"_s);
        QCOMPARE(root.section(), Section(Section::orders));
        QVERIFY(root.screen() != first.data());
        QTRY_VERIFY(!first); // the old screen goes

        // Navigation::shared is the object RootView follows, so showing a section from elsewhere
        // switches the screen, lights manage and stores the name.
        Navigation::shared().show(Section::imagePacks);
        QCOMPARE(root.section(), Section(Section::imagePacks));
        QCOMPARE(highlighted(*root.rail()), QList<Section>{Section(Section::manage)});
        QCOMPARE(Navigation::storedRaw(), u"imagePacks"_s);
    }

    // Sections whose screens exist show them; the hub opens its cards.
    void builtScreensAndTheHub()
    {
        // devices is stored before RootView is built, so it is the first screen.
        QSettings().setValue(Navigation::kSectionKey, u"devices"_s);
        ChatStore store;
        RootView root(&AuthStore::shared(), &store);
        QVERIFY(qobject_cast<DevicesPage *>(root.screen()));
        Navigation::shared().show(Section::riskLogs);
        QVERIFY(qobject_cast<RiskLogsView *>(root.screen()));

        QTest::mouseClick(root.rail()->tile(Section::manage), Qt::LeftButton);
        auto *hub = qobject_cast<ManageScreen *>(root.screen());
        QVERIFY(hub);
        // The hub shows one card for each of the nine hub sections.
        QCOMPARE(hub->cards().size(), 9);
        // Opening a card goes through Navigation: the card's section is stored and shown, and
        // manage stays lit.
        QTest::mouseClick(hub->card(Section::agents), Qt::LeftButton);
        QCOMPARE(Navigation::storedRaw(), u"agents"_s);
        QCOMPARE(root.section(), Section(Section::agents));
        QCOMPARE(highlighted(*root.rail()), QList<Section>{Section(Section::manage)});
        // "管理" again shows the hub.
        QTest::mouseClick(root.rail()->tile(Section::manage), Qt::LeftButton);
        QVERIFY(qobject_cast<ManageScreen *>(root.screen()));
    }

    void aRegisteredScreenReplacesThePlaceholder()
    {
        // The factory is static and outlives this RootView, so it is cleared again before the
        // function ends.
        RootView::setScreenFactory(Section::items, [](Section, ChatStore *) {
            auto *w = new QWidget;
            w->setObjectName(u"itemsScreen"_s);
            return w;
        });
        QSettings().setValue(Navigation::kSectionKey, u"items"_s);
        ChatStore store;
        RootView root(&AuthStore::shared(), &store);
        QCOMPARE(root.screen()->objectName(), u"itemsScreen"_s);
        // An empty function removes the factory.
        RootView::setScreenFactory(Section::items, {});
        // Going to orders and back makes RootView build the items screen again, now without the
        // factory.
        Navigation::shared().show(Section::items);
        Navigation::shared().show(Section::orders);
        Navigation::shared().show(Section::items);
        // Without the factory the section's own screen is back.
        QVERIFY(root.screen()->findChild<ItemsScreen *>());
    }
};

// The class is declared in this .cpp, so its Q_OBJECT code comes from the tst_sections.moc include
// that follows.
VELMORA_TEST(TestSections)
#include "tst_sections.moc"
