#include "TestRegistry.h"

#include "FormGallery.h"
#include "ShotShim.h"

#include "mac/Form/MFFormPage.h"
#include "mac/Form/MFMenu.h"
#include "mac/Form/MFSelect.h"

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
        std::unique_ptr<MFFormPage> page(FormGallery::dialogPage());
        page->resize(780, 900);
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
        QVERIFY(page->isDialog());
        QVERIFY(page->footer()->isVisible());
        QVERIFY(!ShotShim::save(page->grab(), QStringLiteral("formkit-dialog")).isEmpty());
    }

    void openSelect()
    {
        MFSelect *select = nullptr;
        std::unique_ptr<QWidget> panel(FormGallery::selectionPanel(&select));
        panel->resize(760, 820);
        panel->show();
        QVERIFY(QTest::qWaitForWindowExposed(panel.get()));
        select->menu()->setOpen(true);
        QFrame *popup = select->menu()->popup();
        QVERIFY(popup);
        QTRY_VERIFY(popup->isVisible());
        QCOMPARE(select->menu()->items().size(), 3);
        // Compose the popover over the panel where it opened.
        QPixmap shot = panel->grab();
        QPainter p(&shot);
        p.drawPixmap(panel->mapFromGlobal(popup->geometry().topLeft()), popup->grab());
        p.end();
        QVERIFY(!ShotShim::save(shot, QStringLiteral("formkit-select-open")).isEmpty());
        select->menu()->setOpen(false);
    }

    void checksAndSwitches()
    {
        std::unique_ptr<QWidget> panel(FormGallery::checksPanel());
        panel->resize(640, 720);
        panel->show();
        QVERIFY(QTest::qWaitForWindowExposed(panel.get()));
        QVERIFY(!ShotShim::save(panel->grab(), QStringLiteral("formkit-checks")).isEmpty());
    }

    void headerModes()
    {
        std::unique_ptr<QWidget> modes(FormGallery::headerModes());
        modes->resize(1200, 300);
        modes->show();
        QVERIFY(QTest::qWaitForWindowExposed(modes.get()));
        QVERIFY(!ShotShim::save(modes->grab(), QStringLiteral("formkit-header-modes")).isEmpty());
    }

    void wholeGallery()
    {
        FormGallery gallery;
        gallery.resize(1560, 900);
        gallery.show();
        QVERIFY(QTest::qWaitForWindowExposed(&gallery));
        QVERIFY(!ShotShim::save(gallery.grab(), QStringLiteral("formkit-gallery")).isEmpty());
    }
};

VELMORA_TEST(TestFormGallery)
#include "tst_gallery.moc"
