/*
 * Renders the form gallery's sample pages and panels and saves each as a screenshot for looking at
 * the kit. Each slot builds one widget from FormGallery and passes it to ScreenTest::capture with
 * a fixed size, and fails if no file path comes back. The dialog page and the open select menu get
 * a few state checks as well.
 */
#include "TestRegistry.h"

#include "FormGallery.h"
#include "ScreenTest.h"

#include "UI/Form/FormPage.h"
#include "UI/Form/FormMenu.h"
#include "UI/Form/FormSelect.h"

#include <QFrame>
#include <QPainter>
#include <QTest>

// Screenshots of the gallery for looking at the kit.
class TestFormGallery : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void dialogPage()
    {
        std::unique_ptr<FormPage> page(FormGallery::dialogPage());
        // The dialog page must report dialog mode and show its footer after capture.
        QVERIFY(!ScreenTest::capture(page.get(), QStringLiteral("formkit-dialog"), QSize(780, 900)).isEmpty());
        QVERIFY(page->isDialog());
        QVERIFY(page->footer()->isVisible());
    }

    void openSelect()
    {
        FormSelect *select = nullptr;
        // selectionPanel also hands back its select through the out-parameter so the test can open
        // the menu.
        std::unique_ptr<QWidget> panel(FormGallery::selectionPanel(&select));
        panel->resize(760, 760);
        ScreenTest::settle(panel.get());
        select->menu()->setOpen(true);
        // The popup is a window of its own and does not appear in panel->grab(). Its grab is
        // therefore drawn onto the panel shot at its global position mapped into panel
        // coordinates.
        QFrame *popup = select->menu()->popup();
        QVERIFY(popup);
        QTRY_VERIFY(popup->isVisible());
        // The sample menu holds three items.
        QCOMPARE(select->menu()->items().size(), 3);
        // Compose the popover over the panel where it opened.
        QPixmap shot = panel->grab();
        QPainter p(&shot);
        p.drawPixmap(panel->mapFromGlobal(popup->geometry().topLeft()), popup->grab());
        p.end();
        QVERIFY(shot.save(ScreenTest::outputDir() + QStringLiteral("/formkit-select-open.png")));
        select->menu()->setOpen(false);
    }

    void checksAndSwitches()
    {
        std::unique_ptr<QWidget> panel(FormGallery::checksPanel());
        QVERIFY(!ScreenTest::capture(panel.get(), QStringLiteral("formkit-checks"), QSize(640, 860)).isEmpty());
    }

    void headerModes()
    {
        std::unique_ptr<QWidget> modes(FormGallery::headerModes());
        QVERIFY(!ScreenTest::capture(modes.get(), QStringLiteral("formkit-header-modes"), QSize(1200, 300)).isEmpty());
    }

    void wholeGallery()
    {
        FormGallery gallery;
        QVERIFY(!ScreenTest::capture(&gallery, QStringLiteral("formkit-gallery"), QSize(1560, 900)).isEmpty());
    }
};

VELMORA_TEST(TestFormGallery)
#include "tst_gallery.moc"
