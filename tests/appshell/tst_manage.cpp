/*
 * Exercises the manage hub: how ManageScreen turns a stored comma-separated order into the list of
 * nine hub sections, how a drag or a move-to-front request rewrites that order, and how ManageCard
 * lays out its text and reacts to clicks and keys. The ordered and moved checks work on strings
 * alone and build no widgets. The widget checks build a ManageScreen and read the order back from
 * QSettings under ManageScreen::kOrderKey. init clears that key before every test function so each
 * one starts from the default order, and SettingsGuard clears it again after screenshots, which
 * stores its own order.
 */
#include "UI/Manage/ManageCard.h"
#include "UI/Manage/ManageScreen.h"
#include "UI/Pages/Section.h"
#include "Platform/Appearance.h"

#include "ScreenTest.h"
#include "TestRegistry.h"

#include <QMimeData>
#include <QPushButton>
#include <QSettings>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Maps sections to their raw names so a whole order can be compared as one joined string; for
// example {accounts, cards} becomes "accounts,cards" after join(u',').
QStringList raws(const QList<Section> &sections)
{
    QStringList out;
    for (const Section &s : sections)
        out << s.rawValue();
    return out;
}

// The order the hub shows when nothing usable is stored: the nine hub sections in the order
// Section::allCases lists them, accounts through devices.
const QString kDefault = u"accounts,cards,agents,aiChannels,publish,materials,imagePacks,riskLogs,devices"_s;

} // namespace

// Groups the hub checks; drop is the helper that replays the enter-then-drop sequence a real drag
// produces on a card.
class TestManage : public QObject
{
    Q_OBJECT

    // Drops `text` on a card the way a drag ends there: it enters the card
    // (which makes the card the drag's target), then drops.
    static bool drop(ManageCard *card, const QString &text)
    {
        // The MIME data stays on the stack and the events only point at it, so it must outlive
        // both sendEvent calls.
        QMimeData mime;
        mime.setText(text);
        const QPoint at(10, 10);
        QDragEnterEvent enter(at, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(card, &enter);
        // A refused enter means the card never becomes the drag's target, so no drop is sent and
        // the helper reports a refusal.
        if (!enter.isAccepted())
            return false;
        QDropEvent event(QPointF(at), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(card, &event);
        // Acceptance of the drop is what the hub checks read as the move being taken.
        return event.isAccepted();
    }

private Q_SLOTS:
    // At the narrowest column (230) every description is shown whole, on
    // two lines where one is not enough.
    void descriptionsAreNeverCut()
    {
        // Only the nine hub sections have a blurb, so only their cards are checked.
        for (const Section &section : Section::moreSections()) {
            ManageCard card(section);
            // 230 less the padding, the tile, the chevron and the gaps.
            const QStringList lines = card.blurbLines(230 - 2 * ManageCard::kPadding - ManageCard::kTile - 40);
            // The card allows at most two lines for the blurb.
            QVERIFY(lines.size() <= 2);
            // Joining the lines with nothing between them must give back the blurb exactly, so
            // wrapping may split the text but never drop or shorten it.
            QCOMPARE(lines.join(QString()), section.blurb());
        }
    }

    // Runs before each test function; removing the key makes every ManageScreen start from the
    // default order, so one test's drag cannot leak into the next.
    void init() { QSettings().remove(ManageScreen::kOrderKey); }

    void ordered_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("order");
        QTest::newRow("empty") << QString() << kDefault;
        // Known hub names come first, in stored order. nosuch, the empty piece and messages (a
        // section, but not a hub one) are dropped. The rest of the default follows in default
        // order.
        QTest::newRow("devices, junk, empty piece, messages")
            << u"devices,nosuch,,messages"_s
            << u"devices,accounts,cards,agents,aiChannels,publish,materials,imagePacks,riskLogs"_s;
        // Empty pieces from leading, doubled or trailing commas are skipped, so only cards moves
        // to the front.
        QTest::newRow("stray commas") << u",,cards,"_s
                                      << u"cards,accounts,agents,aiChannels,publish,materials,imagePacks,riskLogs,devices"_s;
        // Matching is case-sensitive, so Devices is ignored and the default stands.
        QTest::newRow("case matters") << u"Devices"_s << kDefault;
        // A repeated name is kept rather than deduplicated: cards fills both front places, giving
        // ten entries.
        QTest::newRow("repeat stays") << u"cards,cards"_s
                                      << u"cards,cards,accounts,agents,aiChannels,publish,materials,imagePacks,riskLogs,devices"_s;
    }

    void ordered()
    {
        QFETCH(QString, stored);
        QFETCH(QString, order);
        // ordered is static, so the mapping is checked without building a hub.
        QCOMPARE(raws(ManageScreen::ordered(stored)).join(u','), order);
    }

    void move_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("dragged");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("result");
        // The dragged section lands just before the target; every other section keeps its relative
        // order.
        QTest::newRow("agents onto accounts")
            << QString() << u"agents"_s << u"accounts"_s
            << u"agents,accounts,cards,aiChannels,publish,materials,imagePacks,riskLogs,devices"_s;
        // When dragged and target are the same section, moved returns an empty string.
        QTest::newRow("onto itself changes nothing") << QString() << u"cards"_s << u"cards"_s << QString();
        // Moving towards the end still puts the dragged section right before the target: accounts
        // leaves the front and sits between riskLogs and devices.
        QTest::newRow("backwards to the last")
            << QString() << u"accounts"_s << u"devices"_s
            << u"cards,agents,aiChannels,publish,materials,imagePacks,riskLogs,accounts,devices"_s;
        // The stored order expands to cards,agents,cards plus the rest of the default. Both copies
        // of cards are removed, then cards goes back in once, before devices, while agents stays
        // first.
        QTest::newRow("every repeat removed")
            << u"cards,agents,cards"_s << u"cards"_s << u"devices"_s
            << u"agents,accounts,aiChannels,publish,materials,imagePacks,riskLogs,cards,devices"_s;
        // messages is not in the hub order, so there is no position to insert before, and cards is
        // appended at the end.
        QTest::newRow("target not listed goes last")
            << QString() << u"cards"_s << u"messages"_s
            << u"accounts,agents,aiChannels,publish,materials,imagePacks,riskLogs,devices,cards"_s;
    }

    void move()
    {
        QFETCH(QString, stored);
        QFETCH(QString, dragged);
        QFETCH(QString, target);
        QFETCH(QString, result);
        // fromRaw is dereferenced without a check; every name in the rows, messages included, is a
        // valid Section.
        QCOMPARE(ManageScreen::moved(stored, *Section::fromRaw(dragged), *Section::fromRaw(target)), result);
    }

    void dropsMoveAndRefuseText()
    {
        // Built with an empty open callback, since only the drag-and-drop path is checked here.
        ManageScreen hub({});
        hub.resize(900, 600);
        // With the default order the reset button has nothing to undo and stays hidden.
        QVERIFY(hub.resetButton()->isHidden());
        // Not a section: refused, nothing stored.
        QVERIFY(!drop(hub.card(Section::accounts), u"hello"_s));
        QVERIFY(!drop(hub.card(Section::accounts), u"messages"_s)); // not a hub section
        // Neither refused drop writes the order key that init removed.
        QVERIFY(!QSettings().contains(ManageScreen::kOrderKey));

        QVERIFY(drop(hub.card(Section::accounts), u"agents"_s));
        // QTRY_COMPARE retries until a timeout, so the check holds even if the hub applies the
        // drop after the event returns.
        QTRY_COMPARE(ManageScreen::orderRaw(),
                     u"agents,accounts,cards,aiChannels,publish,materials,imagePacks,riskLogs,devices"_s);
        QTRY_COMPARE(hub.cards().first()->section(), Section(Section::agents));
        // Once a custom order is stored, the reset button shows.
        QVERIFY(!hub.resetButton()->isHidden());
        // A card dropped on itself is taken and changes nothing.
        QVERIFY(drop(hub.card(Section::cards), u"cards"_s));

        // Reset removes the stored key rather than writing the default, so orderRaw returns an
        // empty string, which ordered maps back to kDefault.
        hub.resetButton()->click();
        QCOMPARE(ManageScreen::orderRaw(), QString());
        QCOMPARE(raws(ManageScreen::ordered(ManageScreen::orderRaw())).join(u','), kDefault);
        // The grid is rebuilt too, so accounts is the first card again.
        QCOMPARE(hub.cards().first()->section(), Section(Section::accounts));
        QVERIFY(hub.resetButton()->isHidden());
    }

    void moveToFront()
    {
        ManageScreen hub({});
        // The first card cannot move further forward; any other card can.
        QVERIFY(!hub.card(Section::accounts)->canMoveToFront());
        QVERIFY(hub.card(Section::riskLogs)->canMoveToFront());
        // The signal is emitted directly to check only how the hub reacts: riskLogs goes to the
        // front and the rest keep the default order.
        Q_EMIT hub.card(Section::riskLogs)->moveToFrontRequested();
        QCOMPARE(ManageScreen::orderRaw(),
                 u"riskLogs,accounts,cards,agents,aiChannels,publish,materials,imagePacks,devices"_s);
        // After the move the two cards swap roles: riskLogs is first and accounts can now move
        // forward.
        QVERIFY(!hub.card(Section::riskLogs)->canMoveToFront());
        QVERIFY(hub.card(Section::accounts)->canMoveToFront());
    }

    void clickOpensAndKeyboardReachesEveryCard()
    {
        QList<Section> opened;
        // The open callback records every section the hub asks to open, in order.
        ManageScreen hub([&opened](Section s) { opened << s; });
        hub.resize(900, 600);
        ScreenTest::settle(&hub);
        QTest::mouseClick(hub.card(Section::imagePacks), Qt::LeftButton);
        QCOMPARE(opened, QList<Section>{Section(Section::imagePacks)});
        // Tab order follows card order: accounts is first in the default and cards second, so one
        // Tab moves focus from accounts to cards.
        hub.card(Section::accounts)->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), hub.card(Section::cards));
        // Space on a focused card opens it, just as a click does.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCOMPARE(opened.last(), Section(Section::cards));
    }

    void gridColumnsFollowTheWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columns");
        QTest::newRow("narrow") << 400 << 1;
        // At 900 wide the grid has three columns.
        QTest::newRow("window") << 900 << 3;
        // The content width stops at 960, so at 1600 there are still three columns.
        QTest::newRow("wide: content stops at 960") << 1600 << 3;
    }

    void gridColumnsFollowTheWidth()
    {
        QFETCH(int, width);
        QFETCH(int, columns);
        ManageScreen hub({});
        hub.resize(width, 700);
        ScreenTest::settle(&hub);
        QCOMPARE(hub.columnCount(), columns);
        for (ManageCard *card : hub.cards()) {
            // No card grows wider than kColumnMax, and none is hidden when the grid drops to a
            // single column.
            QVERIFY(card->width() <= ManageScreen::kColumnMax);
            QVERIFY(card->isVisible());
        }
    }

    void screenshots()
    {
        // The guard removes the stored order when this function returns, since init only clears
        // the key before each test.
        SettingsGuard guard;
        // A short stored order: devices and accounts come first, then the rest in default order.
        ManageScreen::setOrderRaw(u"devices,accounts"_s);
        ManageScreen hub({});
        // Both palettes are captured on the same hub at 1000 by 700.
        for (const auto &[name, palette] : {std::pair{u"light"_s, Appearance::lightPalette()},
                                            std::pair{u"dark"_s, Appearance::darkPalette()}}) {
            hub.setPalette(palette);
            QVERIFY(!ScreenTest::capture(&hub, u"manage-hub-"_s + name, QSize(1000, 700)).isEmpty());
        }
        // The narrow capture uses the palette left set by the loop, the dark one.
        QVERIFY(!ScreenTest::capture(&hub, u"manage-hub-narrow"_s, QSize(520, 700)).isEmpty());
    }

private:
    // Puts the order back to the default after a test that stores one.
    struct SettingsGuard
    {
        ~SettingsGuard() { QSettings().remove(ManageScreen::kOrderKey); }
    };
};

// The class is declared in this .cpp, so its Q_OBJECT code comes from the tst_manage.moc include
// that follows.
VELMORA_TEST(TestManage)
#include "tst_manage.moc"
