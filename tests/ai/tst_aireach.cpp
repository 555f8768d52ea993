/*
 * Checks where the AI screens are reached in the application. The section and route factories of
 * RootView and StackHost must build the expected widget types, and the account detail's "AI 设置"
 * link must build the settings page. Each widget is made without a parent and held by a
 * unique_ptr, so it is destroyed when the test ends.
 */
#include "UI/Pages/CompactHost.h"
#include "AIFixture.h"
#include "TestRegistry.h"

#include "Models/Account.h"
#include "UI/AI/AIChannelsView.h"
#include "UI/AI/AgentsPage.h"
#include "UI/Accounts/AISettingsView.h"
#include "UI/Accounts/AccountDetailView.h"
#include "UI/Pages/Section.h"
#include "UI/Manage/AgentsScreen.h"
#include "UI/Shell/RootView.h"
#include "UI/Shell/StackHost.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Where the AI screens stand in the application.
class TestAIReach : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sectionsShowTheScreens()
    {
        // The hub's "AI 客服" is the agents beside their editors; the route
        // still opens the agents page.
        std::unique_ptr<QWidget> agents(RootView::makeScreen(Section::agents, nullptr));
        // The agents section must be a CompactHost whose wide() widget is an AgentsScreen, while
        // the agents route builds an AgentsPage on its own.
        QVERIFY(qobject_cast<AgentsScreen *>(qobject_cast<CompactHost *>(agents.get())->wide()));
        const std::unique_ptr<QWidget> routed(StackHost::makePage(QVariant::fromValue(SettingsRoute::agents), nullptr));
        QVERIFY(qobject_cast<AgentsPage *>(routed.get()));
        // The channels section must be a StackHost titled "AI 通道" that contains an AIChannelsView
        // somewhere among its children.
        std::unique_ptr<QWidget> channels(RootView::makeScreen(Section::aiChannels, nullptr));
        auto *host = qobject_cast<StackHost *>(channels.get());
        QVERIFY(host);
        QCOMPARE(host->title(), u"AI 通道"_s);
        QVERIFY(host->findChild<AIChannelsView *>());
    }

    void accountDetailOpensTheSettings()
    {
        // Scans the links for the one titled "AI 设置". The matching link is checked and the test
        // returns, so reaching QFAIL means no such link exists.
        for (const AccountDetailView::Link &link : AccountDetailView::links()) {
            if (link.title != u"AI 设置"_s)
                continue;
            QCOMPARE(link.subtitle, u"智能回复、议价、提示词"_s);
            QVERIFY(link.make);
            // The page is built for an account that has only its id set.
            Account a;
            a.id = u"shop-1"_s;
            std::unique_ptr<QWidget> page(link.make(a));
            auto *settings = qobject_cast<AISettingsView *>(page.get());
            QVERIFY(settings);
            QCOMPARE(settings->title(), u"AI 设置"_s);
            return;
        }
        QFAIL("no AI 设置 link");
    }
};

VELMORA_TEST(TestAIReach)
#include "tst_aireach.moc"
