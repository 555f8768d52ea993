/*
 * Checks StackHost, which holds a root page and pages pushed above it through its AppRouter. The
 * static tables map a SettingsRoute, or the type of a pushed value, to a page name, and the host
 * builds the page for that name. Pages pop with the back button or Alt+Left, pushed pages are
 * narrower than the root, and a factory registered for a name replaces the built-in page.
 * PublishScreen's mode rows are checked here too, since its pages can also come from a factory.
 * Factories are static, so each one installed is removed with an empty function before its test
 * ends.
 */
#include "Core/AppRouter.h"
#include "Core/SettingsRoute.h"
#include "Models/Account.h"
#include "UI/Pages/PageFrame.h"
#include "UI/Orders/OrderPage.h"
#include "UI/Pages/PendingPage.h"
#include "UI/Publishing/GenerationLogsView.h"
#include "UI/Publishing/PublishScreen.h"
#include "UI/Shell/StackHost.h"
#include "UI/RiskLogs/RiskLogsView.h"
#include "Platform/Appearance.h"

#include "ScreenTest.h"
#include "TestRegistry.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

class TestStackHost : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void routePages_data()
    {
        QTest::addColumn<SettingsRoute>("route");
        QTest::addColumn<QString>("page");
        // Routes with no page name map to an empty string; pushing one shows an empty page, as the
        // next test checks.
        QTest::newRow("accounts") << SettingsRoute::accounts << QString();
        QTest::newRow("orderOverview") << SettingsRoute::orderOverview << u"OverviewScreen"_s;
        QTest::newRow("riskLogs") << SettingsRoute::riskLogs << u"RiskLogsView"_s;
        QTest::newRow("items") << SettingsRoute::items << u"ItemsPage"_s;
        QTest::newRow("cards") << SettingsRoute::cards << u"CardsPage"_s;
        QTest::newRow("agents") << SettingsRoute::agents << u"AgentsPage"_s;
        QTest::newRow("materials") << SettingsRoute::materials << u"MaterialsPage"_s;
        QTest::newRow("singlePublish") << SettingsRoute::singlePublish << u"SinglePublishView"_s;
        QTest::newRow("batchPublish") << SettingsRoute::batchPublish << u"BatchPublishView"_s;
        QTest::newRow("scheduledPublish") << SettingsRoute::scheduledPublish << u"ScheduledPublishView"_s;
        QTest::newRow("publishLogs") << SettingsRoute::publishLogs << u"PublishLogsView"_s;
        QTest::newRow("theme") << SettingsRoute::theme << QString();
        QTest::newRow("preferences") << SettingsRoute::preferences << QString();
        QTest::newRow("imagePacks") << SettingsRoute::imagePacks << u"ImagePacksScreen"_s;
        QTest::newRow("aiChannels") << SettingsRoute::aiChannels << u"AIChannelsView"_s;
    }

    void routePages()
    {
        QFETCH(SettingsRoute, route);
        QFETCH(QString, page);
        // routePage is static, so the table is read without building a host.
        QCOMPARE(StackHost::routePage(route), page);
    }

    void valuePages()
    {
        // A pushed QString is taken as an order number and an Account as an account; any other
        // type has no page.
        QCOMPARE(StackHost::valuePage(QMetaType::fromType<QString>()), u"OrderPage"_s);
        QCOMPARE(StackHost::valuePage(QMetaType::fromType<Account>()), u"AccountDetailView"_s);
        QCOMPARE(StackHost::valuePage(QMetaType::fromType<int>()), QString());
    }

    void emptyRoutesShowAnEmptyPageWithBack_data()
    {
        QTest::addColumn<SettingsRoute>("route");
        QTest::newRow("accounts") << SettingsRoute::accounts;
        QTest::newRow("theme") << SettingsRoute::theme;
        QTest::newRow("preferences") << SettingsRoute::preferences;
    }

    void emptyRoutesShowAnEmptyPageWithBack()
    {
        QFETCH(SettingsRoute, route);
        // The third argument caps the root page's width, and the last is the root widget. With
        // only the root page, back is hidden.
        StackHost host(u"AI 通道"_s, false, 1000, new QWidget);
        QVERIFY(!host.backButton()->isVisibleTo(&host));
        // A route with no page name still adds a page, a PendingPage in its empty state.
        host.router()->push(QVariant::fromValue(route));
        QCOMPARE(host.pages().size(), 2);
        auto *empty = qobject_cast<PendingPage *>(host.currentPage()->content());
        QVERIFY(empty);
        QVERIFY(empty->isEmptyPage());
        QVERIFY(host.backButton()->isVisibleTo(&host));
        // Back pops the page and empties the router's path, so back hides again.
        host.backButton()->click();
        QCOMPARE(host.pages().size(), 1);
        QVERIFY(host.router()->isEmpty());
        QVERIFY(!host.backButton()->isVisibleTo(&host));
    }

    void pushedPagesAreNarrowerThanTheRoot()
    {
        auto *root = new QWidget;
        StackHost host(u"AI 通道"_s, false, 1000, root);
        QCOMPARE(host.pages().first()->maxWidth(), 1000);
        // routerFor finds the host's router from the root widget.
        QCOMPARE(StackHost::routerFor(root), host.router());
        host.router()->push(QVariant::fromValue(SettingsRoute::riskLogs));
        // Pushed pages are capped at kPushedMaxWidth, not at the root's 1000.
        QCOMPARE(host.currentPage()->maxWidth(), StackHost::kPushedMaxWidth);
        QVERIFY(qobject_cast<RiskLogsView *>(host.currentPage()->content()));
        // The router is also found from a pushed page's content, while null gives null.
        QCOMPARE(StackHost::routerFor(host.currentPage()->content()), host.router());
        QCOMPARE(StackHost::routerFor(nullptr), nullptr);

        // An order number opens the order page for it.
        host.router()->push(QVariant::fromValue(u"2024000111"_s));
        auto *orderPage = qobject_cast<OrderPage *>(host.currentPage()->content());
        QVERIFY(orderPage);
        // The pushed string reaches the page's model as its order number.
        QCOMPARE(orderPage->model()->orderNo(), u"2024000111"_s);
        // Replacing the whole path keeps nothing of the old pages above the root.
        QPointer<PageFrame> second = host.pages().at(1);
        // setPath replaces everything above the root with one theme page, so two pages remain and
        // the old second page is deleted.
        host.router()->setPath({QVariant::fromValue(SettingsRoute::theme)});
        QCOMPARE(host.pages().size(), 2);
        QTRY_VERIFY(!second);
    }

    void registeredPagesReplaceThePlaceholder()
    {
        QString seen;
        // The factory receives the pushed value and the host's router; whether the router is
        // non-null is recorded in the object name.
        StackHost::setPageFactory(u"OrderPage"_s, [&seen](const QVariant &value, AppRouter *router) {
            seen = value.toString();
            auto *w = new QLineEdit;
            w->setObjectName(router ? u"withRouter"_s : QString());
            return w;
        });
        StackHost host(u"发布"_s, false, 4000, new QWidget);
        host.router()->push(QVariant::fromValue(u"42"_s));
        // The page was built during push, so removing the factory right after leaves it in place.
        StackHost::setPageFactory(u"OrderPage"_s, {});
        QCOMPARE(seen, u"42"_s);
        QCOMPARE(host.currentPage()->content()->objectName(), u"withRouter"_s);

        // Back from the keyboard; Backspace in a text field edits the text.
        host.show();
        QApplication::setActiveWindow(&host);
        QVERIFY(QTest::qWaitForWindowActive(&host));
        host.currentPage()->content()->setFocus();
        // Backspace goes to the focused line edit, and the stack stays at two pages.
        QTest::keyClick(host.currentPage()->content(), Qt::Key_Backspace);
        QCOMPARE(host.pages().size(), 2);
        // Alt+Left pops back to the root.
        QTest::keyClick(host.currentPage()->content(), Qt::Key_Left, Qt::AltModifier);
        QCOMPARE(host.pages().size(), 1);
    }

    void publishModesBuildFreshPages()
    {
        int built = 0;
        // Counts how often single mode builds its page.
        PublishScreen::setPageFactory(PublishScreen::Mode::single, [&built] {
            ++built;
            return new QLineEdit;
        });
        PublishScreen screen;
        QCOMPARE(screen.mode(), PublishScreen::Mode::single);
        // The screen starts in single mode and builds its page once.
        QCOMPARE(built, 1);
        auto *first = qobject_cast<QLineEdit *>(screen.page());
        QVERIFY(first);
        first->setText(u"typed"_s);
        QCOMPARE(screen.modeRows().size(), 5);
        // Row 4 is the last mode, gen, which shows the generation logs.
        QTest::mouseClick(screen.modeRows().at(4), Qt::LeftButton);
        QCOMPARE(screen.mode(), PublishScreen::Mode::gen);
        QVERIFY(qobject_cast<GenerationLogsView *>(screen.page()));
        // Returning to single builds a new page, so the text typed earlier is gone.
        QTest::mouseClick(screen.modeRows().at(0), Qt::LeftButton);
        QCOMPARE(built, 2);
        QCOMPARE(qobject_cast<QLineEdit *>(screen.page())->text(), QString());
        PublishScreen::setPageFactory(PublishScreen::Mode::single, {});
        QStringList titles;
        for (QAbstractButton *row : screen.modeRows())
            titles << row->text();
        // The row titles follow the mode order, with gen last.
        QCOMPARE(titles, (QStringList{u"单品发布"_s, u"批量发布"_s, u"定时发布"_s, u"发布记录"_s, u"生成记录"_s}));
    }

    void screenshots()
    {
        StackHost host(u"发布"_s, false, 4000, new PublishScreen);
        StackHost channels(u"AI 通道"_s, false, 1000,
                              StackHost::makePage(QVariant::fromValue(SettingsRoute::aiChannels), nullptr));
        // An order number is pushed so the capture shows a pushed page above the root.
        channels.router()->push(QVariant::fromValue(u"2024000111"_s));
        for (const auto &[name, palette] : {std::pair{u"light"_s, Appearance::lightPalette()},
                                            std::pair{u"dark"_s, Appearance::darkPalette()}}) {
            host.setPalette(palette);
            QVERIFY(!ScreenTest::capture(&host, u"publish-host-"_s + name, QSize(1000, 640)).isEmpty());
            channels.setPalette(palette);
            QVERIFY(!ScreenTest::capture(&channels, u"stack-pushed-"_s + name, QSize(1000, 640)).isEmpty());
        }
    }
};

VELMORA_TEST(TestStackHost)
#include "tst_stackhost.moc"
