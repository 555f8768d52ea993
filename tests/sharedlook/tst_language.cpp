/*
 * Checks that Qt's built-in texts come out in Chinese once QtLanguage::install has run, that the
 * default locale is Chinese, and that FileFolder chooses where file dialogs open. FileFolder keeps
 * the last used folder under kSettingsKey in QSettings, and fileDialogFolder clears that key at
 * its start and end so it neither depends on nor leaves a remembered folder. fileDialogInChinese
 * builds Qt's own widget dialog so its buttons and labels can be searched, then screenshots it in
 * light and dark.
 */
#include "TestRegistry.h"

#include "ScreenTest.h"
#include "Platform/Appearance.h"
#include "Platform/QtLanguage.h"
#include "UI/Look/FileFolder.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLocale>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Qt's own texts are Chinese (the file dialog, standard buttons), the
// default locale is zh_CN, and file dialogs start in a sensible folder.
class TestLanguage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void qtSpeaksChinese()
    {
        QVERIFY(QtLanguage::install()); // installed at start already; idempotent
        QCOMPARE(QLocale().language(), QLocale::Chinese);
        // QPlatformTheme and QFileDialog are contexts that Qt's own widgets translate from, so
        // these lookups prove Qt's translations are loaded, not just the application's.
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), u"取消"_s);
        QCOMPARE(QCoreApplication::translate("QFileDialog", "Look in:"), u"查找范围："_s);
    }

    void fileDialogFolder()
    {
        // With no remembered folder, start() must fall back to the writable pictures location.
        // mkpath makes that folder exist on a fresh machine.
        QSettings().remove(FileFolder::kSettingsKey);
        const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
        QDir().mkpath(pictures);
        QCOMPARE(FileFolder::start(), pictures);
        // The folder a file was taken from comes next time.
        QTemporaryDir other;
        const QString file = QDir(other.path()).filePath(u"a.png"_s);
        // remember takes a file path and keeps its folder, so other/a.png leads to other, compared
        // as an absolute path. The file itself never has to exist.
        FileFolder::remember(file);
        QCOMPARE(FileFolder::start(), QFileInfo(other.path()).absoluteFilePath());
        // A remembered folder that went away falls back to the pictures.
        const QString gone = other.path();
        // Deletes the temporary folder while the setting still names it, so start() has to notice
        // that it is gone.
        other.remove();
        QVERIFY(!QFileInfo(gone).exists());
        QCOMPARE(FileFolder::start(), pictures);
        QSettings().remove(FileFolder::kSettingsKey);
        FileFolder::remember(QString()); // nothing chosen: nothing kept
        QVERIFY(!QSettings().contains(FileFolder::kSettingsKey));
    }

    void fileDialogInChinese_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    void fileDialogInChinese()
    {
        QFETCH(bool, dark);
        QFileDialog dialog(nullptr, u"选择图片"_s);
        // The non-native dialog is made of Qt widgets, so findChildren can read its button and
        // label texts. A native dialog has no such children.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setFileMode(QFileDialog::ExistingFiles);
        dialog.setNameFilter(u"图片 (*.png *.jpg)"_s);
        dialog.setDirectory(FileFolder::start());
        dialog.setPalette(dark ? Appearance::darkPalette() : Appearance::lightPalette());
        ScreenTest::settle(&dialog);
        QStringList texts;
        for (QAbstractButton *b : dialog.findChildren<QAbstractButton *>())
            texts << b->text();
        for (QLabel *l : dialog.findChildren<QLabel *>())
            texts << l->text();
        QVERIFY2(texts.contains(u"取消"_s), qPrintable(texts.join(u" | "_s)));
        // "Cancel" and "&Open" are Qt's untranslated English texts, and finding either one means
        // translation did not reach the dialog. On failure, every text found is printed.
        QVERIFY2(!texts.contains(u"Cancel"_s) && !texts.contains(u"&Open"_s), qPrintable(texts.join(u" | "_s)));
        QVERIFY(!ScreenTest::capture(&dialog, dark ? u"file-dialog-dark"_s : u"file-dialog-light"_s).isEmpty());
    }
};

VELMORA_TEST(TestLanguage)

#include "tst_language.moc"
