#include "Core/APIClient.h"
#include "Core/AuthStore.h"
#include "Core/ChatStore.h"
#include "Core/ImageStore.h"
#include "Core/Services/AuthServices.h"
#include "Features/Chat/ChatRoomController.h"
#include "Features/Chat/ConversationListModel.h"
#include "UI/Chat/BuyerPanel.h"
#include "UI/Chat/ChatDetailPane.h"
#include "UI/Chat/ChatRoomView.h"
#include "UI/Chat/ChatScreen.h"
#include "UI/Chat/ConversationList.h"
#include "UI/Chat/MessageList.h"
#include "UI/Chat/MessageRowLayout.h"
#include "UI/Look/CachedImage.h"
#include "UI/Shell/ChatShellHost.h"
#include "UI/Shell/Coordinator.h"

#include "FakeServer.h"
#include "FakeServerDemo.h"
#include "ListServer.h"
#include "ListShots.h"
#include "TestImages.h"
#include "TestRegistry.h"
#include "TestUtil.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

// The chat under the demo data set, as `scripts/run --demo` shows it: every
// picture the demo names (buyer and seller avatars, item pictures in the
// rows, the room's item card and 咨询商品, picture bubbles, the operator's
// own sent picture) is asked from the demo server and shown; a sent text
// moves its row at once.
class TestDemoChat : public QObject
{
    Q_OBJECT

    FakeServer server;
    QuietNotifier notifier;
    QuietBadge badge;

    int requests(const QString &path) const { return server.requestCount(path); }

    static int rowOf(const ConversationListModel *model, const QString &cid)
    {
        for (int i = 0; i < model->rowCount(); ++i)
            if (model->cid(i) == cid)
                return i;
        return -1;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // As the shell does before it builds a chat screen.
        ChatShellHost::install();
        APIClient::shared();
        FakeServerDemo::installAll(server);
        QVERIFY(server.listen());
        Coordinator::shared().setNotifier(&notifier);
        Coordinator::shared().setTitleBadge(&badge);
        Coordinator::shared().setActiveCheck([] { return true; });
        AuthStore::shared().setServerURL(server.baseUrl());
        const LoginResult login = awaitTask(API::login(u"demo"_s, u"demo"_s, std::nullopt));
        QVERIFY(login.success);
        AuthStore::shared().save(login.token, login.refreshToken, login.username, login.isAdmin);
        ImageStore::shared().clearMemory();
    }

    void cleanupTestCase()
    {
        Coordinator::shared().stop();
        Coordinator::shared().setNotifier(nullptr);
        Coordinator::shared().setTitleBadge(nullptr);
        Coordinator::shared().setActiveCheck({});
        AuthStore::shared().logout();
        server.route(u"GET"_s, u"/drain"_s, FakeServer::Response::json(QJsonObject{}));
        try {
            awaitTask(APIClient::shared().send(HTTPMethod::GET, u"/drain"_s));
        } catch (const APIError &) {
        }
    }

    void everyPictureLoadsAndTheRowFollowsASend()
    {
        ChatStore store;
        ChatScreen view(&store);
        view.setOpenWindow([](const QString &) {});
        view.resize(1320, 820);
        view.show();
        QTRY_VERIFY_WITH_TIMEOUT(view.listModel()->rowCount() >= 3, 10000);

        // The rows' avatars and item pictures come from the demo server.
        for (const QString &buyer : {u"buyer_1001"_s, u"buyer_1002"_s, u"buyer_1003"_s})
            QTRY_VERIFY_WITH_TIMEOUT(requests(u"/static/demo/avatar-"_s + buyer + u".png"_s) >= 1, 10000);
        for (const QString &item : {u"item_2001"_s, u"item_2002"_s, u"item_2003"_s})
            QTRY_VERIFY_WITH_TIMEOUT(requests(u"/static/demo/item-"_s + item + u".png"_s) >= 1, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!ImageStore::shared().cached(u"/static/demo/avatar-buyer_1001.png"_s, 900).isNull(),
                                 10000);

        // The conversation with a picture and an item card.
        const int row = rowOf(view.listModel(), u"demo_cid_1_2"_s);
        QVERIFY(row >= 0);
        QTest::mouseClick(view.list()->viewport(), Qt::LeftButton, {}, view.list()->rowRect(row).center());
        auto *room = qobject_cast<ChatRoomView *>(view.detailPane()->room());
        QTRY_VERIFY(room = qobject_cast<ChatRoomView *>(view.detailPane()->room()));
        ChatRoomController *c = room->controller();
        QTRY_VERIFY(!c->isLoading() && c->timeline().size() > 0);

        // The operator sends a picture of their own.
        c->addPendingImages({TestImages::png(QSize(360, 240), 3)});
        awaitTask(c->send());
        QVERIFY(!c->alert());
        QString ownPicture;
        for (const MessageRef &m : c->timeline().messages())
            if (m->isSelf && !m->images.isEmpty())
                ownPicture = m->images.first();
        QVERIFY(ownPicture.startsWith(u"/static/uploads/demo-chat-"_s));

        // Every picture of the room is asked for and arrives.
        const QStringList pictures{u"/static/demo/photo-1.png"_s, u"/static/demo/item-item_2002.png"_s,
                                   u"/static/demo/avatar-buyer_1002.png"_s, ownPicture};
        for (const QString &p : pictures) {
            QTRY_VERIFY2_WITH_TIMEOUT(requests(p) >= 1, qPrintable(p), 10000);
            QTRY_VERIFY2_WITH_TIMEOUT(!ImageStore::shared().cached(p, 900).isNull()
                                          || !ImageStore::shared().cached(p, 240).isNull(),
                                      qPrintable(p), 10000);
        }
        // The buyer panel's 咨询商品 picture is shown.
        QVERIFY(room->panel());
        CachedImage *asked = nullptr;
        for (CachedImage *image : room->panel()->findChildren<CachedImage *>())
            if (image->url().contains(u"item-item_2002"_s))
                asked = image;
        QVERIFY(asked);
        QTRY_VERIFY_WITH_TIMEOUT(!asked->showsPlaceholder(), 10000);

        // Picture rows laid out with their pictures, none waiting.
        room->list()->scrollToBottom();
        const auto picturesShown = [room, c] {
            room->list()->layoutVisible();
            for (int i = 0; i < c->timeline().size(); ++i) {
                if (c->timeline().at(i).images.isEmpty())
                    continue;
                const MessageRowLayout *layout = room->list()->layoutOf(i);
                if (layout && layout->waitsForMedia())
                    return false;
            }
            return true;
        };
        QTRY_VERIFY_WITH_TIMEOUT(picturesShown(), 10000);
        QVERIFY(ListShots::shootAll(&view, u"demochat-pictures"_s));

        // A text: its row shows it and its time as soon as the echo is there.
        const int before = rowOf(view.listModel(), u"demo_cid_1_2"_s);
        QVERIFY(before >= 0);
        c->setText(u"今天下午就发货，请放心"_s);
        auto sending = TestUtil::runTask(c->send(), 0);
        Q_UNUSED(sending);
        QTRY_COMPARE(store.conversations(u"demo-shop-1"_s).first().cid, u"demo_cid_1_2"_s);
        QCOMPARE(store.conversations(u"demo-shop-1"_s).first().lastMessageSummary, u"今天下午就发货，请放心"_s);
        QTRY_COMPARE(rowOf(view.listModel(), u"demo_cid_1_2"_s), 0);
        QTRY_VERIFY(!c->isSending());
        QVERIFY(ListShots::shootAll(&view, u"demochat-row-after-send"_s));
    }
};

VELMORA_TEST(TestDemoChat)
#include "tst_demochat.moc"
