/*
 * Draws the accounts screen, each tab of one account's detail and the sort sheet in both palettes,
 * and saves each as a named screenshot; a capture that returns an empty result fails the row. init
 * builds a fixture of 45 accounts and edits the first six so that remarks, a disabled account, a
 * push-off account and a shop with several flags all appear in the pictures. cleanup drops the
 * fixture, so the light and dark rows of shots_data each start from the same data. Every file name
 * passes through shotName with the row's theme.
 */
#include "AccountsFixture.h"
#include "ScreenTest.h"
#include "TestRegistry.h"

#include "Features/Accounts/AccountsViewModel.h"
#include "UI/Accounts/AccountDetailView.h"
#include "UI/Accounts/AccountSortList.h"
#include "UI/Accounts/AccountSortSheet.h"
#include "UI/Accounts/AccountsScreen.h"
#include "Platform/Appearance.h"

#include <QListView>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// "name-light" / "name-dark", with "@2x" when the screen scale is 2.
QString shotName(const QString &name, bool dark, const QWidget *w)
{
    // Worked example: name "accounts-list", dark true and a ratio of 2 give
    // "accounts-list-dark@2x"; at ratio 1 the result is just "accounts-list-dark".
    QString out = name + (dark ? u"-dark"_s : u"-light"_s);
    if (w->devicePixelRatioF() > 1.0)
        out += u"@"_s + QString::number(w->devicePixelRatioF()) + u"x"_s;
    return out;
}

// Only the given widget gets the palette, so each separately shown top-level widget (the screen
// and the sheet) needs its own call.
void appearance(QWidget *w, bool dark)
{
    w->setPalette(dark ? Appearance::darkPalette() : Appearance::lightPalette());
}

} // namespace

// Screenshots of the account pages for looking at them, light and dark (the
// detail's tabs also drawn at scale 2).
class TestAccountShots : public QObject
{
    Q_OBJECT

    std::unique_ptr<AccountsFixture> f;

private Q_SLOTS:
    void init()
    {
        f = std::make_unique<AccountsFixture>();
        QVERIFY(f->start());
        f->fill(45);
        // Indices 0 to 5 are written, so the fixture needs at least six accounts, which fill(45)
        // provides; the null entries leave those accounts with an empty remark.
        const QStringList remarks{u"主店"_s, QString(), u"数码二店"_s, u"暂停营业"_s, QString(), u"测试店"_s};
        for (int i = 0; i < remarks.size(); ++i)
            f->accounts[i].insert("remark", remarks.at(i));
        // Index 3 is the fourth fixture account; it is disabled and given a reason.
        f->accounts[3].insert("enabled", false);
        f->accounts[3].insert("disable_reason", u"账号已停用"_s);
        f->accounts[4].insert("push_enabled", false);
        // Index 5 is "acc-06", the account opened in the detail below, so its flags show on the
        // detail tabs.
        QJsonObject &shop = f->accounts[5];
        shop.insert("online", true);
        shop.insert("enabled", false);
        shop.insert("delivery_disabled", true);
        shop.insert("disable_reason", u"风控停用"_s);
        shop.insert("owner_username", u"demo"_s);
        shop.insert("only_send_card", true);
        shop.insert("only_send_card_delivery_delay_hours", 24);
    }

    void cleanup() { f.reset(); }

    void shots_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    void shots()
    {
        QFETCH(bool, dark);
        AccountsScreen view;
        appearance(&view, dark);
        view.resize(1180, 760);
        view.show();
        // The list loads asynchronously and in pages of twenty, so it settles at 20 of the 45
        // accounts; QTRY keeps polling until then.
        QTRY_COMPARE(view.list()->model()->rowCount(), 20);
        // Waiting for loading to clear as well means the capture is taken only after the load has
        // finished.
        QTRY_VERIFY(!view.viewModel()->loading());
        QVERIFY(!ScreenTest::capture(&view, shotName(u"accounts-list"_s, dark, &view)).isEmpty());

        view.select(u"acc-06"_s);
        AccountDetailView *detail = view.detail();
        QVERIFY(detail);
        // Tabs 0 to 4, each captured under its own tab number.
        for (int tab = 0; tab < 5; ++tab) {
            detail->setTab(tab);
            const QString name = u"accounts-detail-tab%1"_s.arg(tab);
            QVERIFY(!ScreenTest::capture(&view, shotName(name, dark, &view)).isEmpty());
            // The extra 2x capture is made only at screen scale 1, because at scale 2 shotName
            // already appends "@2x" and the two files would share one name.
            if (view.devicePixelRatioF() == 1)
                QVERIFY(!ScreenTest::captureAt(&view, shotName(name, dark, &view) + u"@2x"_s, 2).isEmpty());
        }

        // The sheet is built on its own rather than opened from the screen. Its list fills
        // asynchronously, so the capture waits until it has rows.
        AccountSortSheet sheet;
        appearance(&sheet, dark);
        sheet.show();
        QTRY_VERIFY(sheet.list()->model()->rowCount() > 0);
        QVERIFY(!ScreenTest::capture(&sheet, shotName(u"accounts-sort"_s, dark, &sheet), QSize(500, 620)).isEmpty());
    }
};

VELMORA_TEST(TestAccountShots)
#include "tst_accountshots.moc"
