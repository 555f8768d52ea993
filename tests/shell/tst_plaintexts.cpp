/*
 * Checks that text from outside (server replies, stored names, record fields) is shown as written
 * and never read as markup. Each data row names a place; the test sets markup and marker, builds
 * that place through a member of this class or a PlainTextPlaces function, and gets back a Shown.
 * Labels must be plain text and are clicked across their width, while tooltips, menu texts and
 * buttons must show the markup after shownToolTip or shownMenuText. Finally, no URL may have
 * reached the link catcher and the trap server must have received no request.
 */
#include "Core/APIClient.h"
#include "Core/AuthStore.h"
#include "Core/ChatStore.h"
#include "Features/Chat/ChatRoomController.h"
#include "Features/QuickReply/PhraseCategoryOrder.h"
#include "Features/QuickReply/PhraseManagerModel.h"
#include "Models/ChatSide.h"
#include "UI/Accounts/AccountsScreen.h"
#include "UI/Chat/BuyerPanel.h"
#include "UI/Chat/ChatRoomHeader.h"
#include "UI/Form/FormButton.h"
#include "UI/Form/FormConfirmBox.h"
#include "UI/QuickReply/PhrasesManagerSheet.h"
#include "UI/QuickReply/PhraseCategoryColumn.h"
#include "UI/QuickReply/PhraseCategoryRow.h"
#include "UI/QuickReply/QuickImageTile.h"
#include "UI/Settings/DeviceSessionRow.h"
#include "UI/Settings/DeviceSessionsView.h"
#include "UI/Settings/DeviceCard.h"
#include "UI/Settings/DevicesPage.h"
#include "UI/Shell/DetachedRail.h"
#include "UI/Shell/Rail.h"
#include "UI/Shell/RailAccountButton.h"
#include "UI/Shell/RootView.h"
#include "UI/Shell/TrayController.h"
#include "UI/SignIn/LoginButton.h"
#include "UI/SignIn/LoginField.h"
#include "UI/SignIn/LoginView.h"

#include "FakeServer.h"
#include "PlainTextShown.h"
#include "TestRegistry.h"
#include "TestUtil.h"

#include <QAbstractButton>
#include <QAction>
#include <QDesktopServices>
#include <QJsonArray>
#include <QJsonObject>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QSettings>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTextDocumentFragment>
#include <QUrl>

#include <functional>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The labels of a confirmation that carry its question and message.
void addBoxLabels(Shown &shown, FormConfirmBox *box)
{
    // Both the title and the message label are collected; the test later skips any that do not
    // contain the markup.
    shown.labels.append(box->titleLabel());
    shown.labels.append(box->messageLabel());
}

ChatAccount plainAccount(const QString &id, const QString &remark)
{
    ChatAccount a;
    a.accountId = id;
    // The remark is the field that carries the outside text in the places built on this account.
    a.remark = remark;
    a.connected = true;
    a.status = u"active"_s;
    return a;
}

} // namespace

// Records every address Qt was asked to open (a rich-text link clicked).
class PlainTextLinkCatcher : public QObject
{
    Q_OBJECT

public:
    // Filled through QDesktopServices, which initTestCase points at open for http and https; init
    // clears it before each row.
    QList<QUrl> opened;

public Q_SLOTS:
    void open(const QUrl &url) { opened.append(url); }
};

// Every text from outside that looks like markup (a link and a picture on a
// local port) is shown as written, in every place that shows one: the
// confirmations, the sign-in error line, the detached window's rail, the
// accounts page's error, tooltips and menus with server texts, the title bar,
// buttons and link rows titled with a record's name. Nothing reaches the port
// and no link opens. Titles and tooltips also show a name with "&" as
// written ("B&Q 门店": no mnemonic, no "&amp;").
class TestPlainTexts : public QObject
{
    Q_OBJECT

    FakeServer server;
    FakeServer trap; // the port the markup points at
    PlainTextLinkCatcher links;
    QString markup;     // the outside text of the running row
    QString linkMarkup; // the link and the picture, with a name holding "&"
    QString marker;     // a part of it that survives hand escaping

    // Saves tokens and a user name in the shared AuthStore against the fake server; logout passes
    // the markup as the user name.
    void signIn(const QString &user = u"demo"_s)
    {
        AuthStore::shared().setServerURL(server.baseUrl());
        AuthStore::shared().save(u"t1"_s, u"r1"_s, user, true);
    }

    static FakeServer::Response list(const QJsonArray &rows)
    {
        return FakeServer::Response::json(QJsonObject{{"success", true}, {"data", rows}});
    }

    // Two sessions: the current one with a fixed name, and session w whose device name is the
    // markup.
    QJsonArray sessions() const
    {
        return QJsonArray{QJsonObject{{"sid", "me"}, {"platform", "mac"}, {"device_name", "本机"}, {"is_current", true}},
                          QJsonObject{{"sid", "w"}, {"platform", "web"}, {"device_name", markup}}};
    }

    // Both the buyer's name and the item title carry the markup, for the places built on a chat
    // room.
    Conversation conversation() const
    {
        Conversation c;
        c.cid = u"c1"_s;
        c.otherUserId = u"buyer-1"_s;
        c.otherUserName = markup;
        c.itemTitle = markup;
        c.itemId = u"item-1"_s;
        return c;
    }

    // ---- the places ----------------------------------------------------------------

    Shown revokeInSettings()
    {
        Shown s;
        // Once both rows exist, every available revoke button is clicked; the confirmation this
        // opens is the one whose labels are collected.
        server.route(u"GET"_s, u"/api/v1/auth/sessions"_s, list(sessions()));
        auto view = std::make_shared<DeviceSessionsView>();
        view->show();
        if (!QTest::qWaitFor([&] { return view->rows().size() == 2; }))
            return s;
        for (DeviceSessionRow *row : view->rows()) {
            if (row->revokeButton())
                row->revokeButton()->click();
        }
        if (!QTest::qWaitFor([&] { return view->confirmation() != nullptr; }))
            return s;
        addBoxLabels(s, view->confirmation());
        s.keep.push_back(view);
        return s;
    }

    Shown revokeOnDevicesPage()
    {
        Shown s;
        server.route(u"GET"_s, u"/api/v1/auth/sessions"_s, list(sessions()));
        auto view = std::make_shared<DevicesPage>();
        view->resize(1000, 800);
        view->show();
        if (!QTest::qWaitFor([&] { return view->cards().size() == 2; }))
            return s;
        for (DeviceCard *card : view->cards()) {
            // Only session w carries the markup, so only its card's name label and tooltip are
            // kept and its revoke button clicked.
            if (card->session().sid != u"w"_s)
                continue;
            s.labels.append(card->nameLabel());
            s.toolTips.append(card->nameLabel()->toolTip());
            card->revokeButton()->click();
        }
        if (!QTest::qWaitFor([&] { return view->confirmation() != nullptr; }))
            return s;
        addBoxLabels(s, view->confirmation());
        s.keep.push_back(view);
        return s;
    }

    Shown blockBuyer()
    {
        Shown s;
        // Every blacklist check answers not blocked, so the test waits for the block button to be
        // enabled and then clicks it to get a confirmation.
        server.routePrefix(u"GET"_s, u"/api/v1/chat-new/official-blacklist/"_s,
                           FakeServer::Response::json(QJsonObject{{"data", QJsonObject{{"blocked", false}}}}));
        auto room = std::make_shared<ChatRoomController>(nullptr, plainAccount(u"acc1"_s, u"店"_s), conversation());
        auto panel = std::make_shared<BuyerPanel>(room.get());
        panel->resize(320, 700);
        panel->show();
        s.keep.push_back(panel);
        s.keep.push_back(room);
        if (!QTest::qWaitFor([&] { return panel->blacklistButton()->isEnabled(); }))
            return s;
        QTest::mouseClick(panel->blacklistButton(), Qt::LeftButton);
        if (!QTest::qWaitFor([&] { return panel->confirmation() != nullptr; }))
            return s;
        addBoxLabels(s, panel->confirmation());
        return s;
    }

    Shown deletePhraseCategory()
    {
        Shown s;
        // Starts with no saved category order before the sheet loads.
        QSettings().remove(QLatin1StringView(PhraseCategoryOrder::kSettingsKey));
        server.route(u"GET"_s, u"/api/v1/chat-new/quick-phrases"_s, list({}));
        server.route(u"GET"_s, u"/api/v1/chat-new/quick-phrase-categories"_s,
                     list({QJsonObject{{"id", 5}, {"key", "mine"}, {"name", markup}}}));
        auto sheet = std::make_shared<PhrasesManagerSheet>();
        sheet->show();
        s.keep.push_back(sheet);
        PhraseCategoryColumn *column = sheet->categoryColumn();
        if (!QTest::qWaitFor([&] { return column->row(u"mine"_s) != nullptr; }))
            return s;
        // The menu from menuFor is owned here and freed on return; triggering its delete action
        // opens the sheet's confirmation.
        std::unique_ptr<QMenu> menu(column->menuFor(column->row(u"mine"_s)));
        for (QAction *a : menu->actions()) {
            if (a->text() == u"删除分类"_s)
                a->trigger();
        }
        if (!QTest::qWaitFor([&] { return sheet->confirmDialog() != nullptr; }))
            return s;
        addBoxLabels(s, sheet->confirmDialog());
        return s;
    }

    Shown logout()
    {
        Shown s;
        // The user name saved in AuthStore is the markup, so the logout confirmation has it to
        // show.
        signIn(markup);
        auto store = std::make_shared<ChatStore>();
        auto root = std::make_shared<RootView>(&AuthStore::shared(), store.get());
        root->resize(1100, 700);
        root->show();
        s.keep.push_back(root);
        s.keep.push_back(store);
        root->confirmLogout();
        if (!QTest::qWaitFor([&] { return root->logoutDialog() != nullptr; }))
            return s;
        addBoxLabels(s, root->logoutDialog());
        return s;
    }

    Shown signInError()
    {
        Shown s;
        // Starts signed out, with the fake server as the address for the sign-in requests.
        AuthStore::shared().logout();
        AuthStore::shared().setServerURL(server.baseUrl());
        // Captcha is off and the login fails with the markup as its message; the error label is
        // read once the view has an error and has stopped loading.
        server.route(u"GET"_s, u"/api/v1/system-settings/public"_s,
                     FakeServer::Response::json(QJsonObject{{"login_captcha_enabled", "false"}}));
        server.route(u"POST"_s, u"/api/v1/auth/login"_s,
                     FakeServer::Response::json(QJsonObject{{"success", false}, {"message", markup}}));
        auto view = std::make_shared<LoginView>(&AuthStore::shared());
        view->resize(900, 600);
        view->show();
        s.keep.push_back(view);
        view->field(LoginView::Field::server)->edit()->setText(server.baseUrl());
        view->field(LoginView::Field::user)->edit()->setText(u"demo"_s);
        view->field(LoginView::Field::password)->edit()->setText(u"wrong"_s);
        view->start();
        if (!QTest::qWaitFor([&] { return view->error().has_value() && !view->loading(); }))
            return s;
        s.labels.append(view->errorLabel());
        return s;
    }

    Shown detachedRail()
    {
        Shown s;
        auto store = std::make_shared<ChatStore>();
        // The store has one account, a1, whose remark is the markup, and the detached rail is
        // built for a1.
        store->setAccounts({plainAccount(u"a1"_s, markup)});
        auto rail = std::make_shared<DetachedRail>(u"a1"_s, store.get());
        rail->resize(rail->sizeHint().expandedTo(QSize(80, 500)));
        rail->show();
        s.keep.push_back(rail);
        s.keep.push_back(store);
        // Lets the rail lay out and fill its title before the label and its tooltip are read.
        QCoreApplication::processEvents();
        s.labels.append(rail->titleLabel());
        s.toolTips.append(rail->titleLabel()->toolTip());
        return s;
    }

    Shown accountsPageError()
    {
        Shown s;
        server.route(u"GET"_s, u"/api/v1/cookies/details/paginated"_s,
                     FakeServer::Response::json(QJsonObject{{"detail", markup}}, 503));
        auto view = std::make_shared<AccountsScreen>();
        view->resize(1000, 700);
        view->show();
        s.keep.push_back(view);
        if (!QTest::qWaitFor([&] { return view->errorLabel()->isVisible() && !view->errorLabel()->text().isEmpty(); }))
            return s;
        s.labels.append(view->errorLabel());
        return s;
    }

    Shown railAccountButton()
    {
        Shown s;
        auto store = std::make_shared<ChatStore>();
        // The rail is built before the store has accounts, so the test waits until it reports a
        // current account before reading the button's tooltip.
        auto rail = std::make_shared<Rail>(store.get());
        store->setAccounts({plainAccount(u"a1"_s, markup)});
        store->setSelectedAccountId(u"a1"_s);
        rail->show();
        s.keep.push_back(rail);
        s.keep.push_back(store);
        if (!QTest::qWaitFor([&] { return rail->currentAccount().has_value(); }))
            return s;
        s.toolTips.append(rail->accountButton()->toolTip());
        return s;
    }

    Shown trayMenuAndToolTip()
    {
        Shown s;
        auto store = std::make_shared<ChatStore>();
        // Account a1 carries the markup in its remark, its offline notice and an unread
        // conversation whose last message is the markup; a2 has a plain name.
        store->setAccounts({plainAccount(u"a1"_s, markup), plainAccount(u"a2"_s, u"二号店"_s)});
        Conversation unread = conversation();
        unread.unreadCount = 2;
        unread.lastMessageSummary = markup;
        unread.lastMessageTime = 1000;
        store->setConversations(u"a1"_s, {unread});
        // TrayController is shared by the whole process, so the offline list and the installed
        // store are undone before returning.
        TrayController &tray = TrayController::shared();
        tray.install(store.get());
        // An offline account leads the tooltip with server text.
        tray.setOffline({markup});
        tray.refresh(store->totalUnread());
        s.keep.push_back(store);
        if (tray.trayIcon())
            s.toolTips.append(tray.trayIcon()->toolTip());
        // The menu from buildMenu is owned here and freed on return.
        std::unique_ptr<QMenu> menu(tray.buildMenu());
        for (QAction *a : menu->actions()) {
            // Items whose text still holds the link source or an escaped angle bracket are the
            // ones carrying the markup.
            if (a->text().contains(u"a href"_s) || a->text().contains(u"&lt;"_s))
                s.menuTexts.append(a->text());
            // A conversation's item names its account in a tooltip of its own
            // (the menu shows only tooltips set on purpose).
            if (a->data().toStringList().size() == 2)
                s.toolTips.append(a->toolTip());
        }
        tray.setOffline({});
        tray.install(nullptr);
        return s;
    }

    Shown roomHeaderItem()
    {
        Shown s;
        // The header's name and item labels both come from the conversation, so both hold the
        // markup; the item label's tooltip is checked too.
        auto room = std::make_shared<ChatRoomController>(nullptr, plainAccount(u"acc1"_s, u"店"_s), conversation());
        auto header = std::make_shared<ChatRoomHeader>(room.get());
        header->resize(700, header->sizeHint().height());
        header->show();
        s.keep.push_back(header);
        s.keep.push_back(room);
        QCoreApplication::processEvents();
        s.labels.append(header->nameLabel());
        s.labels.append(header->itemLabel());
        s.toolTips.append(header->itemLabel()->toolTip());
        return s;
    }

    Shown quickImageTitle()
    {
        Shown s;
        QuickImage image;
        image.id = 1;
        image.title = markup;
        image.imageUrl = u"/static/none.png"_s;
        auto tile = std::make_shared<QuickImageTile>(image, 120);
        tile->show();
        s.keep.push_back(tile);
        s.toolTips.append(tile->toolTip());
        return s;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Two servers: the fake API, and a trap that only the markup points at.
        QVERIFY(server.listen());
        QVERIFY(trap.listen());
        const QString base = u"http://127.0.0.1:%1"_s.arg(QUrl(trap.baseUrl()).port());
        linkMarkup = u"<a href=\"%1/x\">x</a><img src=\"%1/y\">B&Q"_s.arg(base);
        // http and https opens go to the catcher instead of leaving the process.
        QDesktopServices::setUrlHandler(u"http"_s, &links, "open");
        QDesktopServices::setUrlHandler(u"https"_s, &links, "open");
    }

    void cleanupTestCase()
    {
        QDesktopServices::unsetUrlHandler(u"http"_s);
        QDesktopServices::unsetUrlHandler(u"https"_s);
        // Leaves the shared AuthStore signed out for the tests that follow.
        AuthStore::shared().logout();
    }

    void init()
    {
        // Each row starts with only the logout route, signed in as demo, and no opened links; each
        // place adds the routes it needs.
        server.clearRoutes();
        server.route(u"POST"_s, u"/api/v1/auth/logout"_s, FakeServer::Response::json(QJsonObject{{"success", true}}));
        signIn();
        links.opened.clear();
    }

    void outsideMarkupShowsAsWritten_data()
    {
        QTest::addColumn<QString>("place");
        QTest::addColumn<bool>("entity"); // the plain name "B&Q 门店" instead of the markup
        // These twelve places run with the link markup only.
        for (const char *place : {"revoking a device (settings)", "revoking a device (devices page)", "blocking a buyer",
                                  "deleting a phrase category", "logging out", "sign-in error line",
                                  "detached window rail", "accounts page error", "rail account button",
                                  "tray menu and tooltip", "room header item title", "quick image title"})
            QTest::newRow(place) << QString::fromUtf8(place) << false;
        // These ten places run twice: with the link markup, and with a plain name holding &
        // (entity true), whose row name adds a suffix.
        for (const char *place : {"title bar", "folder delete button", "category link row", "folder row tooltip",
                                  "image tile tooltip", "AI channel card tooltip", "items filter tooltip",
                                  "listing form tooltip", "rule card tooltip", "generation log tooltip"}) {
            QTest::newRow(place) << QString::fromUtf8(place) << false;
            QTest::newRow(qPrintable(QString::fromUtf8(place) + u", B&Q"_s)) << QString::fromUtf8(place) << true;
        }
    }

    void outsideMarkupShowsAsWritten()
    {
        QFETCH(QString, place);
        QFETCH(bool, entity);
        // On the & rows the marker is the name's last word, which hand escaping leaves alone, so
        // marker searches still match if & became &amp;.
        markup = entity ? u"B&Q 门店"_s : linkMarkup;
        marker = entity ? u"门店"_s : u"href"_s;
        using namespace PlainTextPlaces;
        // Maps each row's place name to the function that builds it; the lambdas read markup and
        // marker when called.
        const QHash<QString, std::function<Shown()>> places = {
            {u"revoking a device (settings)"_s, [this] { return revokeInSettings(); }},
            {u"revoking a device (devices page)"_s, [this] { return revokeOnDevicesPage(); }},
            {u"blocking a buyer"_s, [this] { return blockBuyer(); }},
            {u"deleting a phrase category"_s, [this] { return deletePhraseCategory(); }},
            {u"logging out"_s, [this] { return logout(); }},
            {u"sign-in error line"_s, [this] { return signInError(); }},
            {u"detached window rail"_s, [this] { return detachedRail(); }},
            {u"accounts page error"_s, [this] { return accountsPageError(); }},
            {u"rail account button"_s, [this] { return railAccountButton(); }},
            {u"tray menu and tooltip"_s, [this] { return trayMenuAndToolTip(); }},
            {u"room header item title"_s, [this] { return roomHeaderItem(); }},
            {u"quick image title"_s, [this] { return quickImageTitle(); }},
            {u"title bar"_s, [this] { return titleBar(markup); }},
            {u"folder delete button"_s, [this] { return folderDeleteButton(markup); }},
            {u"category link row"_s, [this] { return categoryLinkRow(server, markup); }},
            {u"folder row tooltip"_s, [this] { return folderRowToolTip(markup, marker); }},
            {u"image tile tooltip"_s, [this] { return imageTileToolTip(markup); }},
            {u"AI channel card tooltip"_s, [this] { return channelCardToolTip(markup, marker); }},
            {u"items filter tooltip"_s, [this] { return itemsFilterToolTip(markup); }},
            {u"listing form tooltip"_s, [this] { return listingFormToolTip(server, markup, marker); }},
            {u"rule card tooltip"_s, [this] { return ruleCardToolTip(markup, marker); }},
            {u"generation log tooltip"_s, [this] { return generationLogToolTip(markup, marker); }},
        };
        QVERIFY(places.contains(place));
        const Shown shown = places.value(place)();
        // A place whose wait ran out returns an empty Shown and fails here.
        QVERIFY2(!shown.labels.isEmpty() || !shown.toolTips.isEmpty() || !shown.menuTexts.isEmpty()
                     || !shown.buttons.isEmpty(),
                 "the place showed nothing to check");

        int withMarkup = 0;
        for (const QPointer<QLabel> &label : shown.labels) {
            QVERIFY(label);
            if (!label->text().contains(markup))
                continue; // a label of the same box with only our own text
            ++withMarkup;
            // A label counts as plain if its format is PlainText, or AutoText where
            // Qt::mightBeRichText does not take the text as rich.
            const bool plain = label->textFormat() == Qt::PlainText
                               || (label->textFormat() == Qt::AutoText && !Qt::mightBeRichText(label->text()));
            QVERIFY2(plain, qPrintable(label->objectName() + u" reads the text as markup"_s));
            // Clicks over the whole label open nothing.
            label->window()->activateWindow();
            for (int x = 2; x < label->width(); x += 6)
                QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(x, label->height() / 2));
        }
        for (const QString &tip : shown.toolTips) {
            QVERIFY2(shownToolTip(tip).contains(markup), qPrintable(u"tooltip shows: "_s + shownToolTip(tip)));
            ++withMarkup;
        }
        // Menu items may be cut to a length: their start is compared.
        for (const QString &text : shown.menuTexts) {
            // Only the first 30 characters of the markup must appear after shownMenuText.
            QVERIFY2(shownMenuText(text).contains(markup.left(30)),
                     qPrintable(u"menu item shows: "_s + shownMenuText(text)));
            ++withMarkup;
        }
        // A button or link row shows the title as written and takes no Alt
        // shortcut from it.
        for (const QPointer<QAbstractButton> &button : shown.buttons) {
            QVERIFY(button);
            QVERIFY2(shownMenuText(button->text()).contains(markup),
                     qPrintable(u"button shows: "_s + shownMenuText(button->text())));
            // QKeySequence::mnemonic is empty when the text gives no Alt shortcut, so the & in a
            // name must not have become one.
            QVERIFY2(QKeySequence::mnemonic(button->text()).isEmpty(), qPrintable(button->text()));
            ++withMarkup;
        }
        // At least one label, tooltip, menu text or button must have contained the markup.
        QVERIFY2(withMarkup > 0, "the outside text was not shown");

        // processEvents lets any pending link open or image fetch happen before the two checks.
        QCoreApplication::processEvents();
        QCOMPARE(links.opened, QList<QUrl>());
        QCOMPARE(trap.requests().size(), 0);
    }
};

VELMORA_TEST(TestPlainTexts)
#include "tst_plaintexts.moc"
