/*
 * Tests the shared TrayController as bound to a ChatStore through install. It covers the title and
 * tooltip derived from an unread count and a list of offline accounts, when the tray icon is
 * redrawn, the menu built from the store's conversations and accounts, the handlers the menu
 * actions call, and the setting that shows or hides the tray item. All tests share one ChatStore
 * created in initTestCase. fill() reloads its accounts and conversations and clears the offline
 * list. Tests that install another store reinstall the shared one before they return. Tests always
 * call setOffline before refresh, and the controller keeps state between tests, so each test sets
 * the offline list and the count it needs.
 */
#include "Core/APIClient.h"
#include "Core/APIError.h"
#include "Core/AuthStore.h"
#include "Core/ChatStore.h"
#include "Core/ChatTiming.h"
#include "UI/Shell/ChatWindows.h"
#include "UI/Shell/Coordinator.h"
#include "UI/Shell/TrayController.h"
#include "Platform/Appearance.h"

#include "ScreenTest.h"
#include "TestRegistry.h"
#include "TestUtil.h"

#include <QAction>
#include <QRegularExpression>
#include <QMenu>
#include <QPainter>
#include <QScopeGuard>
#include <QSettings>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTest>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace {
// status defaults to "active". The third account in fill() passes "disabled" while connected, and
// the menu then shows it with the disabled mark and no count.
ChatAccount trayAccount(const QString &id, const QString &remark, bool connected, const QString &status = u"active"_s)
{
    ChatAccount a;
    a.accountId = id;
    a.remark = remark;
    a.connected = connected;
    a.status = status;
    return a;
}

// otherUserId is "uid-" plus the cid. The menu shows it when the name is empty: n5 appears as
// "uid-n5". item is empty unless given. n3 has no summary, so its item title is shown instead.
Conversation trayConv(const QString &cid, const QString &name, const QString &summary, qint64 unread, qint64 time,
                  const QString &item = {})
{
    Conversation c;
    c.cid = cid;
    c.otherUserId = u"uid-"_s + cid;
    c.otherUserName = name;
    c.lastMessageSummary = summary;
    c.itemTitle = item;
    c.unreadCount = unread;
    c.lastMessageTime = time;
    return c;
}

// Separators become "---", so a whole menu can be compared as one string list.
QStringList texts(const QMenu *menu)
{
    QStringList out;
    for (const QAction *a : menu->actions())
        out << (a->isSeparator() ? u"---"_s : a->text());
    return out;
}

// Returns the first action whose text matches exactly, or nullptr if none does.
QAction *actionNamed(const QMenu *menu, const QString &text)
{
    for (QAction *a : menu->actions())
        if (a->text() == text)
            return a;
    return nullptr;
}
} // namespace

class TestTrayMenu : public QObject
{
    Q_OBJECT

    std::unique_ptr<ChatStore> store;
    // A singleton, so its offline list and last count carry over from one test to the next.
    TrayController &tray() { return TrayController::shared(); }

    // Three accounts (connected, disconnected, disabled but connected) and
    // nine unread conversations, newest last message first: n9 … n1.
    void fill()
    {
        // a2 has an empty remark, so both its account entry and the tooltips of its conversation
        // items show the id "a2".
        store->setAccounts({trayAccount(u"a1"_s, u"数码小铺"_s, true), trayAccount(u"a2"_s, QString(), false),
                            trayAccount(u"a3"_s, u"停用的店"_s, true, u"disabled"_s)});
        // r0 is the newest conversation (9900) but has no unread messages, so the menu leaves it
        // out. Unread totals are 2+1+3+1+1 = 8 for a1 and 4 for a2, giving the 12 in the menu
        // header and the counts 8 and 4 on the account entries.
        store->setConversations(
            u"a1"_s,
            {trayConv(u"n9"_s, u"买家九"_s, u"这个耳机还在吗？能不能便宜一点，我今天就可以下单付款，谢谢老板"_s, 2, 9000),
             trayConv(u"n7"_s, u"🧑‍💻程序员"_s, u"好的"_s, 1, 7000), trayConv(u"n5"_s, QString(), u"发货了吗"_s, 3, 5000),
             trayConv(u"n3"_s, u"买家三"_s, QString(), 1, 3000, u"九成新机械键盘"_s),
             trayConv(u"n1"_s, u"买家一"_s, u"最早的一条"_s, 1, 1000), trayConv(u"r0"_s, u"已读"_s, u"谢谢"_s, 0, 9900)});
        // The name with "&" is expected in the menu as "&&", and the summary's newline is expected
        // as a space.
        store->setConversations(u"a2"_s, {trayConv(u"n8"_s, u"Tom & Jerry"_s, u"两行\n文字"_s, 1, 8000),
                                          trayConv(u"n6"_s, u"买家六"_s, u"在"_s, 1, 6000),
                                          trayConv(u"n4"_s, u"买家四"_s, u"图"_s, 1, 4000),
                                          trayConv(u"n2"_s, u"买家二"_s, u"二"_s, 1, 2000)});
        tray().setOffline({});
        tray().refresh(store->totalUnread());
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Removes the tray setting, so trayWanted starts from its unwritten default, which
        // traySwitch checks.
        QSettings().remove(u"mac_menubar"_s);
        store = std::make_unique<ChatStore>();
        // The icon is set before the item is shown.
        QTest::failOnWarning(QRegularExpression(u"No Icon set"_s));
        tray().install(store.get());
    }

    void cleanupTestCase()
    {
        // Unbinds the controller before the store it refers to is destroyed.
        tray().install(nullptr);
        store.reset();
    }

    void titlesAndTooltips_data()
    {
        QTest::addColumn<qint64>("unread");
        QTest::addColumn<bool>("offline");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("tooltip");
        // The title is the count with a leading space and is capped at "99+" above 99: 100 and 250
        // both give " 99+". The tooltip keeps the exact count. Offline adds a warning sign to the
        // title (with the text-style selector) and a line to the tooltip listing the names. Zero
        // unread with nothing offline gives an empty title and the bare name.
        QTest::newRow("0") << qint64(0) << false << QString() << u"Velmora"_s;
        QTest::newRow("1") << qint64(1) << false << u" 1"_s << u"Velmora：1 条未读消息"_s;
        QTest::newRow("99") << qint64(99) << false << u" 99"_s << u"Velmora：99 条未读消息"_s;
        QTest::newRow("100") << qint64(100) << false << u" 99+"_s << u"Velmora：100 条未读消息"_s;
        QTest::newRow("offline only") << qint64(0) << true << u" \u26A0\uFE0E"_s
                                      << u"Velmora\n\u26A0\uFE0F 2 个账号消息服务离线：甲（5 分钟）、乙（1 小时）"_s;
        QTest::newRow("both") << qint64(250) << true << u" 99+ \u26A0\uFE0E"_s
                              << u"Velmora：250 条未读消息\n\u26A0\uFE0F 2 个账号消息服务离线：甲（5 分钟）、乙（1 小时）"_s;
    }

    void titlesAndTooltips()
    {
        QFETCH(qint64, unread);
        QFETCH(bool, offline);
        QFETCH(QString, title);
        QFETCH(QString, tooltip);
        tray().setOffline(offline ? QStringList{u"甲（5 分钟）"_s, u"乙（1 小时）"_s} : QStringList{});
        tray().refresh(unread);
        QCOMPARE(tray().title(), title);
        QCOMPARE(tray().toolTip(), tooltip);
        // The QSystemTrayIcon's own tooltip must match the controller's, not only the controller's
        // stored value.
        QCOMPARE(tray().trayIcon()->toolTip(), tooltip);
        QVERIFY(!tray().trayIcon()->icon().isNull());
    }

    // The server unreachable for longer than the grace: the tooltip says so
    // and the icon carries the warning; an answer clears both.
    // The icon is drawn again only when what it shows changes; the tooltip
    // always follows the count.
    void iconRedrawnOnlyWhenItsLookChanges()
    {
        tray().setOffline({});
        tray().refresh(120);
        // cacheKey identifies the icon's data: an unchanged key means no new icon was set. Counts
        // of 120 and 121 both draw "99+", so the key stays the same while the tooltip changes.
        const qint64 capped = tray().trayIcon()->icon().cacheKey();
        tray().refresh(121); // still "99+"
        QCOMPARE(tray().trayIcon()->icon().cacheKey(), capped);
        QCOMPARE(tray().trayIcon()->toolTip(), u"Velmora：121 条未读消息"_s);
        tray().refresh(7);
        const qint64 seven = tray().trayIcon()->icon().cacheKey();
        QVERIFY(seven != capped);
        tray().refresh(7);
        QCOMPARE(tray().trayIcon()->icon().cacheKey(), seven);
        // The warning is part of the look.
        tray().setOffline({u"甲（5 分钟）"_s});
        tray().refresh(7);
        QVERIFY(tray().trayIcon()->icon().cacheKey() != seven);
        tray().setOffline({});
        tray().refresh(0);
        QVERIFY(!tray().trayIcon()->icon().isNull());
    }

    void lostServerInTheTooltip()
    {
        // Shrinks ChatTiming's delays to 1% so the grace before the link counts as lost passes
        // quickly.
        const double scale = ChatTiming::scale;
        ChatTiming::scale = 0.01;
        AuthStore &auth = AuthStore::shared();
        const QString savedServer = auth.serverURL();
        // The guard runs on every exit, including a failing check. It restores the scale, logs out
        // if needed, stops the store and puts back the server URL.
        const auto restore = qScopeGuard([&] {
            ChatTiming::scale = scale;
            if (auth.isLoggedIn())
                auth.logout();
            store->stopAll();
            auth.setServerURL(savedServer);
        });
        // With no accounts and no offline list, the only warning can come from the lost link.
        store->setAccounts({});
        tray().setOffline({});
        tray().refresh(3);
        auth.setServerURL(u"http://127.0.0.1:9"_s); // nothing listens there
        auth.save(u"tok"_s, u"ref"_s, u"operator"_s, false);
        QSignalSpy redrawn(&tray(), &TrayController::redrawn);
        // The request is expected to fail with an APIError, which is swallowed. The store's
        // linkLost state is what the test watches.
        try {
            awaitTask(APIClient::shared().send(HTTPMethod::GET, u"/api/v1/chat-new/accounts"_s));
        } catch (const APIError &) {
        }
        // Waits for the store to report the lost link. By then the controller must have emitted
        // redrawn at least once.
        QTRY_VERIFY(store->linkLost());
        QVERIFY(!redrawn.isEmpty());
        QCOMPARE(tray().toolTip(), u"Velmora：3 条未读消息\n\u26A0\uFE0F 与服务器的连接已断开，收不到新消息"_s);
        QCOMPARE(tray().trayIcon()->toolTip(), tray().toolTip());
        QCOMPARE(tray().title(), u" 3 \u26A0\uFE0E"_s);
        store->stopAll(); // as at logout: nothing is lost any more
        auth.logout();
        // refresh is not called again, yet the tooltip drops the warning, so the controller
        // updates on its own when the link state clears.
        QVERIFY(!store->linkLost());
        QCOMPARE(tray().toolTip(), u"Velmora：3 条未读消息"_s);
    }

    void nineUnreadGiveEightItems()
    {
        fill();
        // buildMenu returns a new QMenu that the test deletes through the unique_ptr.
        std::unique_ptr<QMenu> menu(tray().buildMenu());
        const QStringList shown = texts(menu.get());
        QCOMPARE(shown.at(0), u"打开Velmora"_s);
        QCOMPARE(shown.at(1), u"---"_s);
        QCOMPARE(shown.at(2), u"未读消息（12）"_s); // the total, not the number of items
        // Items are ordered by last message time across both accounts: n9 (9000), n8, n7, n6, n5,
        // n4, n3, n2. n1 (1000) would be ninth and is dropped at eight. The first summary is cut
        // so the "name：text" part stays within 34 characters, then "  ·  count" follows.
        const QStringList expected = {
            // buyer "：" text cut to 34 characters, then the count
            u"买家九：这个耳机还在吗？能不能便宜一点，我今天就可以下单付款，谢谢老  \u00B7  2"_s,
            u"Tom && Jerry：两行 文字  \u00B7  1"_s,
            u"🧑‍💻程序员：好的  \u00B7  1"_s,
            u"买家六：在  \u00B7  1"_s,
            u"uid-n5：发货了吗  \u00B7  3"_s,
            u"买家四：图  \u00B7  1"_s,
            u"买家三：九成新机械键盘  \u00B7  1"_s,
            u"买家二：二  \u00B7  1"_s,
        };
        // The items start after "open", the separator and the unread header, hence index 3.
        QCOMPARE(shown.mid(3, 8), expected);
        QCOMPARE(shown.at(11), u"---"_s); // "买家一", the oldest, is left out
        // Each item opens its conversation; with several accounts it names the account.
        const QAction *first = menu->actions().at(3);
        QCOMPARE(first->data().toStringList(), (QStringList{u"a1"_s, u"n9"_s}));
        QCOMPARE(first->toolTip(), u"数码小铺"_s);
        QCOMPARE(menu->actions().at(4)->toolTip(), u"a2"_s);
    }

    void cutCountsUserPerceivedCharacters()
    {
        // Counts grapheme clusters: the joined emoji sequence is one, so a limit of 2 keeps it
        // plus "a". "e" with a combining acute is one cluster. Text under the limit comes back
        // unchanged.
        QCOMPARE(TrayController::cutGraphemes(u"🧑‍💻ab"_s, 2), u"🧑‍💻a"_s);
        QCOMPARE(TrayController::cutGraphemes(u"e\u0301x"_s, 1), u"e\u0301"_s);
        QCOMPARE(TrayController::cutGraphemes(u"短"_s, 34), u"短"_s);
        // The 34-character cut applies to the joined "name：summary" text. A 40-character name
        // fills all 34, so neither the separator nor the summary "x" appears before the count.
        const QString longName = QString(40, u'名');
        QCOMPARE(TrayController::conversationLabel(longName, u"x"_s, 12),
                 QString(34, u'名') + u"  \u00B7  12"_s);
    }

    void accountsAreMarked()
    {
        fill();
        std::unique_ptr<QMenu> menu(tray().buildMenu());
        const QStringList shown = texts(menu.get());
        // The account header is found by its text. It must come after the first entry and be
        // disabled, so it acts as a heading.
        const qsizetype header = shown.indexOf(u"账号"_s);
        QVERIFY(header > 0);
        QVERIFY(!menu->actions().at(header)->isEnabled());
        // ● marks the connected account with its unread count 8. ○ marks the disconnected a2
        // (shown by id) with 4. ⊘ marks the disabled account with no count, even though it is
        // connected.
        QCOMPARE(shown.mid(header + 1, 3), (QStringList{u"\u25CF  数码小铺  \u00B7  8"_s, u"\u25CB  a2  \u00B7  4"_s,
                                                      u"\u2298  停用的店"_s}));
        // An account entry's data is the plain account id string, which openAccount expects.
        QCOMPARE(menu->actions().at(header + 1)->data().toString(), u"a1"_s);
        QCOMPARE(shown.mid(shown.size() - 3),
                 (QStringList{u"---"_s, u"设置…"_s, u"退出Velmora"_s}));
        QCOMPARE(actionNamed(menu.get(), u"设置…"_s)->shortcut(), QKeySequence(u"Ctrl+,"_s));
        QCOMPARE(actionNamed(menu.get(), u"退出Velmora"_s)->shortcut(), QKeySequence(u"Ctrl+Q"_s));
    }

    void offlineSectionAndEmptyState()
    {
        // A store with no accounts or conversations, installed only for this test. With no account
        // section, two separators end up next to each other before the settings entry. The offline
        // names are indented under their header.
        ChatStore empty;
        tray().install(&empty);
        tray().setOffline({u"店铺甲（6 分钟）"_s});
        tray().refresh(0);
        std::unique_ptr<QMenu> menu(tray().buildMenu());
        QCOMPARE(texts(menu.get()),
                 (QStringList{u"打开Velmora"_s, u"---"_s, u"没有未读消息"_s, u"\u26A0\uFE0F 1 个账号消息服务离线"_s,
                              u"    店铺甲（6 分钟）"_s, u"---"_s, u"---"_s, u"设置…"_s, u"退出Velmora"_s}));
        tray().install(store.get());
    }

    void singleAccountItemsHaveNoTooltip()
    {
        // With a single account, the item's tooltip does not repeat the account name.
        ChatStore one;
        one.setAccounts({trayAccount(u"a1"_s, u"唯一"_s, true)});
        one.setConversations(u"a1"_s, {trayConv(u"c"_s, u"买家"_s, u"嗨"_s, 1, 1)});
        tray().setOffline({});
        tray().install(&one);
        std::unique_ptr<QMenu> menu(tray().buildMenu());
        QCOMPARE(menu->actions().at(3)->text(), u"买家：嗨  \u00B7  1"_s);
        QVERIFY(menu->actions().at(3)->toolTip() != u"唯一"_s);
        tray().install(store.get());
    }

    void menuActions()
    {
        fill();
        // Preset to another section, to check that opening a conversation switches the saved
        // section to "messages".
        QSettings().setValue(u"mac_section"_s, u"orders"_s);
        tray().openConversation(QVariant(QStringList{u"a2"_s, u"n8"_s}));
        QCOMPARE(Coordinator::shared().selected().value(u"a2"_s), u"n8"_s);
        QCOMPARE(QSettings().value(u"mac_section"_s).toString(), u"messages"_s);
        // Unexpected shapes do nothing.
        tray().openConversation(QVariant(QStringList{u"a2"_s}));
        tray().openConversation(QVariant(u"a2"_s));
        store->setSelectedAccountId(u"a1"_s);
        // openAccount ignores a list and accepts only a plain string, so a1 stays selected until
        // the string form is used.
        tray().openAccount(QVariant(QStringList{u"a3"_s}));
        QCOMPARE(store->selectedAccountId(), std::optional<QString>(u"a1"_s));
        tray().openAccount(QVariant(u"a3"_s));
        QCOMPARE(store->selectedAccountId(), std::optional<QString>(u"a3"_s));
    }

    void leftClickShowsTheMainWindow()
    {
        // Named like the main window. A left click (Trigger) must show this widget itself and not
        // emit mainWindowRequested.
        QWidget main;
        main.setObjectName(ChatWindows::kMainWindowName);
        QSignalSpy requested(&tray(), &TrayController::mainWindowRequested);
        Q_EMIT tray().trayIcon()->activated(QSystemTrayIcon::Trigger);
        QVERIFY(main.isVisible());
        QCOMPARE(requested.size(), 0);
    }

    void traySwitch()
    {
        QVERIFY(TrayController::trayWanted()); // never written: shown
        TrayController::setTrayWanted(false);
        QVERIFY(!tray().trayIcon()->isVisible());
        QVERIFY(!tray().keepsRunningInBackground());
        TrayController::setTrayWanted(true);
        QVERIFY(tray().trayIcon()->isVisible());
        // An unrecognized stored value still reads as wanted. The setting is removed afterwards,
        // so later runs start from the unwritten default.
        QSettings().setValue(u"mac_menubar"_s, u"maybe"_s);
        QVERIFY(TrayController::trayWanted());
        QSettings().remove(u"mac_menubar"_s);
    }

    void screenshots()
    {
        fill();
        tray().setOffline({u"停用的店（12 分钟）"_s});
        tray().refresh(store->totalUnread());
        for (const bool dark : {false, true}) {
            // Captures the menu and the icon in light and then dark mode. System mode is restored
            // after the loop.
            Appearance::apply(dark ? Appearance::Mode::Dark : Appearance::Mode::Light, u"#007AFF"_s, u"#0A84FF"_s);
            const QString suffix = dark ? u"-dark"_s : u"-light"_s;
            std::unique_ptr<QMenu> menu(tray().buildMenu());
            menu->popup(QPoint(20, 20));
            QVERIFY(!ScreenTest::capture(menu.get(), u"tray-menu"_s + suffix).isEmpty());
            // The icon as the tray shows it, at the usual sizes.
            const qreal dpr = qApp->devicePixelRatio();
            // A strip 240×72 logical pixels wide, scaled by the device pixel ratio. Icons at 16,
            // 22, 32 and 64 are drawn at x = 4, 28, 58 and 98, so the last one ends at 162, and
            // 4+64 = 68 fits the height.
            QPixmap sheet(QSize(4 * 40 + 80, 72) * dpr);
            sheet.setDevicePixelRatio(dpr);
            sheet.fill(dark ? QColor(0x1E, 0x1E, 0x1E) : QColor(0xF0, 0xF0, 0xF0));
            QPainter p(&sheet);
            int x = 4;
            for (int size : {16, 22, 32, 64}) {
                p.drawPixmap(x, 4, tray().icon().pixmap(size));
                x += size + 8;
            }
            p.end();
            QVERIFY(sheet.save(ScreenTest::outputDir() + u"/tray-icon"_s + suffix + u".png"_s));
        }
        Appearance::apply(Appearance::Mode::System, u"#007AFF"_s, u"#0A84FF"_s);
    }
};

VELMORA_TEST(TestTrayMenu)
#include "tst_traymenu.moc"
