/*
 * Exercises the client services against the demo data set on the harness server, signing in once
 * in initTestCase before any other slot runs. Each slot first calls s.select(), then awaits
 * service tasks and checks what comes back. The slots share one s and one demo state, so a write
 * in one slot stays visible to the slots after it. Several checks write a value and then read it
 * back through a different call, which proves the demo kept it rather than echoing the request.
 */
#include "EndpointHarness.h"
#include "TestRegistry.h"

#include "Core/Services/AccountServices.h"
#include "Core/Services/AccountSettingsServices.h"
#include "Core/Services/AuthServices.h"
#include "Core/Services/CardServices.h"
#include "Core/Services/ItemSelectionServices.h"
#include "Core/Services/QRLoginServices.h"
#include "Core/Services/RiskLogServices.h"
#include "Core/Services/WebhookServices.h"

#include <QDateTime>
#include <QImage>
#include <QTimeZone>

using namespace Qt::StringLiterals;
using namespace EndpointHarness;

// The demo data set answers this half of the catalogue and keeps what it is told.
class AccountsDemoTest : public QObject
{
    Q_OBJECT

private:
    Server s;

private slots:
    void initTestCase()
    {
        QVERIFY(s.ok());
        // In QtTest, a failed check in initTestCase skips every other slot, so no test runs
        // without a signed-in demo.
        QVERIFY(s.signInToDemo());
    }

    void accountsAndSwitches()
    {
        s.select();
        const QList<Account> all = awaitTask(API::allAccounts());
        // The demo holds exactly three accounts. The writes below change two fields of one of them
        // and leave the count as it is.
        QCOMPARE(all.size(), 3);
        awaitTask(API::setAccountRemark(u"demo-shop-2"_s, u"回收"_s));
        awaitTask(API::setAccountEnabled(u"demo-shop-2"_s, false));
        // Reading back through account() shows that both the remark and the disabled flag were
        // stored.
        const std::optional<Account> two = awaitTask(API::account(u"demo-shop-2"_s));
        QVERIFY(two);
        QCOMPARE(two->remark, u"回收"_s);
        QCOMPARE(two->enabled, false);
    }

    void settingsRoundTrip()
    {
        s.select();
        API::ProxyConfig proxy;
        proxy.type = u"http"_s;
        proxy.host = u"10.1.1.1"_s;
        proxy.port = u"3128"_s;
        awaitTask(API::saveProxyConfig(u"demo-shop-1"_s, proxy));
        // Compares the whole ProxyConfig, so the user and password, which were never set, must
        // also come back empty.
        QCOMPARE(awaitTask(API::proxyConfig(u"demo-shop-1"_s)), proxy);
        // The demo answers 10 here, not the value 1 that the client uses when the reply has no
        // timeout.
        QCOMPARE(awaitTask(API::refundCancel(u"demo-shop-1"_s)).timeout, 10);
        // The suggestion names the address the demo actually listens on.
        const QString pickup = awaitTask(API::pickupSuggestion()).url;
        // baseUrl() can differ between runs, so the expected address is built from it rather than
        // written out.
        QCOMPARE(pickup, s.server.baseUrl() + u"/pickup"_s);
    }

    void cardsItemsAndWebhooks()
    {
        s.select();
        // Page 1 with empty filters and 20 cards per page.
        const API::CardPage page = awaitTask(API::cards(1, QString(), QString(), 20));
        // Data, text and interface cards, an image card, a dockable card with variants
        // text card and an emptied data card, then more of each: 25 in two pages.
        QCOMPARE(page.items.size(), 20);
        // 25 cards at 20 per page needs ceil(25/20) = 2 pages. That leaves 25 - 20 = 5 cards for
        // page 2.
        QCOMPARE(page.totalPages, 2);
        QCOMPARE(awaitTask(API::cards(2, QString(), QString(), 20)).items.size(), 5);
        // Links card 2 to two items. The read below expects the same ids back in the same order.
        awaitTask(API::saveCardItems(2, {u"661000"_s, u"661001"_s}));
        QCOMPARE(awaitTask(API::cardItemIds(2)), QStringList({u"661000"_s, u"661001"_s}));
        QCOMPARE(awaitTask(API::itemsByCard(2)).size(), 2);
        // Card 2 starts with no webhook. The delete at the end must bring it back to this state.
        QVERIFY(!awaitTask(API::cardWebhook(2)));
        API::RefundWebhook hook;
        // A name made only of a blank is not kept. The saved name is the fourth argument followed
        // by a fixed suffix.
        hook.name = u" "_s;
        hook.url = u"https://example.invalid/x"_s;
        awaitTask(API::saveCardWebhook(2, hook, QJsonObject(), u"使用说明"_s));
        const std::optional<API::RefundWebhook> saved = awaitTask(API::cardWebhook(2));
        QVERIFY(saved && saved->id);
        QCOMPARE(saved->name, u"使用说明退款通知"_s);
        QVERIFY(!awaitTask(API::testWebhook(*saved->id)).isEmpty());
        awaitTask(API::deleteWebhook(*saved->id));
        QVERIFY(!awaitTask(API::cardWebhook(2)));
    }

    void qrLoginReachesSuccess()
    {
        s.select();
        const API::QRLogin qr = awaitTask(API::generateQRLogin());
        QStringList seen;
        // Polls at most 10 times and stops as soon as success shows up. Every status is recorded
        // so the states passed on the way can be checked.
        for (int poll = 0; poll < 10 && !seen.contains(u"success"_s); ++poll)
            seen.append(awaitTask(API::qrLoginStatus(qr.sessionId)).status);
        // Success must be reached through a verification step, not straight away.
        QVERIFY(seen.contains(u"verification_required"_s));
        QCOMPARE(seen.last(), u"success"_s);
        // The code is a real QR picture, not a placeholder pixel.
        const QByteArray png = QByteArray::fromBase64(qr.qrCode.section(u',', 1).toLatin1());
        const QImage image = QImage::fromData(png, "PNG");
        // 21 modules is the side of the smallest QR code. At 4 pixels or more per module, a real
        // code is at least 84 pixels wide, and it must be square.
        QVERIFY(image.width() >= 21 * 4 && image.width() == image.height());
    }

    // The page asks for the server's day (Asia/Shanghai): the demo's entries
    // are all of that day, as many as the day's rate cards count.
    void riskLogsOfTheServersDay()
    {
        s.select();
        // Formats today's date in Shanghai time, so near midnight it can differ from the local
        // date.
        const QString today =
            QDateTime::currentDateTime().toTimeZone(QTimeZone(QByteArrayLiteral("Asia/Shanghai"))).toString(u"yyyy-MM-dd"_s);
        const qint64 listed = awaitTask(API::riskLogs(0, 20, {}, today, today, {}, {})).total;
        // Filtering by today must count the same entries as no filter at all. That means every
        // demo entry is dated today.
        QCOMPARE(listed, awaitTask(API::riskLogs(0, 20, {}, {}, {}, {}, {})).total);
        // The day's rate figure must count the same entries as the list.
        QCOMPARE(awaitTask(API::riskTodayRate()).total, listed);
        QVERIFY(listed > 0);
    }

    void deviceSessionsMarkThisClient()
    {
        s.select();
        const QList<DeviceSession> sessions = awaitTask(API::deviceSessions());
        // At least one listed session must be flagged as this client.
        QVERIFY(std::any_of(sessions.begin(), sessions.end(), [](const DeviceSession &d) { return d.isCurrent; }));
    }

    void clearingOneAccountKeepsTheOthers()
    {
        s.select();
        const qint64 before = awaitTask(API::riskLogs(0, 20, {}, {}, {}, {}, {})).total;
        const qint64 one = awaitTask(API::riskLogs(0, 20, u"demo-shop-1"_s, {}, {}, {}, {})).total;
        // If one account had no entries, or held all of them, the check after clearing could not
        // tell a per-account clear from a full wipe.
        QVERIFY(one > 0 && one < before);
        awaitTask(API::clearRiskLogs(u"demo-shop-1"_s));
        // For example, with 12 entries in all and 5 for demo-shop-1, exactly 12 - 5 = 7 must
        // remain.
        QCOMPARE(awaitTask(API::riskLogs(0, 20, {}, {}, {}, {}, {})).total, before - one);
    }
};

VELMORA_TEST(AccountsDemoTest)
#include "tst_accountsdemo.moc"
