/*
 * Tests ChatTheme and ThemeStore without any widgets. It covers the fixed preset table, how a new
 * store reads the three theme keys from QSettings, the JSON form of a theme and the black or white
 * text chosen for a fill colour. It also covers how edits, selections and appearance changes are
 * stored. Each test starts from cleared keys, so every ThemeStore built here loads only what that
 * test wrote, and a second store built after changes stands for a restart.
 */
#include "TestRegistry.h"

#include "Core/ThemeStore.h"

#include <QJsonDocument>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

// The chat theme store: loading from the settings, presets, the custom theme.
class TestThemes : public QObject
{
    Q_OBJECT

    static void clearThemeSettings()
    {
        QSettings s;
        s.remove(QStringLiteral("theme_preset"));
        s.remove(QStringLiteral("theme_appearance"));
        s.remove(QStringLiteral("theme_custom"));
    }

    // The preset at index 3 renamed as a custom theme; a store that loads this name proves the
    // stored JSON was accepted, while rejected JSON leaves the seeded name in place.
    static QJsonObject customJson()
    {
        ChatTheme t = ChatTheme::presets().at(3); // wechat
        t.id = QStringLiteral("custom");
        t.name = QStringLiteral("我的");
        return t.toJson();
    }

private Q_SLOTS:
    void init() { clearThemeSettings(); }
    void cleanupTestCase() { clearThemeSettings(); }

    void presetsTable()
    {
        const auto &presets = ChatTheme::presets();
        QCOMPARE(presets.size(), 14);
        QStringList ids;
        for (const auto &p : presets)
            ids << p.id;
        QCOMPARE(ids, (QStringList{"default", "amber", "xianyu", "wechat", "telegram", "whatsapp", "line",
                                   "dingtalk", "feishu", "qq", "discord", "signal", "xhs", "ink"}));
        // send is optional and set on two presets; background is optional and missing on exactly
        // one, the preset at index 1.
        int withSend = 0;
        int withoutBackground = 0;
        for (const auto &p : presets) {
            withSend += p.send ? 1 : 0;
            withoutBackground += p.background ? 0 : 1;
        }
        QCOMPARE(withSend, 2);
        QCOMPARE(withoutBackground, 1);
        QVERIFY(!presets.at(1).background);
        QCOMPARE(presets.at(0).name, QStringLiteral("iMessage（默认）"));
        QCOMPARE(presets.at(2).selfBubble, (DC{"FFE14D", "B8920A"}));
    }

    void loading_data()
    {
        // An invalid QVariant means that key is not written; the expected columns give the preset
        // id, appearance, id of the theme in force and custom theme name.
        QTest::addColumn<QVariant>("preset");
        QTest::addColumn<QVariant>("appearance");
        QTest::addColumn<QVariant>("custom");
        QTest::addColumn<QString>("presetId");
        QTest::addColumn<int>("appearanceMode");
        QTest::addColumn<QString>("currentId");
        QTest::addColumn<QString>("customName");

        const QVariant none;
        const int system = int(AppearanceMode::System);
        QTest::newRow("no keys") << none << none << none << "default" << system << "default" << "自定义";
        // The stored id imessage loads as default.
        QTest::newRow("imessage is the default") << QVariant("imessage") << none << none << "default" << system
                                                 << "default" << "自定义";
        // An unknown id is kept as presetId, but the default theme is the one in force.
        QTest::newRow("unknown id kept, default in force")
            << QVariant("nosuch") << none << none << "nosuch" << system << "default" << "自定义";
        QTest::newRow("preset by id") << QVariant("telegram") << QVariant("dark") << none << "telegram"
                                      << int(AppearanceMode::Dark) << "telegram" << "自定义";
        // Appearance values are matched case-sensitively: Dark is not dark and falls back to
        // system.
        QTest::newRow("Dark in other case is system")
            << none << QVariant("Dark") << none << "default" << system << "default" << "自定义";
        QTest::newRow("light") << none << QVariant("light") << none << "default" << int(AppearanceMode::Light)
                               << "default" << "自定义";
        // custom with nothing stored still selects custom, using the seeded custom theme.
        QTest::newRow("custom without stored theme")
            << QVariant("custom") << none << none << "custom" << system << "custom" << "自定义";
        QTest::newRow("custom stored") << QVariant("custom") << none
                                       << QVariant(QJsonDocument(customJson()).toJson()) << "custom" << system
                                       << "custom" << "我的";

        // The custom JSON is rejected here because a text colour is missing; in the next two rows
        // it is not JSON or has a colour as a bare string. In all three the seeded custom theme is
        // kept.
        QJsonObject noText = customJson();
        noText.remove(QStringLiteral("otherText"));
        QTest::newRow("custom without a text colour is rejected")
            << QVariant("custom") << none << QVariant(QJsonDocument(noText).toJson()) << "custom" << system
            << "custom" << "自定义";
        QTest::newRow("custom not JSON") << QVariant("custom") << none << QVariant(QByteArray("{oops"))
                                         << "custom" << system << "custom" << "自定义";
        QJsonObject badType = customJson();
        badType.insert(QStringLiteral("accent"), QStringLiteral("007AFF"));
        QTest::newRow("custom colour of the wrong type")
            << QVariant("custom") << none << QVariant(QJsonDocument(badType).toJson()) << "custom" << system
            << "custom" << "自定义";
    }

    void loading()
    {
        QFETCH(QVariant, preset);
        QFETCH(QVariant, appearance);
        QFETCH(QVariant, custom);
        QFETCH(QString, presetId);
        QFETCH(int, appearanceMode);
        QFETCH(QString, currentId);
        QFETCH(QString, customName);
        {
            QSettings s;
            // Only valid variants are written, so rows using none leave the key absent.
            if (preset.isValid())
                s.setValue(QStringLiteral("theme_preset"), preset);
            if (appearance.isValid())
                s.setValue(QStringLiteral("theme_appearance"), appearance);
            if (custom.isValid())
                s.setValue(QStringLiteral("theme_custom"), custom);
        }
        ThemeStore store;
        QCOMPARE(store.presetId(), presetId);
        QCOMPARE(int(store.appearance()), appearanceMode);
        QCOMPARE(store.current().id, currentId);
        QCOMPARE(store.custom().name, customName);
        if (customName == QStringLiteral("自定义")) {
            // The seeded custom theme has the default theme's colours.
            ChatTheme expected = ChatTheme::builtInDefault();
            expected.id = QStringLiteral("custom");
            expected.name = QStringLiteral("自定义");
            QCOMPARE(store.custom(), expected);
        }
        if (currentId == QStringLiteral("default"))
            QCOMPARE(store.current(), ChatTheme::builtInDefault());
        // Loading writes nothing back.
        QCOMPARE(QSettings().value(QStringLiteral("theme_preset")), preset);
        QCOMPARE(QSettings().value(QStringLiteral("theme_appearance")), appearance);
    }

    void nullBackgroundLoadsWithoutOne()
    {
        QJsonObject json = customJson();
        // A JSON null background is accepted and loads as no background, unlike a missing text
        // colour, which rejects the whole theme.
        json.insert(QStringLiteral("background"), QJsonValue::Null);
        QSettings().setValue(QStringLiteral("theme_custom"), QJsonDocument(json).toJson());
        QSettings().setValue(QStringLiteral("theme_preset"), QStringLiteral("custom"));
        ThemeStore store;
        QCOMPARE(store.custom().name, QStringLiteral("我的"));
        QVERIFY(!store.custom().background);
        // chatBackground is empty when the theme in force has no background.
        QVERIFY(!store.chatBackground());
    }

    void onColor_data()
    {
        // Each row gives a fill written with or without #, in short or long form, and the text
        // colour expected on it: black on light fills, white on dark ones.
        QTest::addColumn<QString>("hex");
        QTest::addColumn<QColor>("expected");
        QTest::newRow("amber send FFD60A") << "FFD60A" << QColor(Qt::black);
        QTest::newRow("007AFF") << "007AFF" << QColor(Qt::white);
        QTest::newRow("0A84FF") << "0A84FF" << QColor(Qt::white);
        QTest::newRow("ink light 8E8E93") << "8E8E93" << QColor(Qt::white);
        QTest::newRow("ink dark A1A1A6") << "A1A1A6" << QColor(Qt::black);
        QTest::newRow("white") << "#fff" << QColor(Qt::black);
        QTest::newRow("black") << "000000" << QColor(Qt::white);
        QTest::newRow("garbage reads as black") << "zz" << QColor(Qt::white);
        // L = 0.62 exactly is not above the threshold: white. 158.1 is not a
        // whole grey, so check both neighbours: 9E (158) and 9F (159).
        QTest::newRow("just below") << "9E9E9E" << QColor(Qt::white);
        QTest::newRow("just above") << "9F9F9F" << QColor(Qt::black);
    }

    void onColor()
    {
        QFETCH(QString, hex);
        QFETCH(QColor, expected);
        QCOMPARE(ChatTheme::onColor(hex), expected);
    }

    void sendButtonAndBackground()
    {
        ThemeStore store;
        store.select(QStringLiteral("amber"));
        // This preset has one send colour for both appearances, no background, and black text on
        // the send fill.
        QCOMPARE(store.sendButton(), Color::dynamic(QStringLiteral("FFD60A"), QStringLiteral("FFD60A")));
        QCOMPARE(store.sendButtonText(false), QColor(Qt::black));
        QCOMPARE(store.sendButtonText(true), QColor(Qt::black));
        QVERIFY(!store.chatBackground());

        store.select(QStringLiteral("default"));
        // The default preset stores no send pair (see jsonRoundTrip), yet sendButton still gives
        // one, so it takes the pair from another part of the theme.
        QCOMPARE(store.sendButton(), Color::dynamic(QStringLiteral("007AFF"), QStringLiteral("0A84FF")));
        QCOMPARE(store.sendButtonText(false), QColor(Qt::white));
        QCOMPARE(store.sendButtonText(true), QColor(Qt::white));
        QVERIFY(store.chatBackground());
        QCOMPARE(Color::hexString(store.chatBackground()->resolve(false)), QStringLiteral("FFFFFF"));
        QCOMPARE(Color::hexString(store.chatBackground()->resolve(true)), QStringLiteral("000000"));

        // Here the text depends on the appearance: white in light, black in dark, matching the
        // onColor rows for 8E8E93 and A1A1A6.
        store.select(QStringLiteral("ink"));
        QCOMPARE(store.sendButtonText(false), QColor(Qt::white));
        QCOMPARE(store.sendButtonText(true), QColor(Qt::black));
    }

    void editCustomFromPreset()
    {
        ThemeStore store;
        store.select(QStringLiteral("amber"));
        QSignalSpy changed(&store, &ThemeStore::changed);
        // The first edit from a preset copies that preset with the custom id and name, applies the
        // lambda and selects custom; changed may fire more than once.
        store.editCustom([](ChatTheme &t) { t.accent = DC{QStringLiteral("112233"), QStringLiteral("112233")}; });
        QVERIFY(changed.count() >= 1);
        QCOMPARE(store.presetId(), QStringLiteral("custom"));
        const ChatTheme &c = store.custom();
        QCOMPARE(c.id, QStringLiteral("custom"));
        QCOMPARE(c.name, QStringLiteral("自定义"));
        QCOMPARE(c.send, (std::optional<DC>(DC{"FFD60A", "FFD60A"})));
        QVERIFY(!c.background);
        QCOMPARE(c.accent, (DC{"112233", "112233"}));
        QCOMPARE(c.selfBubble, ChatTheme::presets().at(1).selfBubble);
        QCOMPARE(store.current(), c);

        // Stored: a restart sees the same custom theme, selected.
        QCOMPARE(QSettings().value(QStringLiteral("theme_preset")).toString(), QStringLiteral("custom"));
        // A second store over the same settings stands for a restart.
        ThemeStore restarted;
        QCOMPARE(restarted.presetId(), QStringLiteral("custom"));
        QCOMPARE(restarted.custom(), c);

        // Editing again with "custom" selected changes only the edited pair.
        store.editCustom([](ChatTheme &t) { t.background = DC{QStringLiteral("ABCDEF"), QStringLiteral("ABCDEF")}; });
        QCOMPARE(store.custom().accent, (DC{"112233", "112233"}));
        QCOMPARE(store.custom().background, (std::optional<DC>(DC{"ABCDEF", "ABCDEF"})));

        // Selecting a preset leaves the custom theme alone.
        store.select(QStringLiteral("qq"));
        QCOMPARE(store.custom().accent, (DC{"112233", "112233"}));
        QCOMPARE(store.current().id, QStringLiteral("qq"));
    }

    void selectAndAppearancePersist()
    {
        ThemeStore store;
        // select and setAppearance each write their own key at once, with no separate save call.
        store.select(QStringLiteral("feishu"));
        store.setAppearance(AppearanceMode::Dark);
        QCOMPARE(QSettings().value(QStringLiteral("theme_preset")).toString(), QStringLiteral("feishu"));
        QCOMPARE(QSettings().value(QStringLiteral("theme_appearance")).toString(), QStringLiteral("dark"));
        ThemeStore restarted;
        QCOMPARE(restarted.presetId(), QStringLiteral("feishu"));
        QCOMPARE(restarted.appearance(), AppearanceMode::Dark);
    }

    void jsonRoundTrip()
    {
        for (const ChatTheme &t : ChatTheme::presets()) {
            // Every preset survives toJson then fromJson unchanged; a missing optional pair is
            // left out of the JSON rather than written as null.
            const auto back = ChatTheme::fromJson(t.toJson());
            QVERIFY(back);
            QCOMPARE(*back, t);
        }
        QVERIFY(!ChatTheme::presets().at(0).toJson().contains(QStringLiteral("send")));
        QVERIFY(!ChatTheme::presets().at(1).toJson().contains(QStringLiteral("background")));
    }
};

VELMORA_TEST(TestThemes)
#include "tst_themes.moc"
