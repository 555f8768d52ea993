/*
 * Qt Test cases for the rules behind the conversation list, checked without any screen. Most slots
 * come in pairs: a _data slot adds named rows of inputs and expected results, and the matching
 * slot QFETCHes one row and compares a single ChatListRules, ChatStore or AccountSwitchRow call
 * against it. Tests that need totals, banners or subtitles first fill a local ChatStore with
 * accounts from the account helper and with conversations, then read the result back through the
 * rules. The manual-disconnect list is shared stored state, so the test that uses it clears it
 * before and after.
 */
#include "Core/ChatStore.h"
#include "Features/Chat/ChatListRules.h"
#include "Models/NamedColor.h"
#include "UI/Chat/AccountSwitchRow.h"

#include "TestRegistry.h"

#include <QPalette>
#include <QSettings>
#include <QTest>

using namespace Qt::StringLiterals;
using Content = ChatListRules::Content;

// Registers the enum with Qt's meta-type system so content_data can declare a Content column and
// content can QFETCH it.
Q_DECLARE_METATYPE(ChatListRules::Content)

namespace {

// Fills only the fields the search and unread rules read; the cid joins name and buyer id with a
// dash, e.g. "小明-BuyerX9", so fixture rows stay distinct.
Conversation conv(const QString &name, const QString &summary, const QString &item, const QString &buyerId,
                  qint64 unread = 0)
{
    Conversation c;
    c.cid = name + u'-' + buyerId;
    c.otherUserName = name;
    c.lastMessageSummary = summary;
    c.itemTitle = item;
    c.otherUserId = buyerId;
    c.unreadCount = unread;
    return c;
}

// The display name is "店铺" plus the id, so account "a" shows as "店铺a", the prefix the offline-line
// expectations rely on; by default the account is connected and "active".
ChatAccount account(const QString &id, bool connected = true, const QString &status = u"active"_s)
{
    ChatAccount a;
    a.accountId = id;
    a.displayName = u"店铺"_s + id;
    a.connected = connected;
    a.status = status;
    return a;
}

} // namespace

class TestChatListRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // ---- search ------------------------------------------------------------------------
    void search_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<bool>("onlyUnread");
        // Names of the fixture rows that pass, in fixture order, so an empty list means nothing
        // matched.
        QTest::addColumn<QStringList>("expected");
        // The fixture: 小明 (item "Nike Air", buyer "BuyerX9"), Alice (summary
        // "在吗"), 老王 (unread, item "iPhone 15").
        QTest::newRow("empty keeps all") << u""_s << false << QStringList{u"小明"_s, u"Alice"_s, u"老王"_s};
        // Whitespace alone trims to an empty query, so every row passes even though the text still
        // counts as searching.
        QTest::newRow("two spaces keep all") << u"  "_s << false << QStringList{u"小明"_s, u"Alice"_s, u"老王"_s};
        // Tab, ideographic space and no-break space around the word are all trimmed, leaving
        // "nike", which matches the item title "Nike Air" regardless of case.
        QTest::newRow("tab and ideographic space trimmed")
            << u"\t\u3000nike\u00A0"_s << false << QStringList{u"小明"_s};
        QTest::newRow("capitals find small letters") << u"IPHONE"_s << false << QStringList{u"老王"_s};
        QTest::newRow("name lower-cased") << u"alice"_s << false << QStringList{u"Alice"_s};
        QTest::newRow("summary") << u"在吗"_s << false << QStringList{u"Alice"_s};
        // Taken with the next row: the query is lower-cased while the buyer id is compared as
        // stored, so "uyer" is found inside "BuyerX9" but "BuyerX9" itself, lower-cased to
        // "buyerx9", is not.
        QTest::newRow("part of the buyer id matches") << u"uyer"_s << false << QStringList{u"小明"_s};
        QTest::newRow("buyer id with capitals never matches") << u"BuyerX9"_s << false << QStringList{};
        // A trailing line break is not among the trimmed characters, so it stays in the query and
        // no row contains it.
        QTest::newRow("line break is not trimmed") << u"nike\n"_s << false << QStringList{};
        QTest::newRow("unread filter") << u""_s << true << QStringList{u"老王"_s};
        // Both filters must pass: 小明 matches "nike" but has no unread messages, and 老王 is unread
        // but does not match.
        QTest::newRow("unread filter and search") << u"nike"_s << true << QStringList{};
    }
    void search()
    {
        QFETCH(QString, search);
        QFETCH(bool, onlyUnread);
        QFETCH(QStringList, expected);
        // Only 老王 has unread messages (2); Alice has an empty item title, so she can match only by
        // name, summary or buyer id.
        const QList<Conversation> all{conv(u"小明"_s, u"好的"_s, u"Nike Air"_s, u"BuyerX9"_s),
                                      conv(u"Alice"_s, u"在吗"_s, u""_s, u"b2"_s),
                                      conv(u"老王"_s, u"发货了吗"_s, u"iPhone 15"_s, u"b3"_s, 2)};
        // The query is derived once from the raw text and reused for each row.
        const QString query = ChatListRules::searchQuery(search);
        QStringList names;
        for (const Conversation &c : all)
            if (ChatListRules::passes(c, onlyUnread, query))
                names << c.otherUserName;
        QCOMPARE(names, expected);
    }

    // isSearching and searchQuery differ for whitespace-only text: two spaces count as searching,
    // which selects the no-match empty text, yet the derived query is empty, so no row is filtered
    // out.
    void spacesCountAsSearching()
    {
        QVERIFY(ChatListRules::isSearching(u"  "_s));
        QVERIFY(!ChatListRules::isSearching(u""_s));
        QCOMPARE(ChatListRules::searchQuery(u"  "_s), u""_s);
    }

    // ---- moves and locating --------------------------------------------------------------
    void moveTarget_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("expected");
        // moveTarget takes -1 as no selection: a step of +1 from it gives the first row, -1 gives
        // the last (count - 1 = 4); steps past either end stay on the end row, and an empty list
        // gives -1.
        QTest::newRow("down with nothing selected: first") << 5 << -1 << 1 << 0;
        QTest::newRow("up with nothing selected: last") << 5 << -1 << -1 << 4;
        QTest::newRow("down") << 5 << 2 << 1 << 3;
        QTest::newRow("up") << 5 << 2 << -1 << 1;
        QTest::newRow("up on the first row stays") << 5 << 0 << -1 << 0;
        QTest::newRow("down on the last row stays") << 5 << 4 << 1 << 4;
        // With one row, count - 1 is 0, so moving up from no selection lands on row 0.
        QTest::newRow("one row, up") << 1 << -1 << -1 << 0;
        QTest::newRow("empty list") << 0 << -1 << 1 << -1;
    }
    void moveTarget()
    {
        QFETCH(int, count);
        QFETCH(int, current);
        QFETCH(int, step);
        QFETCH(int, expected);
        QCOMPARE(ChatListRules::moveTarget(count, current, step), expected);
    }

    void locateTarget_data()
    {
        QTest::addColumn<QList<qint64>>("unread");
        QTest::addColumn<int>("expected");
        // locateTarget returns the index of the first count above zero ({0, 0, 3, 1} gives 2),
        // falls back to row 0 when none is unread, and gives -1 only for an empty list.
        QTest::newRow("first unread") << QList<qint64>{0, 0, 3, 1} << 2;
        QTest::newRow("no unread: first row") << QList<qint64>{0, 0} << 0;
        // -1 is not above zero, so it counts as read and the fallback row 0 is chosen.
        QTest::newRow("negative counts are not unread") << QList<qint64>{-1, 0} << 0;
        QTest::newRow("empty: nothing") << QList<qint64>{} << -1;
    }
    void locateTarget()
    {
        QFETCH(QList<qint64>, unread);
        QFETCH(int, expected);
        QCOMPARE(ChatListRules::locateTarget(unread), expected);
    }

    // ---- content cases and empty states ----------------------------------------------------
    void content_data()
    {
        QTest::addColumn<bool>("accountsEmpty");
        QTest::addColumn<bool>("error");
        QTest::addColumn<bool>("mainWindow");
        QTest::addColumn<bool>("merged");
        QTest::addColumn<int>("accountKind"); // 0 none, 1 active connected, 2 active off, 3 disabled on, 4 disabled off
        QTest::addColumn<Content>("expected");
        // An empty account list without an error shows progress whatever the other flags say,
        // including merged mode and a connected account.
        QTest::newRow("no accounts, no error") << true << false << true << true << 1 << Content::Progress;
        // Once loading failed with no accounts, the list pane is shown rather than progress.
        QTest::newRow("no accounts, error: list") << true << true << true << false << 0 << Content::List;
        // Merged mode in the main window wins over the account's own state, here disabled and
        // disconnected.
        QTest::newRow("merged in main window") << false << false << true << true << 4 << Content::Merged;
        // A detached window (mainWindow false) ignores the merged flag and shows its account's
        // list.
        QTest::newRow("merged ignored in detached window") << false << false << false << true << 1 << Content::List;
        QTest::newRow("disabled, not connected") << false << false << true << false << 4 << Content::Disabled;
        // Disabled but still connected falls through to the list; only disabled and disconnected
        // gives the Disabled pane.
        QTest::newRow("disabled, still connected: list") << false << false << true << false << 3 << Content::List;
        QTest::newRow("not connected") << false << false << true << false << 2 << Content::Disconnected;
        QTest::newRow("connected") << false << false << true << false << 1 << Content::List;
        // With no account selected the list pane is shown.
        QTest::newRow("no account") << false << false << true << false << 0 << Content::List;
    }
    void content()
    {
        QFETCH(bool, accountsEmpty);
        QFETCH(bool, error);
        QFETCH(bool, mainWindow);
        QFETCH(bool, merged);
        QFETCH(int, accountKind);
        QFETCH(Content, expected);
        std::optional<ChatAccount> a;
        // Kinds 1 and 3 are connected, kinds 3 and 4 are disabled; kind 0 leaves the optional
        // account empty.
        if (accountKind > 0)
            a = account(u"a"_s, accountKind == 1 || accountKind == 3,
                         accountKind >= 3 ? u"disabled"_s : u"active"_s);
        QCOMPARE(ChatListRules::content(accountsEmpty, error, mainWindow, merged, a), expected);
    }

    void emptyStates_data()
    {
        // Searching wins over every other state in both texts; retry is offered only when not
        // searching, never loaded and an account exists, and the merged empty text depends on
        // searching alone.
        QTest::addColumn<bool>("searching");
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<bool>("hasAccount");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("retry");
        QTest::addColumn<QString>("merged");
        QTest::newRow("searching") << true << false << true << u"没有匹配的会话"_s << false << u"没有匹配的会话"_s;
        QTest::newRow("never loaded") << false << false << true << u"正在加载会话…"_s << true << u"暂无会话"_s;
        QTest::newRow("no account") << false << false << false << u"正在加载会话…"_s << false << u"暂无会话"_s;
        QTest::newRow("loaded, empty") << false << true << true << u"暂无会话"_s << false << u"暂无会话"_s;
    }
    void emptyStates()
    {
        QFETCH(bool, searching);
        QFETCH(bool, loaded);
        QFETCH(bool, hasAccount);
        QFETCH(QString, text);
        QFETCH(bool, retry);
        QFETCH(QString, merged);
        QCOMPARE(ChatListRules::emptyText(searching, loaded), text);
        QCOMPARE(ChatListRules::offersRetry(searching, loaded, hasAccount), retry);
        QCOMPARE(ChatListRules::mergedEmptyText(searching), merged);
    }

    // ---- tabs and counts -------------------------------------------------------------------
    void unreadTab_data()
    {
        QTest::addColumn<qint64>("count");
        QTest::addColumn<QString>("title");
        // Zero shows the bare title; any other count follows after a space, uncapped, as the 250
        // row shows.
        QTest::newRow("0") << qint64(0) << u"未读"_s;
        QTest::newRow("1") << qint64(1) << u"未读 1"_s;
        QTest::newRow("250, no cap") << qint64(250) << u"未读 250"_s;
    }
    void unreadTab()
    {
        QFETCH(qint64, count);
        QFETCH(QString, title);
        QCOMPARE(ChatListRules::unreadTabTitle(count), title);
    }

    void unreadPerMode()
    {
        ChatStore store;
        // Account b is not connected and c is disabled; both still count in merged mode.
        store.setAccounts({account(u"a"_s), account(u"b"_s, false), account(u"c"_s, false, u"disabled"_s)});
        auto withUnread = [](const QString &cid, qint64 n) {
            Conversation c;
            c.cid = cid;
            c.unreadCount = n;
            return c;
        };
        store.setConversations(u"a"_s, {withUnread(u"1"_s, 2), withUnread(u"2"_s, 1)});
        store.setConversations(u"b"_s, {withUnread(u"3"_s, 4)});
        store.setConversations(u"c"_s, {withUnread(u"4"_s, 8)});
        store.setSelectedAccountId(u"a"_s);
        // Single mode counts the selected account a only: 2 + 1 = 3; merged adds b's 4 and c's 8
        // for 15.
        QCOMPARE(ChatListRules::unreadCount(store, std::nullopt, false), 3);
        // Merged: every account's, disabled and disconnected ones too.
        QCOMPARE(ChatListRules::unreadCount(store, std::nullopt, true), 15);
        // A detached window counts its own account, whatever the mode.
        QCOMPARE(ChatListRules::unreadCount(store, u"b"_s, true), 4);
        // With no selected account and no detached account there is nothing to count, so the total
        // is 0.
        store.setSelectedAccountId(std::nullopt);
        QCOMPARE(ChatListRules::unreadCount(store, std::nullopt, false), 0);
    }

    // ---- offline banner -----------------------------------------------------------------------
    void offlineThreshold_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<bool>("hasFlag");
        QTest::addColumn<bool>("disabled");
        QTest::addColumn<QString>("line"); // empty: not in the banner
        // The rows expect offlineAccounts to list an account only when liveOnline was set to
        // false, it has been down at least 60 s and it is not disabled; 59 s is just below that.
        QTest::newRow("59 s") << qint64(59) << true << false << u""_s;
        QTest::newRow("60 s") << qint64(60) << true << false << u"店铺a · 已离线 1 分钟"_s;
        QTest::newRow("300 s") << qint64(300) << true << false << u"店铺a · 已离线 5 分钟"_s;
        QTest::newRow("no live flag") << qint64(100000) << false << false << u""_s;
        QTest::newRow("disabled") << qint64(600) << true << true << u""_s;
    }
    void offlineThreshold()
    {
        QFETCH(qint64, seconds);
        QFETCH(bool, hasFlag);
        QFETCH(bool, disabled);
        QFETCH(QString, line);
        ChatStore store;
        // The account stays connected in every row, so only the live flag, the down time and the
        // status decide.
        ChatAccount a = account(u"a"_s, true, disabled ? u"disabled"_s : u"active"_s);
        // Without this, liveOnline keeps its default and the account is not listed as offline,
        // however long it has been down.
        if (hasFlag)
            a.liveOnline = false;
        a.liveDownSeconds = seconds;
        store.setAccounts({a});
        const QList<ChatAccount> offline = store.offlineAccounts();
        // The banner list is empty exactly when no line is expected.
        QCOMPARE(offline.isEmpty(), line.isEmpty());
        if (!line.isEmpty()) {
            QCOMPARE(ChatListRules::offlineLine(offline.first()), line);
            // The heading counts the offline accounts, one here.
            QCOMPARE(ChatListRules::offlineHeading(offline.size()), u"1 个账号消息服务离线"_s);
        }
    }

    void durationText_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("text");
        // durationText floors to whole minutes (119 s is 1 分钟); from an hour on, leftover minutes
        // are added only when non-zero, so 3659 s (1 h 0 min 59 s) is 1 小时 and 3660 s is 1 小时 1 分.
        QTest::newRow("60") << qint64(60) << u"1 分钟"_s;
        QTest::newRow("119") << qint64(119) << u"1 分钟"_s;
        QTest::newRow("3600") << qint64(3600) << u"1 小时"_s;
        QTest::newRow("3659") << qint64(3659) << u"1 小时"_s;
        QTest::newRow("3660") << qint64(3660) << u"1 小时 1 分"_s;
    }
    void durationText()
    {
        QFETCH(qint64, seconds);
        QFETCH(QString, text);
        QCOMPARE(ChatStore::durationText(seconds), text);
    }

    // ---- tag colours ----------------------------------------------------------------------------
    void tagColor()
    {
        QList<ChatAccount> accounts;
        // Eleven accounts with ids "0" to "10", so each account's position equals its id.
        for (int i = 0; i < 11; ++i)
            accounts << account(QString::number(i));
        // Unknown ids and an empty list fall back to blue, the colour of position 0; position 10
        // is blue again as well.
        QCOMPARE(ChatListRules::tagColor(accounts, u"unknown"_s), NamedColor::blue());
        QCOMPARE(ChatListRules::tagColor({}, u"0"_s), NamedColor::blue());
        QCOMPARE(ChatListRules::tagColor(accounts, u"0"_s), NamedColor::blue());
        QCOMPARE(ChatListRules::tagColor(accounts, u"1"_s), NamedColor::orange());
        // Position 9 expects a colour given by RGB rather than a NamedColor.
        QCOMPARE(ChatListRules::tagColor(accounts, u"9"_s), QColor(0x00, 0xC7, 0xBE));
        QCOMPARE(ChatListRules::tagColor(accounts, u"10"_s), NamedColor::blue());
        // The colour follows the position: moving an account changes it.
        accounts.move(1, 3);
        // After move(1, 3) account "1" sits at position 3 and takes that position's colour,
        // purple.
        QCOMPARE(ChatListRules::tagColor(accounts, u"1"_s), NamedColor::purple());
    }

    // ---- the switcher -----------------------------------------------------------------------------
    void switcherHeight_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("height");
        // The heights fit 8 plus 58 per row (1 row: 66, 6 rows: 8 + 348 = 356), capped at 360 from
        // seven rows, where that formula would give 414.
        QTest::newRow("none") << 0 << 8;
        QTest::newRow("one") << 1 << 66;
        QTest::newRow("six") << 6 << 356;
        QTest::newRow("seven: capped") << 7 << 360;
        QTest::newRow("eleven") << 11 << 360;
    }
    void switcherHeight()
    {
        QFETCH(int, count);
        QFETCH(int, height);
        QCOMPARE(ChatListRules::switcherListHeight(count), height);
    }

    void switcherLevelColors_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("colour"); // "green", "orange", "red", "secondary"
        // Levels 2 and 4 both map to red, and a level outside 0 to 4 (7 here) is drawn like level
        // 3.
        QTest::newRow("0 online") << 0 << u"green"_s;
        QTest::newRow("1 connecting") << 1 << u"orange"_s;
        QTest::newRow("2 failing") << 2 << u"red"_s;
        QTest::newRow("3 by hand") << 3 << u"secondary"_s;
        QTest::newRow("4 disabled") << 4 << u"red"_s;
        QTest::newRow("other as 3") << 7 << u"secondary"_s;
    }
    void switcherLevelColors()
    {
        QFETCH(int, level);
        QFETCH(QString, colour);
        const QPalette pal;
        const QColor c = AccountSwitchRow::levelColor(level, pal);
        // Red is checked loosely (strong red, little green) and the secondary colour only against
        // level 3's own result under the same palette, so neither exact value is fixed here.
        if (colour == u"green"_s)
            QCOMPARE(c, NamedColor::green());
        else if (colour == u"orange"_s)
            QCOMPARE(c, NamedColor::orange());
        else if (colour == u"red"_s)
            QCOMPARE(c.red() > 200 && c.green() < 100, true);
        else
            QCOMPARE(c, AccountSwitchRow::levelColor(3, pal));
    }

    void switcherSubtitles()
    {
        // Starts from an empty stored manual-disconnect list so earlier runs cannot change the
        // subtitles.
        QSettings().remove(ChatStore::kManualDisconnectedKey);
        ChatStore store;
        ChatAccount quiet = account(u"q"_s);
        ChatAccount offline = account(u"o"_s);
        offline.liveOnline = false;
        offline.liveDownSeconds = 120;
        ChatAccount off = account(u"h"_s, false);
        ChatAccount disabled = account(u"d"_s, true, u"disabled"_s);
        store.setAccounts({quiet, offline, off, disabled});
        // Only h is marked as disconnected by hand; its connected flag is already false.
        ChatStore::setManualDisconnected({u"h"_s});
        // Replies of today come with the seller list (the switcher's screen
        // test loads them from the server); without an entry it is "在线".
        QCOMPARE(ChatListRules::switcherSubtitle(store, quiet), u"在线"_s);
        // An offline account (down 120 s) still reads "在线" in the switcher, although its status
        // level is 2.
        QCOMPARE(ChatListRules::switcherSubtitle(store, offline), u"在线"_s);
        QCOMPARE(store.statusText(u"o"_s).level, 2);
        // The manual mark gives its own subtitle and status level 3.
        QCOMPARE(ChatListRules::switcherSubtitle(store, off), u"已手动断开"_s);
        QCOMPARE(store.statusText(u"h"_s).level, 3);
        // Disabled gets its own subtitle even though the account is connected.
        QCOMPARE(ChatListRules::switcherSubtitle(store, disabled), u"账号已被禁用"_s);
        // Clears the shared list so later tests see no account disconnected by hand.
        ChatStore::setManualDisconnected({});
    }

    void shortcutHints()
    {
        // Positions 0 to 8 map to Ctrl+1 to Ctrl+9; position 9 has no hint.
        QCOMPARE(ChatListRules::shortcutHint(0), u"Ctrl+1"_s);
        QCOMPARE(ChatListRules::shortcutHint(8), u"Ctrl+9"_s);
        QCOMPARE(ChatListRules::shortcutHint(9), u""_s);
    }
};

VELMORA_TEST(TestChatListRules)
#include "tst_chatlistrules.moc"
