#include "CardKeysFixture.h"
#include "ChipStripCheck.h"
#include "ScreenTest.h"
#include "TestRegistry.h"

#include "Core/AppRouter.h"
#include "Core/CardKeys/CardKeyConfig.h"
#include "Features/CardKeys/CardKeyListModel.h"
#include "UI/CardKeys/CardKeyChips.h"
#include "UI/CardKeys/CardKeysView.h"
#include "UI/Look/DragScroll.h"

#include <QTest>
#include <QToolButton>

#include <memory>

using namespace Qt::StringLiterals;

// The 卡密 status chips in a narrow list column against the stand-in
// card-key system: no chip shows under the strip's arrows, at rest, walked
// to either end or reached by the keyboard.
class TestCardKeyChipStrip : public QObject
{
    Q_OBJECT

    std::unique_ptr<CardKeysFixture> f;

private Q_SLOTS:
    void init()
    {
        f = std::make_unique<CardKeysFixture>();
        QVERIFY(f->start(false));
        f->cardKeys.routeExternal("GET", "/cards/list", [](const FakeServer::Request &) {
            return FakeCardKeySystem::page(CardKeysFixture::keys(1, 3), 3, QJsonObject{{"total", 3}, {"unredeemed", 3}});
        });
        CardKeyConfig::store(f->cardKeys.domain(), f->cardKeys.key());
    }
    void cleanup() { f.reset(); }

    void statusChipsClearOfTheArrows()
    {
        AppRouter router;
        CardKeysView view(&router, {}, {});
        view.resize(320, 560);
        ScreenTest::settle(&view);
        QTRY_COMPARE(view.listModel()->rowCount(), 3);
        DragScroll *strip = view.chipStrip();
        QVERIFY(strip->rightArrowVisible());
        QCOMPARE(ChipStripCheck::walkBothLooks(strip, &view, u"cardkeys-chips"_s), QString());
        // The keyboard walks the chips; each one shows whole.
        view.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&view));
        CardKeyChips *chips = view.chips();
        chips->setFocus(Qt::TabFocusReason);
        for (int i = 0; i < chips->count(); ++i) {
            if (i > 0)
                QTest::keyClick(chips, Qt::Key_Right);
            const QString where = u"chip %1: "_s.arg(i);
            QCOMPARE(where + ChipStripCheck::shownWhole(strip, ChipStripCheck::chips(strip).at(i)), where);
            QCOMPARE(where + ChipStripCheck::chipUnderArrow(strip), where);
        }
    }
};

VELMORA_TEST(TestCardKeyChipStrip)
#include "tst_cardkeychipstrip.moc"
