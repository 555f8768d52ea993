/*
 * Runs the default-reply, auto-rate and confirm-receipt settings against the fake server's demo
 * data. init logs in as the demo user, so the pages' requests carry a real token. Each test
 * changes a setting, saves it, then loads a fresh model for the same shop and expects the saved
 * value back. This shows the demo store keeps what is written to it.
 */
#include "AccountSettingsFixture.h"
#include "TestImages.h"
#include "TestRegistry.h"
#include "TestUtil.h"

#include "Core/Services/AuthServices.h"
#include "Features/Accounts/AutoRateModel.h"
#include "Features/Accounts/ConfirmReceiptModel.h"
#include "Features/Accounts/DefaultReplyModel.h"
#include "UI/Accounts/ConfirmReceiptView.h"
#include "UI/Form/FormButton.h"
#include "UI/Form/FormSingleImage.h"

#include <QAbstractButton>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// The three automatic-message pages against the demo data set that
// `velmora-fakeserver --demo` serves: what they save is what they read back.
class TestAutoMessageDemo : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeServer> server;

private Q_SLOTS:
    void init()
    {
        server = std::make_unique<FakeServer>();
        server->installDemoData();
        QVERIFY(server->listen());
        AuthStore::shared().setServerURL(server->baseUrl());
        // If the demo login fails, the test stops before any settings are loaded.
        const LoginResult login = awaitTask(API::login(u"demo"_s, u"demo"_s, std::nullopt));
        QVERIFY(login.success);
        AuthStore::shared().save(login.token, login.refreshToken, login.username, login.isAdmin);
    }
    void cleanup() { server.reset(); }

    void savedSettingsReadBack()
    {
        DefaultReplyModel reply(u"demo-shop-1"_s);
        awaitTask(reply.load());
        QVERIFY(reply.isLoaded());
        QCOMPARE(reply.config().content, u"在的，请问有什么可以帮您？"_s);
        API::DefaultReplyConfig cfg = reply.config();
        cfg.type = u"api"_s;
        cfg.apiUrl = u"https://erp.example/api/reply"_s;
        cfg.apiTimeout = 30;
        reply.setConfig(cfg);
        awaitTask(reply.save());
        QCOMPARE(reply.alert()->title, u"已保存"_s);
        DefaultReplyModel again(u"demo-shop-1"_s);
        awaitTask(again.load());
        QCOMPARE(again.config(), cfg);

        // The second shop starts with auto-rate off, so turning it on makes the read-back a real
        // change.
        AutoRateModel rate(u"demo-shop-2"_s);
        awaitTask(rate.load());
        QVERIFY(rate.isLoaded());
        QVERIFY(!rate.config().enabled);
        rate.setConfig(API::AutoRateConfig{true, u"text"_s, u"好评"_s, QString()});
        awaitTask(rate.save());
        QCOMPARE(rate.alert()->title, u"已保存"_s);
        AutoRateModel rateAgain(u"demo-shop-2"_s);
        awaitTask(rateAgain.load());
        QCOMPARE(rateAgain.config(), rate.config());
    }

    // A picked picture goes to the demo's store and its address is saved.
    void uploadedPictureIsSaved()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(u"p.png"_s);
        {
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(TestImages::png(QSize(40, 30), 2));
        }
        ConfirmReceiptView page(u"demo-shop-1"_s);
        page.show();
        QTRY_VERIFY(page.model()->isLoaded());
        QCOMPARE(page.model()->config().content, u"感谢确认收货，欢迎再来！"_s);
        // The chooser is replaced, so picking returns the temporary PNG without opening a dialog.
        page.imageField()->setFileChooser([file](QWidget *) { return file; });
        page.imageField()->pickButton()->click();
        // The upload runs after the click, and the stored address must be a path under the uploads
        // folder before Save is pressed.
        QTRY_VERIFY(!page.model()->isUploading());
        const QString stored = page.model()->config().image;
        QVERIFY2(stored.startsWith(u"/static/uploads/accounts/"_s), qPrintable(stored));
        page.saveButton()->click();
        QTRY_COMPARE(openAlerts(&page).size(), 1);
        QCOMPARE(openAlerts(&page).first()->text(), u"已保存"_s);
        closeAlerts(&page);

        ConfirmReceiptModel again(u"demo-shop-1"_s);
        awaitTask(again.load());
        // The fresh model reads back exactly the stored path, so the save carried the uploaded
        // address.
        QCOMPARE(again.config().image, stored);
    }
};

VELMORA_TEST(TestAutoMessageDemo)
#include "tst_automessagedemo.moc"
