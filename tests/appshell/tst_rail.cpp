/*
 * Checks the left rail and what hangs off it: the unread badge on the messages tile, and the
 * account button's tooltip and red dot, which follow ChatStore. It also covers the account
 * switcher popup, the bottom theme and logout entries with the version label, Tab focus, and the
 * logout confirmation that RootView owns. Each test function builds its own ChatStore and Rail, so
 * state is shared across functions only through QSettings, AuthStore::shared and
 * ChatWindows::shared. init removes the stored section before each one. The helpers build minimal
 * accounts and conversations and find a button by its text.
 */
#include "Core/AppInfo.h"
#include "Core/AuthStore.h"
#include "UI/Form/FormConfirmBox.h"
#include "Core/ChatStore.h"
#include "UI/Chat/AccountSwitchRow.h"
#include "UI/Chat/AccountSwitcher.h"
#include "UI/Shell/ChatWindows.h"
#include "UI/Pages/Navigation.h"
#include "UI/Shell/Rail.h"
#include "UI/Shell/RailAccountButton.h"
#include "UI/Shell/RailItem.h"
#include "UI/Shell/RailLabel.h"
#include "UI/Shell/RootView.h"
#include "UI/Look/FormStyle.h"

#include "TestRegistry.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QMessageBox>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Builds a connected account whose display name is name- plus the id. When a remark is given, the
// rail's tooltip shows it instead of the display name, as the red-dot rows show.
ChatAccount chatAccount(const QString &id, const QString &remark = {})
{
    ChatAccount a;
    a.accountId = id;
    a.displayName = u"name-"_s + id;
    a.remark = remark;
    a.connected = true;
    return a;
}

// A conversation with only an id and an unread count, which is all the dot and count computations
// read.
Conversation conversation(const QString &cid, int unread)
{
    Conversation c;
    c.cid = cid;
    c.unreadCount = unread;
    return c;
}

// Searches every descendant button, not just direct children, and returns the first whose text
// matches exactly, or null. It is also used on the confirmation box.
QAbstractButton *railButtonWithText(QWidget *root, const QString &text)
{
    for (QAbstractButton *b : root->findChildren<QAbstractButton *>()) {
        if (b->text() == text)
            return b;
    }
    return nullptr;
}

} // namespace

class TestRail : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before each test function so a section stored by one test does not reach the next.
    void init() { QSettings().remove(Navigation::kSectionKey); }

    void badgeText_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("text");
        // Zero and negative counts both give no text.
        QTest::newRow("none") << 0 << QString();
        QTest::newRow("negative") << -3 << QString();
        QTest::newRow("one") << 1 << u"1"_s;
        QTest::newRow("99") << 99 << u"99"_s;
        // Counts above 99 are capped at 99+, so 100 and 12345 read the same.
        QTest::newRow("100") << 100 << u"99+"_s;
        QTest::newRow("many") << 12345 << u"99+"_s;
    }

    void badgeText()
    {
        QFETCH(int, count);
        QFETCH(QString, text);
        QCOMPARE(RailLabel::badgeText(count), text);
        RailLabel label(u"message"_s, u"消息"_s);
        label.setBadge(count);
        // The badge has a non-empty rect exactly when it has text, so a zero count draws nothing.
        QCOMPARE(label.badgeRect().isEmpty(), text.isEmpty());
    }

    void onlyTheMessagesTileCountsUnread()
    {
        ChatStore store;
        Rail rail(&store);
        // setUnread feeds only the messages tile; every other tile listed keeps a badge of 0.
        rail.setUnread(7);
        QCOMPARE(rail.tile(Section::messages)->badge(), 7);
        for (Section s : {Section::orders, Section::cardKeys, Section::items, Section::overview,
                             Section::manage})
            QCOMPARE(rail.tile(s)->badge(), 0);
    }

    void withoutAnAccountTheTooltipIsTheUserName()
    {
        ChatStore store;
        Rail rail(&store);
        rail.setUsername(u"operator"_s);
        // No account is set or selected, so the button falls back to the user name and shows no
        // dot.
        QVERIFY(!rail.currentAccount());
        QCOMPARE(rail.accountButton()->toolTip(), u"operator"_s);
        QVERIFY(!rail.accountButton()->showsDot());
    }

    void redDotCountsOtherAccounts_data()
    {
        QTest::addColumn<QString>("selected"); // empty: none
        QTest::addColumn<int>("unreadA");
        QTest::addColumn<int>("unreadB");
        QTest::addColumn<bool>("dot");
        QTest::addColumn<QString>("tooltip");
        // Unread messages on the selected account itself do not light the dot.
        QTest::newRow("only the selected has unread") << u"a"_s << 4 << 0 << false << u"主店（点击切换账号）"_s;
        // Unread messages on any other account do.
        QTest::newRow("another has unread") << u"a"_s << 0 << 2 << true << u"主店（点击切换账号）"_s;
        // When the selected id matches no account, every account counts as other, so the 3 unread
        // on a light the dot, and the tooltip falls back to the user name.
        QTest::newRow("selection not in the list") << u"zz"_s << 3 << 0 << true << u"operator"_s;
        QTest::newRow("nothing unread") << u"b"_s << 0 << 0 << false << u"name-b（点击切换账号）"_s;
    }

    void redDotCountsOtherAccounts()
    {
        QFETCH(QString, selected);
        QFETCH(int, unreadA);
        QFETCH(int, unreadB);
        QFETCH(bool, dot);
        QFETCH(QString, tooltip);
        ChatStore store;
        Rail rail(&store);
        rail.setUsername(u"operator"_s);
        store.setAccounts({chatAccount(u"a"_s, u"主店"_s), chatAccount(u"b"_s)});
        store.setConversations(u"a"_s, {conversation(u"c1"_s, unreadA)});
        store.setConversations(u"b"_s, {conversation(u"c2"_s, unreadB)});
        // The selection is set last, so the dot and the count follow the final selection.
        store.setSelectedAccountId(selected);
        QTRY_COMPARE(rail.accountButton()->showsDot(), dot);
        // In each row with a dot only one account has unread messages, so max gives the count on
        // the others; for example 0 and 2 give 2.
        QCOMPARE(rail.othersUnread(), qint64(dot ? std::max(unreadA, unreadB) : 0));
        QCOMPARE(rail.accountButton()->toolTip(), tooltip);
    }

    void messagesTileAsksToLocateAlsoWhenCurrent()
    {
        ChatStore store;
        Rail rail(&store);
        QSignalSpy locate(&rail, &Rail::locateRequested);
        QSignalSpy chosen(&rail, &Rail::sectionChosen);
        // With messages already current, clicking its tile still emits locateRequested. Clicking
        // orders emits only sectionChosen, which gives one locate and two choices.
        rail.setSection(Section::messages);
        QTest::mouseClick(rail.tile(Section::messages), Qt::LeftButton);
        QTest::mouseClick(rail.tile(Section::orders), Qt::LeftButton);
        QCOMPARE(locate.count(), 1);
        QCOMPARE(chosen.count(), 2);
    }

    // The account button opens the switcher beside the rail; picking an
    // account selects it and shows the messages, a detached account's window
    // comes forward instead, and "账号管理" opens the accounts section.
    void switcherPicksManagesAndFocuses()
    {
        ChatStore store;
        store.setAccounts({chatAccount(u"a"_s, u"主店"_s), chatAccount(u"b"_s, u"二店"_s)});
        Rail rail(&store);
        rail.resize(Rail::kWidth, 700);
        rail.show();
        QSignalSpy chosen(&rail, &Rail::sectionChosen);
        QTest::mouseClick(rail.accountButton(), Qt::LeftButton);
        QTRY_VERIFY(rail.switcher() && rail.switcher()->isVisible());
        // switcher() returns the popup, and the AccountSwitcher is found among its children.
        auto *switcher = rail.switcher()->findChild<AccountSwitcher *>();
        QVERIFY(switcher);
        QCOMPARE(switcher->rows().size(), 2);
        // Row 1 is account b, in the order setAccounts gave.
        switcher->rows().at(1)->click();
        QCOMPARE(store.selectedAccountId(), std::optional<QString>(u"b"_s));
        QCOMPARE(chosen.last().at(0).value<Section>(), Section(Section::messages));
        // A pick closes the popup, and switcher() goes back to null.
        QTRY_VERIFY(!rail.switcher());

        // "a" in a window of its own: picking it brings that window forward.
        QWidget window;
        // The window is named with chatWindowName and registered under a's id, as a detached chat
        // window would be.
        window.setObjectName(ChatWindows::chatWindowName(u"a"_s));
        ChatWindows::shared().registerWindow(u"a"_s, &window);
        QTest::mouseClick(rail.accountButton(), Qt::LeftButton);
        QTRY_VERIFY(rail.switcher());
        // Picking a, which has a window of its own, shows that window and leaves the selection on
        // b.
        rail.switcher()->findChild<AccountSwitcher *>()->rows().at(0)->click();
        QVERIFY(window.isVisible());
        QCOMPARE(store.selectedAccountId(), std::optional<QString>(u"b"_s));
        // The registry is shared across tests, so a's entry is removed before the local window
        // goes out of scope.
        ChatWindows::shared().unregisterWindow(u"a"_s);

        QTRY_VERIFY(!rail.switcher());
        QTest::mouseClick(rail.accountButton(), Qt::LeftButton);
        QTRY_VERIFY(rail.switcher());
        // The manage button in the switcher chooses the accounts section.
        rail.switcher()->findChild<AccountSwitcher *>()->manageButton()->click();
        QCOMPARE(chosen.last().at(0).value<Section>(), Section(Section::accounts));
    }

    void bottomEntriesAndVersion()
    {
        ChatStore store;
        Rail rail(&store);
        QCOMPARE(rail.themeEntry()->label()->title(), u"主题"_s);
        QCOMPARE(rail.logoutEntry()->label()->title(), u"退出"_s);
        // The version label's text starts with v.
        QVERIFY(rail.versionLabel()->text().startsWith(u"v"_s));
        // This build has no number of its own: the version is named once.
        QCOMPARE(rail.versionLabel()->toolTip(), u"版本 "_s + AppInfo::shortVersion());
        // The logout entry only emits logoutRequested; no confirmation is involved at the rail
        // level.
        QSignalSpy logout(&rail, &Rail::logoutRequested);
        QTest::mouseClick(rail.logoutEntry(), Qt::LeftButton);
        QCOMPARE(logout.count(), 1);
    }

    void versionToolTipNamesTheBuildOnlyWhenItDiffers_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("build");
        QTest::addColumn<QString>("tip");
        QTest::newRow("same") << u"1.4.2"_s << u"1.4.2"_s << u"版本 1.4.2"_s;
        // An empty build is treated like a matching one, and the tip names only the version.
        QTest::newRow("no build") << u"1.4.2"_s << QString() << u"版本 1.4.2"_s;
        // A differing build is appended in full-width parentheses after the version.
        QTest::newRow("own build") << u"1.4.2"_s << u"318"_s << u"版本 1.4.2（build 318）"_s;
    }

    void versionToolTipNamesTheBuildOnlyWhenItDiffers()
    {
        QFETCH(QString, version);
        QFETCH(QString, build);
        QFETCH(QString, tip);
        // versionToolTip is static, so it takes the version and the build directly.
        QCOMPARE(Rail::versionToolTip(version, build), tip);
    }

    // Every Tab stop of the rail is a control that shows its ring: from the
    // avatar Tab goes straight to the first tile (not to the list's frame).
    void tabFromTheAvatarReachesTheTiles()
    {
        ChatStore store;
        Rail rail(&store);
        rail.resize(Rail::kWidth, 700);
        rail.show();
        // Focus and key events go to the active window, so the check waits until the rail is
        // active.
        QApplication::setActiveWindow(&rail);
        QVERIFY(QTest::qWaitForWindowActive(&rail));
        rail.accountButton()->clearFocus();
        // Focus is cleared first so that it arrives anew with TabFocusReason, as after a Tab key
        // press.
        rail.accountButton()->setFocus(Qt::TabFocusReason);
        QVERIFY(FormStyle::showsFocus(rail.accountButton()));
        // The key goes to the rail, which moves focus to the next stop after the avatar.
        QTest::keyClick(&rail, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(rail.tile(Section::messages)));
        QVERIFY(FormStyle::showsFocus(rail.tile(Section::messages)));
    }

    void logoutAsksFirstAndCancelKeepsTheSession()
    {
        // AuthStore::shared keeps its session across tests, so the check saves a session first,
        // and the last step logs it out.
        AuthStore &auth = AuthStore::shared();
        auth.save(u"tok"_s, u"ref"_s, u"operator"_s, false);
        ChatStore store;
        RootView root(&auth, &store);
        root.resize(1100, 700);
        root.show();
        QTest::mouseClick(root.rail()->logoutEntry(), Qt::LeftButton);
        // QTRY waits until RootView reports an open dialog.
        QTRY_VERIFY(root.logoutDialog());
        FormConfirmBox *box = root.logoutDialog();
        QCOMPARE(box->text(), u"退出登录？"_s);
        QCOMPARE(box->informativeText(), u"当前账号：operator"_s);
        QVERIFY(railButtonWithText(box, u"退出登录"_s));
        QAbstractButton *cancel = railButtonWithText(box, u"取消"_s);
        QVERIFY(cancel);
        // Cancel closes the dialog and keeps the saved session.
        cancel->click();
        QTRY_VERIFY(!root.logoutDialog());
        QVERIFY(auth.isLoggedIn());

        // confirmLogout opens the same dialog without going through the rail.
        root.confirmLogout();
        QTRY_VERIFY(root.logoutDialog());
        // Confirming ends the session before the click returns, so no wait is needed before the
        // check.
        railButtonWithText(root.logoutDialog(), u"退出登录"_s)->click();
        QVERIFY(!auth.isLoggedIn());
    }
};

// The class is declared in this .cpp, so its Q_OBJECT code comes from the tst_rail.moc include
// that follows.
VELMORA_TEST(TestRail)
#include "tst_rail.moc"
