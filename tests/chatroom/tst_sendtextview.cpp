/*
 * Drives SendTextView through Qt Test slots, and each test builds a fresh view and checks it
 * through its signals and its plain text. The emoji test sets a palette and host text and saves a
 * screenshot. It then looks for the emoji family in the layout's format ranges and for a strongly
 * coloured pixel in a grab of the view. The key tests type into a shown, exposed view before
 * spying on sendRequested and textEdited, and the input-method test sends QInputMethodEvents to
 * watch composingChanged, host writes and Return between preedit and commit. The paste test fills
 * the application clipboard with URLs, image data and text, calls paste(), and reads either
 * imagesPasted or the text that results.
 */
#include "UI/Chat/SendTextView.h"

#include "Core/ToastCenter.h"
#include "Features/Chat/MessageBubble.h"
#include "Platform/Appearance.h"
#include "ScreenTest.h"
#include "TestImages.h"
#include "TestRegistry.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QFile>
#include <QImage>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <cstdlib>
#include <sys/stat.h>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

// Writes bytes to name inside dir and returns the full path, or an empty string when the file
// cannot be opened for writing; callers turn that empty result into a test failure with QVERIFY.
QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(bytes);
    return path;
}

} // namespace

// The composer's text field: which keys send, input-method composition, and
// what a paste hands over as pictures.
class TestSendTextView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Emoji typed or picked show in the colour font, like in the bubbles.
    void emojiInColour_data()
    {
        // Each row runs emojiInColour once, choosing the dark or light palette and a matching
        // screenshot name.
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    void emojiInColour()
    {
        QFETCH(bool, dark);
        SendTextView view;
        view.setPalette(dark ? Appearance::darkPalette() : Appearance::lightPalette());
        // Both emoji lie outside the Basic Multilingual Plane, so each is a surrogate pair inside
        // the QString.
        view.setHostText(u"好的\U0001F44D 马上发货\U0001F600"_s);
        QCOMPARE(view.toPlainText(), u"好的\U0001F44D 马上发货\U0001F600"_s); // the text itself is untouched
        const QString name = dark ? u"composer-emoji-dark"_s : u"composer-emoji-light"_s;
        // The screenshot name carries the palette, so each row gets its own capture of the same
        // 360x78 size.
        QVERIFY(!ScreenTest::capture(&view, name, QSize(360, 78)).isEmpty());
        // The emoji font must show up in the first block's layout format ranges; checking the text
        // alone would pass even if no font was applied.
        const QTextLayout *layout = view.document()->firstBlock().layout();
        QVERIFY(layout);
        bool emojiFont = false;
        for (const QTextLayout::FormatRange &range : layout->formats())
            emojiFont = emojiFont || range.format.fontFamilies().toStringList().contains(MessageBubble::kEmojiFamily);
        QVERIFY(emojiFont);
        // Something on the field is neither gray nor the text colour: colour.
        const QImage image = view.grab().toImage();
        bool coloured = false;
        for (int y = 0; y < image.height() && !coloured; ++y) {
            for (int x = 0; x < image.width() && !coloured; ++x) {
                const QColor c = image.pixelColor(x, y);
                // A pixel counts as coloured when red differs from blue or from green by more than
                // 80. Gray and plain text pixels have near-equal channels and fail the test: (200,
                // 180, 40) passes with |200 - 40| = 160, while (120, 118, 121) does not.
                coloured = std::abs(c.red() - c.blue()) > 80 || std::abs(c.red() - c.green()) > 80;
            }
        }
        QVERIFY(coloured);
    }

    void returnKeys_data()
    {
        // Return and keypad Enter send with no modifier, with Ctrl or with Meta; every row that
        // holds Shift or Alt inserts a line break instead.
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<bool>("sends");
        QTest::newRow("Return") << int(Qt::Key_Return) << Qt::KeyboardModifiers() << true;
        QTest::newRow("Enter (keypad)") << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier) << true;
        QTest::newRow("Shift+Return") << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::ShiftModifier) << false;
        QTest::newRow("Alt+Return") << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::AltModifier) << false;
        QTest::newRow("Shift+Alt+Return") << int(Qt::Key_Return)
                                          << Qt::KeyboardModifiers(Qt::ShiftModifier | Qt::AltModifier) << false;
        QTest::newRow("Ctrl+Return") << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::ControlModifier) << true;
        QTest::newRow("Meta+Return") << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::MetaModifier) << true;
    }

    void returnKeys()
    {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(bool, sends);
        SendTextView view;
        // The view is shown and exposed before any key is clicked, so the events reach a live
        // widget.
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QTest::keyClicks(&view, u"ab"_s);
        // The spies are attached only after "ab" is typed, so they record just the key under test
        // and the typing that follows.
        QSignalSpy send(&view, &SendTextView::sendRequested);
        QSignalSpy edited(&view, &SendTextView::textEdited);
        QTest::keyClick(&view, Qt::Key(key), modifiers);
        QCOMPARE(send.size(), sends ? 1 : 0);
        // A break is a real line feed, never Qt's line separator.
        QCOMPARE(view.toPlainText(), sends ? u"ab"_s : u"ab\n"_s);
        // textEdited carries the whole new text as its first argument, and the last emission must
        // be the one made by the line break.
        if (!sends)
            QCOMPARE(edited.last().first().toString(), u"ab\n"_s);
        // Typing never sends.
        QTest::keyClicks(&view, u"cd"_s);
        QCOMPARE(send.size(), sends ? 1 : 0);
    }

    void preeditBlocksTheHostWrite()
    {
        SendTextView view;
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.setFocus();
        QSignalSpy composing(&view, &SendTextView::composingChanged);
        view.setHostText(u"你"_s);
        QCOMPARE(view.toPlainText(), u"你"_s);

        // A preedit string with no attributes starts composition without committing any text.
        QInputMethodEvent preedit(u"hao"_s, {});
        QCoreApplication::sendEvent(&view, &preedit);
        QVERIFY(view.isComposing());
        // The spy was attached before the first setHostText, so a count of exactly 1 shows that
        // only the preedit changed the composing state.
        QCOMPARE(composing.size(), 1);
        QCOMPARE(composing.last().first().toBool(), true);
        // The host writes while the input method composes: nothing reaches the view.
        view.setHostText(u"别的"_s);
        // Only a prefix is checked, because the preedit text may also appear in toPlainText; the
        // host text must not replace 你.
        QVERIFY(view.toPlainText().startsWith(u"你"_s));
        // While composing, Return belongs to the input method.
        QSignalSpy send(&view, &SendTextView::sendRequested);
        QTest::keyClick(&view, Qt::Key_Return);
        QCOMPARE(send.size(), 0);

        // An event that carries only a commit string ends composition and appends 好 after 你,
        // giving 你好.
        QInputMethodEvent commit;
        commit.setCommitString(u"好"_s);
        QCoreApplication::sendEvent(&view, &commit);
        QVERIFY(!view.isComposing());
        QCOMPARE(composing.last().first().toBool(), false);
        QCOMPARE(view.toPlainText(), u"你好"_s);
        // After the commit the host's writes go through again.
        view.setHostText(u"别的"_s);
        QCOMPARE(view.toPlainText(), u"别的"_s);
    }

    void paste_data()
    {
        QTest::addColumn<QStringList>("files");  // written to a folder; "gone:" files are deleted again
        QTest::addColumn<bool>("withImage");     // the clipboard also holds a picture
        QTest::addColumn<QString>("text");       // plain text on the clipboard (empty: none)
        QTest::addColumn<QString>("expect");     // "files:a.PNG", "picture", "text"
        // Only a.PNG is delivered: the .txt file is left out, and the upper-case extension still
        // counts as a picture.
        QTest::newRow("a.PNG and b.txt: one picture file") << QStringList{u"a.PNG"_s, u"b.txt"_s} << false
                                                          << QString() << u"files:a.PNG"_s;
        // When picture data is present, a .tif URL yields the clipboard image rather than the
        // file's bytes; without it (next row) the paste falls back to ordinary text.
        QTest::newRow("photo.tif: the picture data instead") << QStringList{u"photo.tif"_s} << true << QString()
                                                             << u"picture"_s;
        QTest::newRow("photo.tif without picture data: a text paste") << QStringList{u"photo.tif"_s} << false
                                                                      << QString() << u"text"_s;
        // Text on the clipboard wins over picture data that sits beside it.
        QTest::newRow("a picture with text: the text") << QStringList{} << true << u"来自网页的文字"_s << u"text"_s;
        QTest::newRow("a screenshot: the picture") << QStringList{} << true << QString() << u"picture"_s;
        // A file that no longer exists, or a FIFO, cannot supply bytes, so the clipboard image
        // goes instead.
        QTest::newRow("a deleted file: the picture data") << QStringList{u"gone:shot.png"_s} << true << QString()
                                                          << u"picture"_s;
        QTest::newRow("a FIFO named like a picture: the picture data") << QStringList{u"fifo:shot.png"_s} << true
                                                                       << QString() << u"picture"_s;
        QTest::newRow("plain text") << QStringList{} << false << u"你好"_s << u"text"_s;
    }

    void paste()
    {
        QFETCH(QStringList, files);
        QFETCH(bool, withImage);
        QFETCH(QString, text);
        QFETCH(QString, expect);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QHash<QString, QByteArray> bytes;
        QList<QUrl> urls;
        // Row names may carry a "gone:" or "fifo:" prefix, which is stripped before the file is
        // made.
        for (QString name : files) {
            const bool gone = name.startsWith(u"gone:"_s);
            name.remove(u"gone:"_s);
            if (name.startsWith(u"fifo:"_s)) {
                // Refused unread (never waited on); the picture goes instead.
                name.remove(u"fifo:"_s);
                const QString fifo = dir.filePath(name);
                // mkfifo creates a named pipe with mode 0600. No bytes are recorded for it, so the
                // picture branch can only be satisfied by the clipboard image.
                QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
                urls.append(QUrl::fromLocalFile(fifo));
                continue;
            }
            // A .txt name gets the five bytes "hello", and any other name gets a 20x10 PNG whose
            // second argument is the number of files already recorded, 0 for the first.
            const QByteArray data = name.endsWith(u".txt"_s) ? QByteArray("hello")
                                                             : TestImages::png(QSize(20, 10), int(bytes.size()));
            const QString path = writeFile(dir, name, data);
            QVERIFY(!path.isEmpty());
            // A gone file is written and then deleted, but its URL still goes on the clipboard and
            // its bytes still go into the map.
            if (gone)
                QVERIFY(QFile::remove(path));
            bytes.insert(name, data);
            urls.append(QUrl::fromLocalFile(path));
        }
        auto *mime = new QMimeData; // the clipboard takes it
        if (!urls.isEmpty())
            mime->setUrls(urls);
        if (withImage)
            mime->setImageData(TestImages::pattern(QSize(30, 20), 3));
        if (!text.isEmpty())
            mime->setText(text);
        const QString pastedText = mime->text(); // what an ordinary paste inserts
        QGuiApplication::clipboard()->setMimeData(mime);

        SendTextView view;
        QSignalSpy pasted(&view, &SendTextView::imagesPasted);
        view.paste();
        if (expect.startsWith(u"files:"_s)) {
            QTRY_COMPARE(pasted.size(), 1); // read off the GUI thread
            const auto images = pasted.first().first().value<QList<QByteArray>>();
            QCOMPARE(images.size(), 1);
            // mid(6) strips the six characters of "files:" to look up the bytes written for that
            // file name.
            QCOMPARE(images.first(), bytes.value(expect.mid(6)));
            QVERIFY(view.toPlainText().isEmpty());
        } else if (expect == u"picture"_s) {
            QTRY_COMPARE(pasted.size(), 1); // encoded off the GUI thread
            const auto images = pasted.first().first().value<QList<QByteArray>>();
            QCOMPARE(images.size(), 1);
            QImage decoded;
            QVERIFY(decoded.loadFromData(images.first()));
            QCOMPARE(decoded.size(), QSize(30, 20));
            QVERIFY(view.toPlainText().isEmpty());
            // The FIFO row must also leave a toast that names the refused file.
            if (files.contains(u"fifo:shot.png"_s))
                QCOMPARE(ToastCenter::shared().message().value_or(QString()), u"无法读取：shot.png（不是普通文件）"_s);
        } else {
            // When no images are sent, pasted stays at 0 and the view holds the plain text the
            // clipboard reports; a row with text must give exactly that text.
            QCOMPARE(pasted.size(), 0);
            QCOMPARE(view.toPlainText(), pastedText);
            if (!text.isEmpty())
                QCOMPARE(view.toPlainText(), text);
        }
    }
};

VELMORA_TEST(TestSendTextView)
#include "tst_sendtextview.moc"
