/*
 * Checks CardKeysScreen, the 卡密 section with its title buttons, list and detail pane, against a
 * server from CardKeysFixture that lists three keys. init installs a detail factory that builds a
 * QLabel named fakeDetail holding the card code, so the pane's content is a widget the tests can
 * identify. cleanup drops the fixture and resets the factory. Most tests store the fixture's
 * domain and key first, then build and settle the screen and drive it through its buttons, the
 * router and AppEvents signals.
 */
#include "CardKeysFixture.h"
#include "PageTestUtil.h"
#include "TestRegistry.h"
#include "TestUtil.h"

#include "Core/AppEvents.h"
#include "Core/AppRouter.h"
#include "Features/CardKeys/CardKeyListModel.h"
#include "UI/CardKeys/CardKeyBatchBar.h"
#include "UI/CardKeys/CardKeyGenerateView.h"
#include "UI/CardKeys/CardKeysView.h"
#include "UI/CardKeys/CardKeysScreen.h"
#include "UI/Pages/DetailPane.h"
#include "UI/Pages/SheetFrame.h"

#include <QJsonArray>
#include <QLabel>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace Qt::StringLiterals;

// The 卡密 section's title bar (settings, connections, 多选/完成, generate),
// the detail in its pane and the selection cleared when the key goes.
class TestCardKeysScreen : public QObject
{
    Q_OBJECT

    std::unique_ptr<CardKeysFixture> f;

private Q_SLOTS:
    void init()
    {
        f = std::make_unique<CardKeysFixture>();
        QVERIFY(f->start(false));
        f->cardKeys.routeExternal("GET", "/cards/list", FakeCardKeySystem::page(CardKeysFixture::keys(1, 3), 3));
        // The factory receives the chosen card and the parent, and returns a widget owned by that
        // parent.
        CardKeysScreen::setDetailFactory([](const CardKey &card, QWidget *parent) -> QWidget * {
            auto *label = new QLabel(card.code, parent);
            label->setObjectName(u"fakeDetail"_s);
            return label;
        });
    }
    void cleanup()
    {
        f.reset();
        // setDetailFactory is called on the class, not on a screen, so the label factory would
        // stay in place for later tests unless it is reset here.
        CardKeysScreen::setDetailFactory({});
    }

    void unconfiguredShowsOnlyTheGear()
    {
        // No config is stored here, so the settings button is the only title button shown.
        CardKeysScreen screen;
        screen.resize(1000, 640);
        ScreenTest::settle(&screen);
        QVERIFY(screen.settingsButton()->isVisible());
        QVERIFY(!screen.connectionsButton()->isVisible());
        QVERIFY(!screen.selectButton()->isVisible());
        QVERIFY(!screen.generateButton()->isVisible());
        // No key can be chosen yet: the right side does not ask for one.
        QVERIFY(screen.showsEmptyState());
        // While unconfigured, the empty state has no text.
        QVERIFY(screen.emptyStateText().isEmpty());
        QVERIFY(captureLooks(&screen, u"cardkeys-not-configured"_s));
        // Once connected, it does.
        CardKeyConfig::store(f->cardKeys.domain(), f->cardKeys.key());
        // Storing the config alone changes nothing on screen. cardKeysNeedReload makes the screen
        // reread it, and the check right after the emit shows that the empty state already asks
        // for a key.
        Q_EMIT AppEvents::shared().cardKeysNeedReload();
        QCOMPARE(screen.emptyStateText(), u"选择一张卡密"_s);
    }

    void multiSelectHidesGenerate()
    {
        CardKeyConfig::store(f->cardKeys.domain(), f->cardKeys.key());
        CardKeysScreen screen;
        screen.resize(1000, 640);
        ScreenTest::settle(&screen);
        QCOMPARE(screen.selectButton()->text(), u"多选"_s);
        QVERIFY(screen.generateButton()->isVisible());
        QCOMPARE(screen.generateButton()->toolTip(), u"生成卡密"_s);
        // Tapping 多选 turns on the router's cardKeySelecting, which hides generate and shows the
        // batch bar; tapping 完成 undoes both.
        QTest::mouseClick(screen.selectButton(), Qt::LeftButton);
        QVERIFY(screen.router()->cardKeySelecting());
        QCOMPARE(screen.selectButton()->text(), u"完成"_s);
        QVERIFY(!screen.generateButton()->isVisible());
        QVERIFY(screen.list()->batchBar()->isVisible());
        QTest::mouseClick(screen.selectButton(), Qt::LeftButton);
        QVERIFY(!screen.router()->cardKeySelecting());
        QVERIFY(screen.generateButton()->isVisible());
        QVERIFY(!screen.list()->batchBar()->isVisible());
    }

    void detailSitsInThePaneAndGoesWithTheKey()
    {
        CardKeyConfig::store(f->cardKeys.domain(), f->cardKeys.key());
        CardKeysScreen screen;
        screen.resize(1200, 700);
        ScreenTest::settle(&screen);
        QTRY_COMPARE(screen.list()->listModel()->rowCount(), 3);
        // Row 1 is K-002. Its detail goes into the pane with top padding, and its width stays
        // within kMaxContentWidth even in a 1200-wide window.
        screen.list()->clickRow(1);
        QVERIFY(screen.detail());
        QCOMPARE(screen.detailPane()->content(), screen.detail());
        QVERIFY(screen.detailPane()->padTop());
        QTRY_VERIFY(screen.detail()->width() <= DetailPane::kMaxContentWidth);
        Q_EMIT AppEvents::shared().cardKeyRemoved(u"K-003"_s); // another key: nothing
        QVERIFY(!screen.showsEmptyState());
        // Only the removal of the selected code clears the selection and brings back the empty
        // state.
        Q_EMIT AppEvents::shared().cardKeyRemoved(u"K-002"_s);
        QVERIFY(screen.showsEmptyState());
        QVERIFY(!screen.selected());
    }

    void plusOpensTheGenerationSheet()
    {
        CardKeyConfig::store(f->cardKeys.domain(), f->cardKeys.key());
        // /products answers with one product before the sheet opens, for the generation page that
        // is then expected to show its form.
        f->cardKeys.routeExternal("GET", "/products", FakeServer::Response::json(QJsonObject{
            {"success", true}, {"items", QJsonArray{QJsonObject{{"id", "p1"}, {"name", "月卡"}}}}}));
        CardKeysScreen screen;
        screen.resize(1000, 640);
        ScreenTest::settle(&screen);
        QTest::mouseClick(screen.generateButton(), Qt::LeftButton);
        QTRY_VERIFY(screen.shownSheet());
        auto *page = screen.shownSheet()->findChild<CardKeyGenerateView *>();
        QVERIFY(page);
        QCOMPARE(screen.shownSheet()->sizeClass(), SheetFrame::SizeClass::Form);
        QTRY_VERIFY(page->showsForm());
        QCOMPARE(page->title(), u"生成卡密"_s);
        QVERIFY(page->countRow());
        // The sheet may go away only after the close is processed, so QTRY waits for it.
        screen.shownSheet()->close();
        QTRY_VERIFY(!screen.shownSheet());
    }
};

VELMORA_TEST(TestCardKeysScreen)
#include "tst_cardkeysscreen.moc"
