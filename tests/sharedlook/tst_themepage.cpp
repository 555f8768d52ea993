/*
 * Drives ThemeSettingsView, the theme settings page, against ThemeStore. It checks that each
 * control writes through the store to QSettings and the application palette, and that the page
 * redraws from the store. The controls are the preset cards, the appearance segmented control, the
 * six colour wells and the reset button. Most tests use ThemeStore::shared(), so init and
 * cleanupTestCase reset it together with the three theme keys; firstStart instead builds a private
 * store over empty settings. The last tests check ThemePreview helpers and save screenshots of the
 * page in light and dark.
 */
#include "TestRegistry.h"

#include "Core/ThemeStore.h"
#include "ScreenTest.h"
#include "UI/Look/ColorWell.h"
#include "UI/Form/FormButton.h"
#include "UI/Look/SegmentedControl.h"
#include "UI/Settings/ThemePresetCard.h"
#include "UI/Settings/ThemePreview.h"
#include "UI/Settings/ThemeSettingsView.h"
#include "Platform/Appearance.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QTest>

namespace {

// Removes the three keys ThemeStore reads, so a store built afterwards loads as on a first start.
void clearThemeSettings()
{
    QSettings s;
    s.remove(QStringLiteral("theme_preset"));
    s.remove(QStringLiteral("theme_appearance"));
    s.remove(QStringLiteral("theme_custom"));
}

// Matches cards by preset id; gives null when no card has that id, so callers pass only ids from
// the preset table.
ThemePresetCard *cardFor(const ThemeSettingsView &page, const QString &id)
{
    for (ThemePresetCard *card : page.presetCards())
        if (card->preset().id == id)
            return card;
    return nullptr;
}

// Ids of the cards drawn as selected, in card order; an empty list means no preset is selected, as
// after a custom colour is chosen.
QStringList markedIds(const ThemeSettingsView &page)
{
    QStringList ids;
    for (ThemePresetCard *card : page.presetCards())
        if (card->isMarked())
            ids << card->preset().id;
    return ids;
}

// Indexes colorWells by the integer value of the Pair, so the wells must stay in the same order as
// the Pair values.
ColorWell *well(const ThemeSettingsView &page, ThemeSettingsView::Pair pair)
{
    return page.colorWells().at(int(pair));
}

} // namespace

// The theme page: every control reads and changes the shared theme store.
class TestThemePage : public QObject
{
    Q_OBJECT

    // The page drives the shared store, which drives the application palette;
    // each test starts from a fresh store state and ends in the light look.
    static void resetShared()
    {
        clearThemeSettings();
        ThemeStore::shared().select(QStringLiteral("default"));
        ThemeStore::shared().setAppearance(AppearanceMode::Light);
        // Cleared a second time because select and setAppearance write their choice back to
        // QSettings, as clickingACardSelectsThePreset shows.
        clearThemeSettings();
    }

private Q_SLOTS:
    void init() { resetShared(); }
    void cleanupTestCase()
    {
        resetShared();
        // The shared store is left on the system appearance, and the keys that this call writes
        // are cleared again.
        ThemeStore::shared().setAppearance(AppearanceMode::System);
        clearThemeSettings();
    }

    void firstStart()
    {
        ThemeStore store; // nothing stored: what a first start sees
        ThemeSettingsView page(store);
        page.resize(560, 620);
        ScreenTest::settle(&page);
        // Fourteen cards, with only the default one marked: it has a 2.5 px accent border, while
        // an unmarked card has a 1.0 px border.
        QCOMPARE(page.presetCards().size(), 14);
        QCOMPARE(markedIds(page), QStringList{QStringLiteral("default")});
        ThemePresetCard *imessage = cardFor(page, QStringLiteral("default"));
        QCOMPARE(imessage->preset().name, QStringLiteral("iMessage（默认）"));
        QCOMPARE(imessage->borderWidth(), 2.5);
        QCOMPARE(imessage->borderColor(), Appearance::accent(imessage));
        QCOMPARE(cardFor(page, QStringLiteral("amber"))->borderWidth(), 1.0);
        QCOMPARE(page.modeControl()->titles(),
                 (QStringList{QStringLiteral("跟随系统"), QStringLiteral("浅色"), QStringLiteral("深色")}));
        // Index 0 is follow-system, the appearance a store loads when no key is stored.
        QCOMPARE(page.modeControl()->currentIndex(), 0);
        QVERIFY(!page.customLabelShown());
        QCOMPARE(page.colorWells().size(), 6);
        QStringList titles;
        for (ColorWell *w : page.colorWells())
            titles << w->text();
        QCOMPARE(titles, (QStringList{"强调色", "我的气泡", "我的文字", "买家气泡", "买家文字", "聊天背景"}));
        QCOMPARE(page.resetButton()->text(), QStringLiteral("恢复默认主题"));
        // The preview starts on the built-in default theme.
        QCOMPARE(page.preview()->theme(), ChatTheme::builtInDefault());
        // At the settings window's width the cards stand in three columns.
        QCOMPARE(page.columnCount(), 3);
        QCOMPARE(page.windowTitle(), QStringLiteral("主题"));
    }

    void clickingACardSelectsThePreset()
    {
        ThemeStore &store = ThemeStore::shared();
        ThemeSettingsView page;
        page.resize(560, 620);
        ScreenTest::settle(&page);
        ThemePresetCard *wechat = cardFor(page, QStringLiteral("wechat"));
        page.scrollArea()->ensureWidgetVisible(wechat);
        QTest::mouseClick(wechat, Qt::LeftButton, {}, wechat->rect().center());
        // Checked without waiting, so one click updates the store, the stored key, the card marks,
        // the preview and the palette synchronously.
        QCOMPARE(store.presetId(), QStringLiteral("wechat"));
        QCOMPARE(QSettings().value(QStringLiteral("theme_preset")).toString(), QStringLiteral("wechat"));
        QCOMPARE(markedIds(page), QStringList{QStringLiteral("wechat")});
        QCOMPARE(page.preview()->theme().id, QStringLiteral("wechat"));
        // The application's accent follows the preset at once.
        QCOMPARE(QApplication::palette().color(QPalette::Highlight), QColor(0x07, 0xC1, 0x60));
    }

    void choosingAColourMakesTheCustomTheme()
    {
        ThemeStore &store = ThemeStore::shared();
        store.select(QStringLiteral("wechat"));
        ThemeSettingsView page;
        page.resize(560, 620);
        ScreenTest::settle(&page);
        // choose acts like a user pick; any colour edit switches the store to a custom theme built
        // from the preset in force.
        well(page, ThemeSettingsView::Pair::SelfBubble)->choose(QColor(0x12, 0x34, 0x56));
        QCOMPARE(store.presetId(), QStringLiteral("custom"));
        QVERIFY(markedIds(page).isEmpty());
        QVERIFY(page.customLabelShown());
        // Index 3 is the preset selected above; the custom theme copies it with a new id and name
        // and replaces only the edited pair, whose two strings both take the chosen hex.
        ChatTheme expected = ChatTheme::presets().at(3);
        expected.id = QStringLiteral("custom");
        expected.name = QStringLiteral("自定义");
        expected.selfBubble = DC{QStringLiteral("123456"), QStringLiteral("123456")};
        QCOMPARE(page.preview()->theme(), expected);
        QCOMPARE(well(page, ThemeSettingsView::Pair::SelfBubble)->color(), QColor(0x12, 0x34, 0x56));
        QVERIFY(QSettings().contains(QStringLiteral("theme_custom")));

        // Back to a preset: the custom colours stay stored, no card selects them.
        ThemePresetCard *qq = cardFor(page, QStringLiteral("qq"));
        page.scrollArea()->ensureWidgetVisible(qq);
        QTest::mouseClick(qq, Qt::LeftButton, {}, qq->rect().center());
        QCOMPARE(store.presetId(), QStringLiteral("qq"));
        QVERIFY(!page.customLabelShown());
        // Selecting a preset leaves the stored custom colours untouched.
        QCOMPARE(store.custom().selfBubble.light, QStringLiteral("123456"));
    }

    void backgroundPicker_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QColor>("shown");
        QTest::newRow("light") << false << QColor(Qt::white);
        QTest::newRow("dark") << true << QColor(Qt::black);
    }

    void backgroundPicker()
    {
        QFETCH(bool, dark);
        QFETCH(QColor, shown);
        ThemeStore &store = ThemeStore::shared();
        store.select(QStringLiteral("amber")); // amber has no background
        store.setAppearance(dark ? AppearanceMode::Dark : AppearanceMode::Light);
        ThemeSettingsView page;
        ScreenTest::settle(&page);
        QCOMPARE(Appearance::isDark(&page), dark);
        // With no background in the preset, the well shows the plain page colour of the appearance
        // in force: white in light, black in dark.
        QCOMPARE(well(page, ThemeSettingsView::Pair::Background)->color(), shown);
        // The accent picker shows the text of the appearance in force.
        store.select(QStringLiteral("ink"));
        // The page is not rebuilt after select, yet the well already shows the new preset's colour
        // for the appearance in force.
        QCOMPARE(well(page, ThemeSettingsView::Pair::Accent)->color(),
                 dark ? QColor(0xA1, 0xA1, 0xA6) : QColor(0x8E, 0x8E, 0x93));
        store.select(QStringLiteral("amber"));
        // Editing from a preset without a background adds one to the custom theme, while other
        // pairs such as send are copied from that preset.
        well(page, ThemeSettingsView::Pair::Background)->choose(QColor(0x20, 0x40, 0x60));
        QCOMPARE(store.current().background, (DC{QStringLiteral("204060"), QStringLiteral("204060")}));
        QCOMPARE(store.current().send, (DC{QStringLiteral("FFD60A"), QStringLiteral("FFD60A")}));
    }

    void modePicker()
    {
        ThemeStore &store = ThemeStore::shared();
        ThemeSettingsView page;
        page.resize(560, 620);
        ScreenTest::settle(&page);
        SegmentedControl *mode = page.modeControl();
        // segmentRect(2) is the third segment, dark; the click sets the store, stores the
        // lower-case text and darkens the application palette.
        QTest::mouseClick(mode, Qt::LeftButton, {}, mode->segmentRect(2).center());
        QCOMPARE(store.appearance(), AppearanceMode::Dark);
        QCOMPARE(QSettings().value(QStringLiteral("theme_appearance")).toString(), QStringLiteral("dark"));
        QVERIFY(Appearance::applicationIsDark());
        // The keyboard moves the choice too.
        mode->setFocus(Qt::TabFocusReason);
        QTest::keyClick(mode, Qt::Key_Left);
        QCOMPARE(store.appearance(), AppearanceMode::Light);
        QCOMPARE(mode->currentIndex(), 1);
        QVERIFY(!Appearance::applicationIsDark());
    }

    void resetKeepsTheCustomTheme()
    {
        ThemeStore &store = ThemeStore::shared();
        store.setAppearance(AppearanceMode::Dark);
        ThemeSettingsView page;
        page.resize(560, 620);
        ScreenTest::settle(&page);
        // chooseColor makes the custom theme just as a well pick does.
        page.chooseColor(ThemeSettingsView::Pair::Accent, QColor(0xAA, 0x00, 0x11));
        QCOMPARE(store.presetId(), QStringLiteral("custom"));
        page.scrollArea()->ensureWidgetVisible(page.resetButton());
        QTest::mouseClick(page.resetButton(), Qt::LeftButton);
        // Reset selects the default preset and the system appearance but keeps the custom theme
        // and its stored key.
        QCOMPARE(store.presetId(), QStringLiteral("default"));
        QCOMPARE(store.appearance(), AppearanceMode::System);
        QCOMPARE(QSettings().value(QStringLiteral("theme_appearance")).toString(), QStringLiteral("system"));
        QCOMPARE(store.custom().accent.light, QStringLiteral("AA0011"));
        QVERIFY(QSettings().contains(QStringLiteral("theme_custom")));
        QCOMPARE(page.modeControl()->currentIndex(), 0);
        QCOMPARE(markedIds(page), QStringList{QStringLiteral("default")});
    }

    void sendPillText_data()
    {
        QTest::addColumn<QString>("preset");
        QTest::addColumn<QColor>("text");
        // Each row is a preset whose send pill text has the same colour in light and in dark.
        QTest::newRow("amber") << "amber" << QColor(Qt::black);
        QTest::newRow("xianyu") << "xianyu" << QColor(Qt::black);
        QTest::newRow("default") << "default" << QColor(Qt::white);
    }

    void sendPillText()
    {
        QFETCH(QString, preset);
        QFETCH(QColor, text);
        // Only the preset named by the row is compared, in light (false) and dark (true).
        for (const ChatTheme &t : ChatTheme::presets()) {
            if (t.id != preset)
                continue;
            QCOMPARE(ThemePreview::sendPillText(t, false), text);
            QCOMPARE(ThemePreview::sendPillText(t, true), text);
        }
    }

    void smallPreviewsAreShorter()
    {
        // The cards show two bubbles; the third and the send pill only in the large preview.
        QVERIFY(ThemePreview::naturalSize(true).height() > 2 * ThemePreview::naturalSize(false).height());
    }

    void screenshots_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    void screenshots()
    {
        QFETCH(bool, dark);
        ThemeStore &store = ThemeStore::shared();
        store.setAppearance(dark ? AppearanceMode::Dark : AppearanceMode::Light);
        const QString suffix = dark ? QStringLiteral("dark") : QStringLiteral("light");
        ThemeSettingsView page;
        // Only the first capture passes a size; the later captures take the page as it stands,
        // after scrolling or changes.
        QVERIFY(!ScreenTest::capture(&page, QStringLiteral("themepage-first-") + suffix, QSize(560, 620)).isEmpty());
        // The presets further down.
        page.scrollArea()->verticalScrollBar()->setValue(330);
        QVERIFY(!ScreenTest::capture(&page, QStringLiteral("themepage-presets-") + suffix).isEmpty());

        // After picking the yellow preset, with a custom colour on top.
        store.select(QStringLiteral("xianyu"));
        page.scrollArea()->verticalScrollBar()->setValue(0);
        QVERIFY(!ScreenTest::capture(&page, QStringLiteral("themepage-xianyu-") + suffix).isEmpty());
        page.chooseColor(ThemeSettingsView::Pair::OtherBubble, QColor(0xFF, 0xF0, 0xD0));
        // Scrolled to the maximum so this capture shows the end of the page.
        page.scrollArea()->verticalScrollBar()->setValue(page.scrollArea()->verticalScrollBar()->maximum());
        QVERIFY(!ScreenTest::capture(&page, QStringLiteral("themepage-custom-") + suffix).isEmpty());
    }
};

VELMORA_TEST(TestThemePage)
#include "tst_themepage.moc"
