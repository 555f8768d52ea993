/*
 * Checks that every sheet window presented by SheetFrame takes its window title from the title its
 * page declares through PageContext. The data-driven test looks up a page factory by the row's
 * kind and presents the page over a host widget in the row's size class. It then compares the
 * PageContext title, the visible header text and the window title with the expected string, and
 * saves a screenshot. Two more tests follow title changes after presentation: a page retitled with
 * setTitle, and a title set on a nested child, which a title the page gives its own window
 * overrides. initTestCase logs in to a local server before any page is built and creates the one
 * PackPromptsModel shared by the image-pack pages.
 */
#include "Core/AuthStore.h"
#include "Core/CardKeys/ChatCardTarget.h"
#include "Core/Services/AIServices.h"
#include "Core/Services/AuthServices.h"
#include "Features/CardKeys/CardFormEditModel.h"
#include "Features/CardKeys/CardKeyGenerateModel.h"
#include "Features/ImagePacks/PackPromptsModel.h"
#include "Models/CardKey.h"
#include "Models/Publish.h"
#include "Models/ShopItem.h"
#include "Platform/Appearance.h"
#include "UI/AI/AIChannelEditView.h"
#include "UI/AI/PromptEditorView.h"
#include "UI/CardKeys/CardFormEditView.h"
#include "UI/CardKeys/CardKeyConfigSheet.h"
#include "UI/CardKeys/CardKeyGenerateView.h"
#include "UI/CardKeys/CardProductPickerView.h"
#include "UI/CardKeys/VPNConnectionsView.h"
#include "UI/Cards/CardLinkedItemsView.h"
#include "UI/Cards/RefundWebhookView.h"
#include "UI/ImagePacks/PackGeneratePage.h"
#include "UI/ImagePacks/PackPromptEditPage.h"
#include "UI/Items/ItemAIPromptView.h"
#include "UI/Items/ItemDefaultReplyView.h"
#include "UI/Items/ItemPriceEditView.h"
#include "UI/Form/FormText.h"
#include "UI/Look/PageContext.h"
#include "UI/Pages/SheetFrame.h"
#include "UI/Publishing/RuleEditView.h"

#include "FakeServer.h"
#include "PageTestUtil.h"
#include "ScreenTest.h"
#include "TestRegistry.h"
#include "TestUtil.h"

#include <QApplication>
#include <QHash>
#include <QLabel>
#include <QPointer>
#include <QTest>

#include <functional>
#include <memory>
#include <tuple>

using namespace Qt::StringLiterals;

namespace {

// An item with the fields the item pages read. The default-reply, AI-prompt and price rows all
// build their pages from this same item.
ShopItem titledItem()
{
    ShopItem item;
    item.cookieId = u"demo-shop-1"_s;
    item.itemId = u"9001"_s;
    item.title = u"二手机械键盘"_s;
    item.price = u"120"_s;
    item.quantity = u"3"_s;
    return item;
}

// A card key with a code and the status "unused". The card-form and extra-product rows build their
// pages from it.
CardKey titledCard()
{
    CardKey card;
    card.code = u"VM-TITLE-0001"_s;
    card.status = u"unused"_s;
    return card;
}

// An existing rule with id 7. Passing it to RuleEditView gives the edit title, while std::nullopt
// in the "new rule" row gives the new-rule title.
ScheduledRule titledRule()
{
    ScheduledRule rule;
    rule.id = 7;
    rule.name = u"早间上新"_s;
    return rule;
}

// The rows pass id 4 for "edit channel" and id 0 for "new channel" and expect different titles, so
// the id alone picks the page's title.
API::AIChannel titledChannel(qint64 id)
{
    API::AIChannel channel;
    channel.id = id;
    channel.name = u"主通道"_s;
    return channel;
}

// Whether a visible label or form text of the page shows `text` (the
// header that names the page).
bool showsText(const QWidget *page, const QString &text)
{
    // Labels are searched first, then FormText widgets. A match must also be visible, so a hidden
    // widget with the same text does not count as the header.
    const auto labels = page->findChildren<QLabel *>();
    for (const QLabel *label : labels) {
        if (label->text() == text && label->isVisible())
            return true;
    }
    const auto texts = page->findChildren<FormText *>();
    for (const FormText *shown : texts) {
        if (shown->text() == text && shown->isVisible())
            return true;
    }
    return false;
}

} // namespace

// Every sheet window is named after its page: the task bar and the window
// switcher tell them apart by the title the page's header shows.
class TestSheetTitles : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeServer> server;
    // Parented to the test object, so it lives across all data rows. The two image-pack factories
    // share it.
    PackPromptsModel *prompts = nullptr;

private Q_SLOTS:
    void initTestCase()
    {
        // The server must be listening before its baseUrl is stored in AuthStore and before the
        // login request is sent to it.
        server = std::make_unique<FakeServer>();
        server->installDemoData();
        QVERIFY(server->listen());
        AuthStore::shared().setServerURL(server->baseUrl());
        // awaitTask blocks until the login finishes. The saved token lets pages that load data
        // when built reach the local server.
        const LoginResult login = awaitTask(API::login(u"demo"_s, u"demo"_s, std::nullopt));
        QVERIFY(login.success);
        AuthStore::shared().save(login.token, login.refreshToken, login.username, login.isAdmin);
        prompts = new PackPromptsModel(this);
    }

    void cleanupTestCase()
    {
        AuthStore::shared().logout();
        server.reset();
    }

    void everySheetIsNamedAfterItsPage_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("title");
        // Whether the application opens it in the plain size class.
        QTest::addColumn<bool>("plain");
        // Each tuple is kind, expected title and size class. The bool becomes
        // SheetFrame::SizeClass::Plain when true and Form when false.
        const QList<std::tuple<const char *, QString, bool>> rows = {
            {"card-key config", u"卡密系统配置"_s, true},
            {"card form", u"编辑表单信息"_s, false},
            {"extra product", u"设置附加产品"_s, true},
            {"connections", u"连接管理"_s, true},
            {"generate keys", u"生成卡密"_s, false},
            {"issue key in chat", u"发新卡密"_s, false},
            {"item default reply", u"商品默认回复"_s, true},
            {"item AI prompt", u"AI 提示词"_s, true},
            {"price and stock", u"改价 / 改库存"_s, true},
            {"edit rule", u"编辑规则"_s, false},
            {"new rule", u"新建规则"_s, false},
            {"linked items", u"管理关联商品"_s, false},
            {"refund webhook", u"退款通知"_s, false},
            {"edit channel", u"编辑通道"_s, true},
            {"new channel", u"新建通道"_s, true},
            {"agent prompt", u"图书助手 · 提示词"_s, true},
            {"edit image prompt", u"编辑提示词 #12"_s, false},
            {"generate images", u"生成图片"_s, false},
        };
        // The row name and the kind column hold the same string, and that string selects the
        // factory in the hash below.
        for (const auto &[kind, title, plain] : rows)
            QTest::newRow(kind) << QString::fromLatin1(kind) << title << plain;
    }

    void everySheetIsNamedAfterItsPage()
    {
        QFETCH(QString, kind);
        QFETCH(QString, title);
        QFETCH(bool, plain);
        // A local copy of the member pointer, so the two image-pack lambdas capture only the
        // pointer and not this.
        PackPromptsModel *promptModel = prompts;
        // Rebuilt for every row. Each factory returns a new page with no parent, ready to be
        // handed to SheetFrame::present.
        const QHash<QString, std::function<QWidget *()>> pages = {
            {u"card-key config"_s, [] { return new CardKeyConfigSheet({}); }},
            {u"card form"_s, [] { return new CardFormEditView(new CardFormEditModel(titledCard())); }},
            {u"extra product"_s,
             [] { return new CardProductPickerView(titledCard(), CardProductPickMode::extra, {}); }},
            {u"connections"_s, [] { return new VPNConnectionsView; }},
            {u"generate keys"_s, [] { return new CardKeyGenerateView(new CardKeyGenerateModel()); }},
            {u"issue key in chat"_s,
             [] {
                 // The same view as "generate keys", but the model gets a chat target, and the row
                 // expects a different title for it.
                 ChatCardTarget target;
                 target.accountId = u"demo-shop-1"_s;
                 target.cid = u"c-1"_s;
                 target.buyerId = u"buyer_1002"_s;
                 target.buyerName = u"晚风"_s;
                 return new CardKeyGenerateView(new CardKeyGenerateModel(target));
             }},
            {u"item default reply"_s, [] { return new ItemDefaultReplyView(titledItem(), {}); }},
            {u"item AI prompt"_s, [] { return new ItemAIPromptView(titledItem(), {}); }},
            {u"price and stock"_s, [] { return new ItemPriceEditView(titledItem(), {}); }},
            {u"edit rule"_s, [] { return new RuleEditView(titledRule(), {}, {}); }},
            {u"new rule"_s, [] { return new RuleEditView(std::nullopt, {}, {}); }},
            {u"linked items"_s, [] { return new CardLinkedItemsView(3, u"会员月卡"_s, false); }},
            {u"refund webhook"_s, [] { return new RefundWebhookView(3, u"会员月卡"_s); }},
            {u"edit channel"_s, [] { return new AIChannelEditView(titledChannel(4), {}); }},
            {u"new channel"_s, [] { return new AIChannelEditView(titledChannel(0), {}); }},
            {u"agent prompt"_s, [] { return new PromptEditorView(5, u"图书助手"_s); }},
            {u"edit image prompt"_s,
             [promptModel] { return new PackPromptEditPage(promptModel, 12, u"春季"_s, u"花"_s); }},
            {u"generate images"_s, [promptModel] { return new PackGeneratePage(promptModel, {}, u"春季"_s, {}); }},
        };
        // value() returns an empty std::function for an unknown kind, so a row without a factory
        // fails here and never presents anything.
        const auto make = pages.value(kind);
        QVERIFY(make);

        // The host is sized and settled through ScreenTest before the sheet is presented over it.
        QWidget host;
        host.resize(1000, 800);
        ScreenTest::settle(&host);
        QWidget *page = make();
        const auto sizeClass = plain ? SheetFrame::SizeClass::Plain : SheetFrame::SizeClass::Form;
        // A QPointer becomes null once the sheet is destroyed, which the final QTRY_VERIFY waits
        // for.
        QPointer<SheetFrame> sheet = SheetFrame::present(&host, page, sizeClass);
        QVERIFY(QTest::qWaitForWindowExposed(sheet));
        // The window's name is the page's title, the one its header shows.
        QCOMPARE(PageContext::pageTitle(page), title);
        // Retried until it passes or times out, since the header may only become visible after
        // events are processed.
        QTRY_VERIFY2(showsText(page, title), qPrintable(kind + u": header shows "_s + title));
        QCOMPARE(sheet->windowTitle(), title);
        // Guards against the window falling back to the application's display name.
        QVERIFY(sheet->windowTitle() != QApplication::applicationDisplayName());
        // The screenshot is named after the kind with spaces replaced by hyphens. For example,
        // "card form" becomes "sheet-card-form".
        QVERIFY(captureLooks(sheet, u"sheet-"_s + QString(kind).replace(u' ', u'-')));
        sheet->close();
        // Waits until the closed sheet object is gone, so the next row starts without it.
        QTRY_VERIFY(!sheet);
    }

    void aRetitledPageRenamesItsWindow()
    {
        QWidget host;
        ScreenTest::settle(&host);
        // A new-rule page starts with the new-rule title. The test then retitles it after it is
        // already in a sheet.
        auto *page = new RuleEditView(std::nullopt, {}, {});
        QPointer<SheetFrame> sheet = SheetFrame::present(&host, page, SheetFrame::SizeClass::Form);
        QVERIFY(QTest::qWaitForWindowExposed(sheet));
        QCOMPARE(sheet->windowTitle(), u"新建规则"_s);
        page->setTitle(u"编辑规则"_s);
        // QTRY_COMPARE allows the new title to reach the window after event processing.
        QTRY_COMPARE(sheet->windowTitle(), u"编辑规则"_s);
        sheet->close();
    }

    void aTitleInANestedHeaderCounts()
    {
        QWidget host;
        ScreenTest::settle(&host);
        // The page has no title of its own, and only its child carries one. It is presented with
        // the default size class.
        auto *page = new QWidget;
        auto *inner = new QWidget(page);
        PageContext::setPageTitle(inner, u"内层标题"_s);
        QPointer<SheetFrame> sheet = SheetFrame::present(&host, page);
        QVERIFY(QTest::qWaitForWindowExposed(sheet));
        QCOMPARE(sheet->windowTitle(), u"内层标题"_s);
        PageContext::setPageTitle(inner, u"改过的标题"_s);
        QTRY_COMPARE(sheet->windowTitle(), u"改过的标题"_s);
        // A title the page gives its window itself wins.
        page->setWindowTitle(u"页面自己的名字"_s);
        QTRY_COMPARE(sheet->windowTitle(), u"页面自己的名字"_s);
        sheet->close();
    }
};

// Registers the class with the project's test registry.
VELMORA_TEST(TestSheetTitles)

#include "tst_sheettitles.moc"
