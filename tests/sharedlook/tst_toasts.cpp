/*
 * Exercises the toast centre and the host widget that draws it. The centre's hide rule is driven
 * by an injected clock or by its own timer with a shortened delay. Each host is attached to a
 * plain window, or found inside a sheet, and then settled so its geometry is final. The tests then
 * read the host's capsule geometry, fade progress, visibility and text, and check that clicks fall
 * through to the widgets below. A few tests also save screenshots.
 */
#include "TestRegistry.h"

#include "Core/ToastCenter.h"
#include "ScreenTest.h"
#include "UI/Pages/SheetFrame.h"
#include "UI/Look/ToastHost.h"
#include "Platform/Appearance.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

// The toast centre's timing rule and the host that shows it.
class TestToasts : public QObject
{
    Q_OBJECT

    static bool centred(const QRect &r, int width)
    {
        // Compares the left margin with the right margin, width - 1 - right(), allowing one pixel
        // of odd rounding. For width 500 and a capsule spanning 150..349, both margins are 150.
        return qAbs(r.left() - (width - 1 - r.right())) <= 1;
    }

private Q_SLOTS:
    void hidesAfterTheLatestShow()
    {
        ToastCenter center;
        qint64 now = 0;
        // The lambda reads `now` by reference, so hideIfDue sees time move only when the test
        // assigns `now`, with no real waiting.
        center.setClock([&now] { return now; });
        QCOMPARE(center.hideDelayMs(), 1600);

        center.show(QStringLiteral("第一条"));
        QCOMPARE(center.message(), std::optional<QString>(QStringLiteral("第一条")));
        QCOMPARE(center.icon(), QStringLiteral("checkmark.circle.fill"));

        now = 1000;
        center.show(QStringLiteral("第二条"));
        QCOMPARE(center.message(), std::optional<QString>(QStringLiteral("第二条")));

        // The second show at 1000 moves the deadline to 1000 + 1600 = 2600. So 1600 and 2599 keep
        // it shown and 2600 hides it.
        now = 1600; // 1.6 s after the first show: still shown
        center.hideIfDue();
        QVERIFY(center.isShown());
        now = 2599;
        center.hideIfDue();
        QVERIFY(center.isShown());
        now = 2600; // 1.6 s after the second show
        // The spy starts just before the due call, so a count of 1 means the hide itself emitted
        // changed exactly once.
        QSignalSpy changed(&center, &ToastCenter::changed);
        center.hideIfDue();
        QVERIFY(!center.isShown());
        QCOMPARE(changed.count(), 1);
        // The icon stays for the next show.
        QCOMPARE(center.icon(), QStringLiteral("checkmark.circle.fill"));
    }

    void hidesByItselfWithAScaledDelay()
    {
        ToastCenter center;
        // A 60 ms delay lets the real timer fire well inside the 2000 ms retry window.
        center.setHideDelayMs(60);
        QSignalSpy changed(&center, &ToastCenter::changed);
        center.show(QStringLiteral("a"));
        center.show(QStringLiteral("b"));
        // Each show emits changed even while already shown. The one extra emission afterwards is a
        // single hide covering both shows.
        QCOMPARE(changed.count(), 2);
        QTRY_VERIFY_WITH_TIMEOUT(!center.isShown(), 2000);
        QCOMPARE(changed.count(), 3);
    }

    void emptyMessageStillShows()
    {
        ToastCenter center;
        QWidget window;
        window.resize(400, 300);
        auto *host = ToastHost::attach(&window, &center);
        // Attaching again to the same window returns the existing host rather than a second one.
        QCOMPARE(ToastHost::attach(&window, &center), host);
        ScreenTest::settle(&window);
        // A null message still counts as shown and still gets a capsule of non-zero width.
        center.show(QString());
        QVERIFY(center.isShown());
        QVERIFY(host->isToastVisible());
        QVERIFY(host->capsuleGeometry().width() > 0);
    }

    void clicksPassThrough()
    {
        ToastCenter center;
        QWidget window;
        window.resize(400, 300);
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *button = new QPushButton(QStringLiteral("下面的按钮"), &window);
        button->setMinimumHeight(300);
        layout->addWidget(button);
        auto *host = ToastHost::attach(&window, &center);
        ScreenTest::settle(&window);

        center.show(QStringLiteral("已保存"));
        QTRY_VERIFY(host->isToastVisible());
        // Waits for the fade-in to reach 1.0 so the capsule geometry and attribute are final
        // before probing.
        QTRY_COMPARE(host->progress(), 1.0);
        QVERIFY(host->testAttribute(Qt::WA_TransparentForMouseEvents));
        const QPoint middle = host->capsuleGeometry().center();
        QVERIFY(button->geometry().contains(middle));
        // childAt skips the host because it is transparent for mouse events, so the button under
        // the capsule's centre is found.
        QCOMPARE(window.childAt(middle), button);

        QSignalSpy clicked(button, &QPushButton::clicked);
        // The click point is the capsule's centre mapped into the button's own coordinates.
        QTest::mouseClick(button, Qt::LeftButton, {}, button->mapFrom(&window, middle));
        QCOMPARE(clicked.count(), 1);
    }

    void hostPlacesTheCapsuleAtTheBottom()
    {
        ToastCenter center;
        QWidget window;
        window.resize(500, 400);
        auto *host = ToastHost::attach(&window, &center);
        ScreenTest::settle(&window);
        center.show(QStringLiteral("已复制"));
        // QRect::bottom() is the last pixel row, hence + 1. In a 400-pixel window the capsule ends
        // kBottomSpace above the edge.
        QTRY_COMPARE(host->capsuleGeometry().bottom() + 1, 400 - ToastHost::kBottomSpace);
        QVERIFY(centred(host->capsuleGeometry(), 500));
        QCOMPARE(host->text(), QStringLiteral("已复制"));

        // No new show follows the resize, and the checks use no retry, so the host repositions as
        // the window resizes.
        window.resize(700, 500);
        QVERIFY(centred(host->capsuleGeometry(), 700));
        QCOMPARE(host->capsuleGeometry().bottom() + 1, 500 - ToastHost::kBottomSpace);

        // The short delay lets this second show hide within the 3000 ms timeout.
        center.setHideDelayMs(30);
        center.show(QStringLiteral("已复制"));
        QTRY_VERIFY_WITH_TIMEOUT(!host->isToastVisible(), 3000);
    }

    void toastShowsInsideASheet()
    {
        QWidget window;
        window.resize(900, 760);
        ScreenTest::settle(&window);
        auto *page = new QLabel(QStringLiteral("普通页面"));
        auto *sheet = SheetFrame::present(&window, page);
        QVERIFY(QTest::qWaitForWindowExposed(sheet));
        // The sheet brings its own host, which is found rather than attached, and it listens to
        // the shared centre.
        auto *host = ToastHost::find(sheet);
        QVERIFY(host);

        ToastCenter::shared().show(QStringLiteral("已保存"));
        QTRY_VERIFY(host->isToastVisible());
        QTRY_COMPARE(host->capsuleGeometry().bottom() + 1, sheet->height() - ToastHost::kBottomSpace);
        QVERIFY(host->isVisibleTo(sheet));
        // It lies above the page and the close button.
        // Transparent for the mouse: the page below is what a click reaches.
        QCOMPARE(sheet->childAt(host->capsuleGeometry().center()), page);
        const auto kids = sheet->children();
        // Later siblings paint above earlier ones, so the host coming after the page in children()
        // keeps it on top.
        QVERIFY(kids.indexOf(host) > kids.indexOf(page));

        // An empty path means the capture failed.
        const QString path = ScreenTest::capture(sheet, QStringLiteral("toast-in-sheet"));
        QVERIFY(!path.isEmpty());
        // The shared centre outlives this test, so the sheet is closed explicitly.
        sheet->close();
    }

    void oneShowReachesEveryWindow()
    {
        ToastCenter center;
        QWidget main;
        main.resize(500, 400);
        QWidget detached;
        detached.resize(400, 300);
        auto *mainHost = ToastHost::attach(&main, &center);
        auto *detachedHost = ToastHost::attach(&detached, &center);
        ScreenTest::settle(&main);
        ScreenTest::settle(&detached);
        // One show on one centre reaches both hosts, and without retries, so each host updates
        // synchronously.
        center.show(QStringLiteral("已发送"));
        QVERIFY(mainHost->isToastVisible());
        QVERIFY(detachedHost->isToastVisible());
        QCOMPARE(detachedHost->text(), QStringLiteral("已发送"));
    }

    void screenshot()
    {
        ToastCenter center;
        QWidget window;
        window.setAutoFillBackground(true);
        window.resize(460, 200);
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(new QLabel(QStringLiteral("订单列表")));
        auto *host = ToastHost::attach(&window, &center);
        center.show(QStringLiteral("订单号已复制"));
        // This window is never settled, so QTRY waits for placement to catch up.
        QTRY_COMPARE(host->capsuleGeometry().bottom() + 1, 200 - ToastHost::kBottomSpace);
        QTRY_COMPARE(host->progress(), 1.0); // the fade-in has finished
        QVERIFY(!ScreenTest::capture(&window, QStringLiteral("toast")).isEmpty());
    }

    // A failure toast's warning icon is drawn red, a confirmation's green;
    // the painted capsule shows it.
    void failureIconIsRed()
    {
        QWidget probe;
        // Each expected colour is taken from Appearance for the same probe widget, so the
        // comparison follows that widget's palette.
        QCOMPARE(ToastHost::iconColor(QStringLiteral("exclamationmark.triangle.fill"), &probe),
                 Appearance::systemRed(&probe));
        QCOMPARE(ToastHost::iconColor(QStringLiteral("xmark.circle.fill"), &probe), Appearance::systemRed(&probe));
        QCOMPARE(ToastHost::iconColor(QStringLiteral("checkmark.circle.fill"), &probe),
                 Appearance::systemGreen(&probe));

        ToastCenter center;
        QWidget window;
        window.setAutoFillBackground(true);
        window.resize(460, 200);
        auto *host = ToastHost::attach(&window, &center);
        // The second argument replaces the default confirmation icon for this show.
        center.show(QStringLiteral("订单刷新失败：网络错误"), QStringLiteral("exclamationmark.triangle.fill"));
        QTRY_COMPARE(host->progress(), 1.0);
        QVERIFY(!ScreenTest::capture(&window, QStringLiteral("toast-failure")).isEmpty());
    }
};

VELMORA_TEST(TestToasts)
#include "tst_toasts.moc"
