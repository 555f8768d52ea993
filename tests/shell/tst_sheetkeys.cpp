/*
 * Opens each sheet, dialog and the settings window and checks that each is at least as large as
 * the page it shows. It screenshots each in light and dark, then closes it once with Esc and once
 * with Ctrl+W. A fake server with demo data and a demo login is set up once for all rows, so pages
 * that ask the server get answers. Pages wrapped in a SheetFrame are unwrapped with pageOf, so the
 * size check looks at the page's own hints and not at the frame's.
 */
#include "Core/AuthStore.h"
#include "Core/Services/AuthServices.h"
#include "Models/BlockRule.h"
#include "UI/Accounts/AccountNumberDialog.h"
#include "UI/Accounts/AccountSortSheet.h"
#include "UI/Accounts/DefaultReplyView.h"
#include "UI/Accounts/ExcludedItemsView.h"
#include "UI/Accounts/ProxySettingsView.h"
#include "UI/Accounts/QRLoginView.h"
#include "UI/Pages/SheetFrame.h"
#include "UI/QuickReply/ImagesManagerSheet.h"
#include "UI/QuickReply/PhrasesManagerSheet.h"
#include "UI/QuickReply/QuickImageRenameDialog.h"
#include "UI/Shell/SettingsTabs.h"
#include "Platform/Appearance.h"

#include "FakeServer.h"
#include "ScreenTest.h"
#include "TestRegistry.h"
#include "TestUtil.h"

#include <QApplication>
#include <QHash>
#include <QLabel>
#include <QPalette>
#include <QPointer>
#include <QTest>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

QWidget *framed(QWidget *page, SheetFrame::SizeClass sizeClass = SheetFrame::SizeClass::Plain)
{
    // Wraps the page in a SheetFrame, using the Plain size class unless told otherwise.
    return new SheetFrame(page, sizeClass);
}

QWidget *pageOf(QWidget *window)
{
    // For a frame, returns the page inside it; any other window is its own page and is checked
    // against its own hints.
    if (auto *frame = qobject_cast<SheetFrame *>(window))
        return frame->page();
    return window;
}

} // namespace

// Every sheet and the settings window: the window is never smaller than its
// page, and both Esc and Ctrl+W close it.
class TestSheetKeys : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeServer> server;

    void show(QWidget *window)
    {
        window->show();
        // Key clicks are delivered to the active window, so the sheet must be active before Esc or
        // Ctrl+W is sent.
        QApplication::setActiveWindow(window);
        QVERIFY(QTest::qWaitForWindowActive(window));
    }

private Q_SLOTS:
    void initTestCase()
    {
        server = std::make_unique<FakeServer>();
        server->installDemoData();
        QVERIFY(server->listen());
        AuthStore::shared().setServerURL(server->baseUrl());
        // Logs in with the demo account and waits for the result; the tokens are then stored for
        // all rows.
        const LoginResult login = awaitTask(API::login(u"demo"_s, u"demo"_s, std::nullopt));
        QVERIFY(login.success);
        AuthStore::shared().save(login.token, login.refreshToken, login.username, login.isAdmin);
    }

    void cleanupTestCase()
    {
        AuthStore::shared().logout();
        server.reset();
    }

    void everySheetFitsItsPageAndCloses_data()
    {
        QTest::addColumn<QString>("kind");
        for (const char *kind : {"plain page", "quick images manager", "quick phrases manager", "image rename",
                                 "account sort", "account number", "QR login", "excluded items", "proxy page",
                                 "default reply page", "settings window"})
            QTest::newRow(kind) << QString::fromLatin1(kind);
    }

    void everySheetFitsItsPageAndCloses()
    {
        QFETCH(QString, kind);
        // Factories keyed by row name; each call builds a new window, so the Esc pass and the
        // Ctrl+W pass each get their own.
        const QHash<QString, std::function<QWidget *()>> kinds = {
            {u"plain page"_s, [] { return framed(new QLabel(u"页面"_s)); }},
            {u"quick images manager"_s, [] { return framed(new ImagesManagerSheet); }},
            {u"quick phrases manager"_s, [] { return new PhrasesManagerSheet; }},
            {u"image rename"_s, [] { return new QuickImageRenameDialog(u"图片一"_s); }},
            {u"account sort"_s, [] { return new AccountSortSheet; }},
            {u"account number"_s, [] { return new AccountNumberDialog(u"仅卡密延迟"_s, u"秒"_s, u"5"_s); }},
            {u"QR login"_s, [] { return new QRLoginView; }},
            {u"excluded items"_s,
             [] { return framed(new ExcludedItemsView(u"规则"_s, {SimpleItem{u"1"_s, u"商品一"_s}}, {})); }},
            {u"proxy page"_s, [] { return framed(new ProxySettingsView(u"demo-shop-1"_s)); }},
            {u"default reply page"_s, [] { return framed(new DefaultReplyView(u"demo-shop-1"_s)); }},
            {u"settings window"_s, [] { return new SettingsTabs; }},
        };
        const auto make = kinds.value(kind);
        // A row name with no factory fails here instead of calling an empty function.
        QVERIFY(make);

        for (const bool controlW : {false, true}) {
            QPointer<QWidget> window = make();
            // With delete-on-close the window may already be gone after the key; the QPointer then
            // turns null, which the wait below accepts.
            window->setAttribute(Qt::WA_DeleteOnClose);
            show(window);
            QWidget *page = pageOf(window);
            if (qobject_cast<SettingsTabs *>(window)) {
                // The settings window keeps its own fixed size; its tabs
                // scroll what does not fit.
                QCOMPARE(window->size(), QSize(SettingsTabs::kWidth, SettingsTabs::kHeight));
                // A null page skips the size checks below.
                page = nullptr;
            }
            // At least the page's own size: nothing of it is cut off.
            const auto sizes = [&] {
                return kind + u": window "_s + QString::number(window->width()) + u'×' + QString::number(window->height())
                       + u", page at least "_s + QString::number(page->minimumSizeHint().width()) + u'×'
                       + QString::number(page->minimumSizeHint().height());
            };
            if (page) {
                // Both the size hint and any explicit minimum size must fit inside the window.
                QVERIFY2(window->width() >= page->minimumSizeHint().width()
                             && window->height() >= page->minimumSizeHint().height(),
                         qPrintable(sizes()));
                QVERIFY2(window->width() >= page->minimumWidth() && window->height() >= page->minimumHeight(),
                         qPrintable(kind));
            }
            if (!controlW) {
                QString name = u"sheet-"_s + kind;
                name.replace(u' ', u'-');
                // On high-density screens the screenshot name gets "@2x".
                if (window->devicePixelRatioF() > 1.0)
                    name += u"@2x"_s;
                window->setPalette(Appearance::lightPalette());
                QVERIFY(!ScreenTest::capture(window, name + u"-light"_s).isEmpty());
                window->setPalette(Appearance::darkPalette());
                QVERIFY(!ScreenTest::capture(window, name + u"-dark"_s).isEmpty());
                window->setPalette(QPalette());
                // The palette is reset and the window activated again before the key, so Esc
                // reaches this window.
                QApplication::setActiveWindow(window);
                QTest::keyClick(window->windowHandle(), Qt::Key_Escape);
            } else {
                QTest::keyClick(window->windowHandle(), Qt::Key_W, Qt::ControlModifier);
            }
            // Passes once the window is deleted or merely hidden, depending on how the sheet
            // closes.
            QTRY_VERIFY2(!window || !window->isVisible(), qPrintable(kind + (controlW ? u" Ctrl+W"_s : u" Esc"_s)));
            // Deletes the window if it is still alive; when the QPointer is already null this
            // deletes nothing.
            delete window.data();
        }
    }
};

VELMORA_TEST(TestSheetKeys)

#include "tst_sheetkeys.moc"
