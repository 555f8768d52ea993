/*
 * Checks the finished look of the form kit and shared widgets by rendering them and sampling
 * pixels, geometry and style rectangles. Covered are scroll-bar handles, primary-button text on
 * each accent, password dots, the keyboard focus ring, rounded popovers and context menus with
 * their shadows, and the sheet's close button. Each test starts from the light default preset
 * through init(), and setLook switches preset and appearance on the shared ThemeStore.
 * grabWithPopup composes separate popup windows onto a panel grab for the saved shots, and
 * handleThickness measures a scroll bar's handle from its grabbed image.
 */
#include "TestRegistry.h"

#include "FormGallery.h"
#include "ScreenTest.h"

#include "Core/ThemeStore.h"
#include "UI/Look/FocusRing.h"
#include "UI/Form/FormButton.h"
#include "UI/Form/FormButtonFace.h"
#include "UI/Form/FormMenu.h"
#include "UI/Form/FormSecureInput.h"
#include "UI/Form/FormSelect.h"
#include "UI/Look/FormStyle.h"
#include "UI/Form/FormTextArea.h"
#include "UI/Look/RowButton.h"
#include "UI/Pages/TitleBar.h"
#include "UI/Pages/PageHeader.h"
#include "UI/Pages/SheetFrame.h"
#include "Platform/AppStyle.h"
#include "Platform/PopupShadow.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QSettings>
#include <QStyleOptionSlider>
#include <QTest>

namespace {

// Selects the preset, then the appearance, on the one shared ThemeStore; the preset defaults to
// "default".
void setLook(bool dark, const QString &preset = QStringLiteral("default"))
{
    ThemeStore &theme = ThemeStore::shared();
    theme.select(preset);
    theme.setAppearance(dark ? AppearanceMode::Dark : AppearanceMode::Light);
}

// Appearance word used in the saved file names.
QString suffix(bool dark) { return dark ? QStringLiteral("dark") : QStringLiteral("light"); }

// The panel's grab with the open popover (and its shadow) laid where they
// appear on screen.
QPixmap grabWithPopup(QWidget *panel, QWidget *popup)
{
    QPixmap shot = panel->grab();
    QPainter p(&shot);
    // The shadow is painted first so the popover lands on top of it; it is left out when the popup
    // has none or it is hidden.
    if (PopupShadow *shadow = PopupShadow::of(popup); shadow && shadow->isVisible())
        p.drawPixmap(panel->mapFromGlobal(shadow->geometry().topLeft()), shadow->grab());
    // Global window positions are mapped into the panel's coordinates.
    p.drawPixmap(panel->mapFromGlobal(popup->geometry().topLeft()), popup->grab());
    return shot;
}

// Width of the drawn handle: the widest run of pixels across the bar that
// differ from the lane's colour at its window-side edge.
int handleThickness(QScrollBar *bar)
{
    // The grab is at the device pixel ratio, so runs are counted in device pixels.
    const QImage img = bar->grab().toImage();
    int widest = 0;
    for (int y = 0; y < img.height(); ++y) {
        // The rightmost pixel of each row stands for the lane there; in a vertical bar a row runs
        // across the bar.
        const QColor lane = img.pixelColor(img.width() - 1, y);
        int run = 0;
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            // A pixel is ink when its lightness differs by more than 30, or its alpha by more than
            // 40, from the lane's.
            const bool inked = qAbs(c.lightness() - lane.lightness()) > 30 || qAbs(c.alpha() - lane.alpha()) > 40;
            // Runs reset at every lane pixel, so only contiguous ink counts.
            run = inked ? run + 1 : 0;
            widest = std::max(widest, run);
        }
    }
    // Converts back to logical pixels: a 12 px run at 2x reports 6.
    return int(widest / img.devicePixelRatio());
}

} // namespace

// The finished look of the kit and the shared widgets: scroll bars, focus,
// popovers, password dots, the sheet's close button, text on the accent.
class TestFinish : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Every test starts light on the default preset, so a preset or dark look left by the one
    // before does not carry over.
    void init() { setLook(false); }
    void cleanupTestCase()
    {
        setLook(false);
        ThemeStore::shared().setAppearance(AppearanceMode::System);
        // Removes these two keys so no preset or appearance stored under them outlives the run.
        QSettings s;
        s.remove(QStringLiteral("theme_preset"));
        s.remove(QStringLiteral("theme_appearance"));
    }

    void scrollBarsAreThinWithoutArrows()
    {
        QListWidget list;
        // 80 rows in a list 200 px high overflow it, so the vertical bar shows.
        for (int i = 0; i < 80; ++i)
            list.addItem(QStringLiteral("第 %1 行").arg(i));
        list.resize(240, 200);
        ScreenTest::settle(&list);
        QScrollBar *bar = list.verticalScrollBar();
        QVERIFY(bar->isVisible());
        QCOMPARE(bar->width(), AppStyle::kScrollBarExtent);
        // QScrollBar's own initStyleOption is protected, so the option is filled by hand from the
        // bar's range, position and page step.
        QStyleOptionSlider opt;
        opt.initFrom(bar);
        opt.orientation = Qt::Vertical;
        opt.minimum = bar->minimum();
        opt.maximum = bar->maximum();
        opt.sliderPosition = bar->sliderPosition();
        opt.pageStep = bar->pageStep();
        opt.rect = bar->rect();
        // Empty add-line and sub-line rectangles mean the style gives no room to arrow buttons.
        QVERIFY(bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarAddLine, bar).isEmpty());
        QVERIFY(bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSubLine, bar).isEmpty());
        const QRect slider = bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSlider, bar);
        QCOMPARE(slider.top(), 0); // no arrow button above the handle
        // Even with 80 rows, the handle keeps at least the minimum length.
        QVERIFY(slider.height() >= AppStyle::kHandleMinLength);

        // Quiet at rest, wider under the pointer.
        const int rest = handleThickness(bar);
        // Sets the hover attribute directly to get the hovered drawing without moving the pointer;
        // clearing it right after restores the rest state.
        bar->setAttribute(Qt::WA_UnderMouse, true);
        const int hovered = handleThickness(bar);
        bar->setAttribute(Qt::WA_UnderMouse, false);
        // At rest the handle is 5 to 7 logical px wide; hovered, it grows but stays within the
        // bar's width.
        QVERIFY2(rest >= 5 && rest <= 7, qPrintable(QString::number(rest)));
        QVERIFY2(hovered > rest, qPrintable(QStringLiteral("%1 vs %2").arg(hovered).arg(rest)));
        QVERIFY(hovered <= AppStyle::kScrollBarExtent);
    }

    void primaryButtonOnALightAccent_data()
    {
        QTest::addColumn<QString>("preset");
        QTest::addColumn<QColor>("text");
        // xianyu and amber expect black titles; the default accent keeps white.
        QTest::newRow("xianyu") << "xianyu" << QColor(Qt::black);
        QTest::newRow("amber") << "amber" << QColor(Qt::black);
        QTest::newRow("default") << "default" << QColor(Qt::white);
    }

    void primaryButtonOnALightAccent()
    {
        QFETCH(QString, preset);
        QFETCH(QColor, text);
        setLook(false, preset);
        FormButton button(QStringLiteral("保存"), FormButton::Look::Primary);
        ScreenTest::settle(&button);
        // The colour the style chooses for text on the accent must be the row's expected one.
        QCOMPARE(FormStyle::onAccent(button.palette()), text);
        // The title is drawn in that colour: the ink closest to it in the
        // middle row of the button.
        const QImage img = button.grab().toImage();
        // Smallest RGB distance found so far; 1000 starts above the largest possible sum, 765.
        int best = 1000;
        // Only the middle half in both directions is searched, which keeps the button's edges and
        // its surroundings out.
        for (int y = img.height() / 4; y < img.height() * 3 / 4; ++y) {
            for (int x = img.width() / 4; x < img.width() * 3 / 4; ++x) {
                const QColor c = img.pixelColor(x, y);
                best = std::min(best, qAbs(c.red() - text.red()) + qAbs(c.green() - text.green())
                                          + qAbs(c.blue() - text.blue()));
            }
        }
        // Some pixel of the title must lie within a total of 90 of the expected colour.
        QVERIFY2(best < 90, qPrintable(QString::number(best)));
        // The application palette's HighlightedText follows the same choice.
        QCOMPARE(QApplication::palette().color(QPalette::HighlightedText), text);
    }

    void passwordDotsAreSizedToTheText()
    {
        FormSecureInput secure(QStringLiteral("请输入密码"), QStringLiteral("abc123"));
        QLineEdit *edit = secure.lineEdit();
        // The style picks the mask character for the edit's font; six typed characters show as six
        // of them.
        const QChar dot = AppStyle::passwordCharacter(edit->font());
        QCOMPARE(edit->displayText(), QString(6, dot));
        QVERIFY(dot != QChar(0x25CF));
        // About a third of an em, like the text's own punctuation; the
        // full-width circle of the CJK font is a whole em.
        const QFontMetricsF fm(edit->font());
        // Its advance must stay under 0.6 of the line height.
        QVERIFY2(fm.horizontalAdvance(dot) < fm.height() * 0.6,
                 qPrintable(QStringLiteral("%1 / %2").arg(fm.horizontalAdvance(dot)).arg(fm.height())));
        // Revealing shows the typed text itself.
        secure.setRevealed(true);
        QCOMPARE(edit->displayText(), QStringLiteral("abc123"));
    }

    void keyboardFocusRingOutsideTheButton()
    {
        QWidget window;
        auto *layout = new QHBoxLayout(&window);
        layout->setContentsMargins(20, 20, 20, 20);
        auto *first = new QLineEdit;
        auto *primary = new FormButton(QStringLiteral("保存"), FormButton::Look::Primary);
        layout->addWidget(first);
        layout->addWidget(primary);
        // Tab focus and the ring are checked in an active window, so the test waits for activation
        // first.
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        first->setFocus(Qt::OtherFocusReason);
        // Tab gives the button focus with a keyboard reason, which is the case where the ring
        // shows.
        QTest::keyClick(first, Qt::Key_Tab);
        QTRY_VERIFY(primary->hasFocus());
        // The ring may appear only after focus arrives, hence the retry before taking it.
        QTRY_VERIFY(FocusRing::of(primary));
        FocusRing *ring = FocusRing::of(primary);
        QTRY_VERIFY(ring->isShowing());
        // The ring's rectangle is the button's, grown by kOutset on every side.
        QCOMPARE(ring->geometry(), primary->geometry().adjusted(-FocusRing::kOutset, -FocusRing::kOutset,
                                                               FocusRing::kOutset, FocusRing::kOutset));
        // A click gives focus without the ring.
        QTest::mouseClick(first, Qt::LeftButton);
        // Moving focus away by a click hides the ring.
        QTRY_VERIFY(!ring->isShowing());
        QTest::mouseClick(primary, Qt::LeftButton);
        // Focus gained by a click leaves the ring hidden.
        QVERIFY(!ring->isShowing());
    }

    void popoverIsRoundedWithAShadow_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    void popoverIsRoundedWithAShadow()
    {
        QFETCH(bool, dark);
        setLook(dark);
        // Three options with 2 selected, a placeholder, and a last argument passed as given.
        FormSelect select({{1, QStringLiteral("一")}, {2, QStringLiteral("二")}, {3, QStringLiteral("三")}}, 2,
                        QStringLiteral("请选择"), 160);
        select.show();
        select.menu()->setOpen(true);
        QFrame *popup = select.menu()->popup();
        QVERIFY(popup);
        QTRY_VERIFY(popup->isVisible());
        QCOMPARE(popup->height(), 104); // the shadow lies outside the popover
        // Held in a QPointer because the shadow may be deleted once the popup closes; the final
        // check accepts that.
        QPointer<PopupShadow> shadow = PopupShadow::of(popup);
        QVERIFY(shadow);
        QTRY_VERIFY(shadow->isVisible());
        // The shadow widget's rectangle encloses the popover's.
        QVERIFY(shadow->geometry().contains(popup->geometry()));
        const QImage img = popup->grab().toImage();
        QCOMPARE(qAlpha(img.pixel(0, 0)), 0); // a rounded corner
        // Sampled in the middle, 3 logical px below the top and scaled to device pixels, to read
        // the surface rather than the rounded edge.
        const QColor surface = img.pixelColor(img.width() / 2, 3 * img.devicePixelRatio());
        QCOMPARE(surface, FormStyle::popoverBackground(popup->palette()));
        // In the dark look the popover must be lighter than the page.
        if (dark)
            QVERIFY(surface.lightness() > FormStyle::pageBackground(popup->palette()).lightness());
        select.menu()->setOpen(false);
        QTRY_VERIFY(!shadow || !shadow->isVisible());
    }

    void contextMenusAreRoundedToo_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    void contextMenusAreRoundedToo()
    {
        QFETCH(bool, dark);
        setLook(dark);
        QWidget window;
        window.setAutoFillBackground(true);
        window.resize(420, 300);
        ScreenTest::settle(&window);
        QMenu menu(&window);
        menu.addAction(QStringLiteral("复制"));
        menu.addAction(QStringLiteral("引用"));
        menu.addSeparator();
        menu.addAction(QStringLiteral("撤回"));
        // Pops the menu at a point inside the window, so grabWithPopup can lay it over the
        // window's grab.
        menu.popup(window.mapToGlobal(QPoint(40, 30)));
        QTRY_VERIFY(menu.isVisible());
        // A translucent background lets the corner pixel checked below stay transparent.
        QVERIFY(menu.testAttribute(Qt::WA_TranslucentBackground));
        PopupShadow *shadow = PopupShadow::of(&menu);
        QVERIFY(shadow);
        QTRY_VERIFY(shadow->isVisible());
        const QImage img = menu.grab().toImage();
        QCOMPARE(qAlpha(img.pixel(0, 0)), 0);
        // 2 logical px down in the middle must show the style's menu surface colour.
        QCOMPARE(img.pixelColor(img.width() / 2, 2 * img.devicePixelRatio()), AppStyle::menuSurface(menu.palette()));
        QVERIFY(grabWithPopup(&window, &menu)
                    .save(ScreenTest::outputDir() + QStringLiteral("/finish-context-menu-") + suffix(dark)
                          + QStringLiteral(".png")));
        menu.hide();
        // Hiding the menu hides its shadow too.
        QTRY_VERIFY(!shadow->isVisible());
    }

    void sheetCloseSitsBesideTheHeaderButton()
    {
        QWidget window;
        window.resize(900, 760);
        ScreenTest::settle(&window);
        // The page header has a trailing Save button, the control the close button must sit after.
        auto *page = new PageHeader(QStringLiteral("自动回复"), new QLabel(QStringLiteral("正文")));
        auto *save = new FormButton(QStringLiteral("保存"), FormButton::Look::Primary);
        page->addTrailing(save);
        // Held in a QPointer so the test can see the sheet being deleted after Escape.
        QPointer<SheetFrame> sheet = SheetFrame::present(&window, page);
        QVERIFY(QTest::qWaitForWindowExposed(sheet));
        ScreenTest::settle(sheet);
        auto *close = qobject_cast<FormButton *>(sheet->closeButton());
        QVERIFY(close); // the kit's own button
        QVERIFY(close->isVisible());
        // hostBar() must be the page's own title bar.
        QCOMPARE(sheet->hostBar(), page->titleBar());
        // Both rectangles are mapped into sheet coordinates so they can be compared.
        const QRect closeRect(close->mapTo(sheet, QPoint(0, 0)), close->size());
        const QRect saveRect(save->mapTo(sheet, QPoint(0, 0)), save->size());
        QVERIFY(!closeRect.intersects(saveRect));
        QVERIFY(closeRect.left() > saveRect.right()); // after the page's own controls
        QVERIFY(closeRect.right() < sheet->width());
        QVERIFY(!ScreenTest::capture(sheet, QStringLiteral("finish-sheet-header")).isEmpty());
        // Escape is sent to the sheet's window; the QPointer turns null once the sheet is
        // destroyed.
        QTest::keyClick(sheet->windowHandle(), Qt::Key_Escape);
        QTRY_VERIFY(!sheet);
    }

    void screenshots_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    void screenshots()
    {
        QFETCH(bool, dark);
        setLook(dark);
        // The gallery panel is owned here and freed when the test ends.
        std::unique_ptr<QWidget> panel(FormGallery::finishPanel());
        panel->resize(700, 620);
        panel->show();
        panel->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(panel.get()));
        ScreenTest::settle(panel.get());

        // Keyboard focus on the primary button, the list hovered.
        auto *list = panel->findChild<QListWidget *>(QStringLiteral("galleryList"));
        auto *primary = panel->findChild<FormButton *>(QStringLiteral("galleryPrimary"));
        // Scrolls the list a little and marks its bar as hovered, so the shot shows a wide handle
        // away from the top.
        list->verticalScrollBar()->setValue(12);
        list->verticalScrollBar()->setAttribute(Qt::WA_UnderMouse, true);
        primary->setFocus(Qt::TabFocusReason);
        // Focus with a Tab reason shows the ring; the retry waits until it exists and is showing.
        QTRY_VERIFY(FocusRing::of(primary) && FocusRing::of(primary)->isShowing());
        QVERIFY(!ScreenTest::capture(panel.get(), QStringLiteral("finish-focus-button-") + suffix(dark)).isEmpty());
        // Hover cleared so later shots show the bar at rest.
        list->verticalScrollBar()->setAttribute(Qt::WA_UnderMouse, false);

        // A row button, then a list row.
        panel->findChild<RowButton *>(QStringLiteral("galleryRow1"))->setFocus(Qt::TabFocusReason);
        QVERIFY(!ScreenTest::capture(panel.get(), QStringLiteral("finish-focus-row-") + suffix(dark)).isEmpty());
        list->setFocus(Qt::TabFocusReason);
        QVERIFY(!ScreenTest::capture(panel.get(), QStringLiteral("finish-focus-list-") + suffix(dark)).isEmpty());

        // The drop-down open.
        auto *select = panel->findChild<FormSelect *>(QStringLiteral("gallerySelect"));
        // The select's popup is a separate window; grabWithPopup lays it and its shadow onto the
        // panel grab.
        select->menu()->setOpen(true);
        QFrame *popup = select->menu()->popup();
        QTRY_VERIFY(popup && popup->isVisible());
        QVERIFY(grabWithPopup(panel.get(), popup)
                    .save(ScreenTest::outputDir() + QStringLiteral("/finish-select-") + suffix(dark)
                          + QStringLiteral(".png")));
        select->menu()->setOpen(false);

        // The yellow theme: primary buttons take black text.
        ThemeStore::shared().select(QStringLiteral("xianyu"));
        primary->setFocus(Qt::TabFocusReason);
        QVERIFY(!ScreenTest::capture(panel.get(), QStringLiteral("finish-yellow-") + suffix(dark)).isEmpty());
    }
};

// The moc include below supplies the meta-object code for TestFinish, which is declared in this
// source file.
VELMORA_TEST(TestFinish)
#include "tst_finish.moc"
