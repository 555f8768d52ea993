/*
 * Checks the pure rules of quick-image handling. These cover which picture files are sent
 * unchanged and with what MIME type, the title taken from a file name, and which dropped paths
 * count as pictures. They also cover the file name suggested when saving from an address, what
 * prepare builds from a file on disk, the drag payload, the reorder rule and title search. Most
 * cases are data rows checked by a single QCOMPARE each. preparedFiles and passThroughLimitOnDisk
 * first write real files into a QTemporaryDir.
 */
#include "TestImages.h"
#include "TestRegistry.h"

#include "Features/QuickReply/QuickImageImport.h"
#include "Features/QuickReply/QuickImageList.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// A PNG of exactly `size` bytes: a small picture followed by padding, which
// decoders ignore after the end chunk.
QByteArray paddedPng(qint64 size)
{
    QByteArray bytes = TestImages::png(QSize(40, 30), 3);
    // Pads with zero bytes up to exactly size, so asking for kPassThroughLimit gives a file of
    // that many bytes that still decodes as the 40×30 picture.
    bytes.append(QByteArray(size - bytes.size(), '\0'));
    return bytes;
}

bool write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // True only if the file opens and every byte is written, so a partial file fails the QVERIFY
    // before prepare ever reads it.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Joins ids with commas, e.g. {2, 1, 3} becomes "2,1,3", so a whole order compares as one string.
QString idText(const QList<qint64> &list)
{
    QStringList out;
    for (qint64 id : list)
        out.append(QString::number(id));
    return out.join(u',');
}

} // namespace

// The rules by which picture files become quick images, the name offered
// when one is saved, the drag payload and the reorder rule.
class TestQuickImageRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The size limit is inclusive: 26'214'400 bytes still passes and one byte more gives an empty
    // type. Extensions match in any letter case and jpg and jpeg both map to image/jpeg. HEIC,
    // BMP, TIFF and a name without a dot all get an empty type, meaning the file is not sent as it
    // is.
    void passThroughType_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QString>("type");
        QTest::newRow("upper-case PNG") << u"SHOT.PNG"_s << qint64(1000) << u"image/png"_s;
        QTest::newRow("jpg") << u"a.jpg"_s << qint64(1000) << u"image/jpeg"_s;
        QTest::newRow("jpeg") << u"a.JPEG"_s << qint64(1000) << u"image/jpeg"_s;
        QTest::newRow("gif") << u"a.gif"_s << qint64(1000) << u"image/gif"_s;
        QTest::newRow("webp") << u"a.webp"_s << qint64(1000) << u"image/webp"_s;
        QTest::newRow("at the limit") << u"big.png"_s << qint64(26'214'400) << u"image/png"_s;
        QTest::newRow("one byte over") << u"big.png"_s << qint64(26'214'401) << QString();
        QTest::newRow("heic") << u"a.heic"_s << qint64(1000) << QString();
        QTest::newRow("bmp") << u"a.bmp"_s << qint64(1000) << QString();
        QTest::newRow("tiff") << u"a.tiff"_s << qint64(1000) << QString();
        QTest::newRow("no extension") << u"png"_s << qint64(1000) << QString();
    }
    void passThroughType()
    {
        QFETCH(QString, name);
        QFETCH(qint64, size);
        QFETCH(QString, type);
        QCOMPARE(QuickImageImport::passThroughType(name, size), type);
    }

    // Only the last extension is stripped, in any letter case, and nothing is trimmed, so spaces
    // around the stem stay in the title.
    void titles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("title");
        QTest::newRow("two dots") << u"a.b.png"_s << u"a.b"_s;
        QTest::newRow("upper case") << u"收款码.PNG"_s << u"收款码"_s;
        QTest::newRow("no extension") << u"notes"_s << u"notes"_s;
        QTest::newRow("not trimmed") << u" 发货 .jpg"_s << u" 发货 "_s;
    }
    void titles()
    {
        QFETCH(QString, name);
        QFETCH(QString, title);
        QCOMPARE(QuickImageImport::title(name), title);
    }

    // Drops accept a wider set than pass-through, including HEIC, HEIF, TIFF and BMP, in any case.
    // The extension is read only from the final path component, so /tmp/a.png/readme is refused.
    void droppedPictures_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("taken");
        for (const QString &ext : {u"png"_s, u"JPG"_s, u"jpeg"_s, u"gif"_s, u"webp"_s, u"HEIC"_s, u"heif"_s, u"tiff"_s,
                                  u"tif"_s, u"bmp"_s})
            QTest::newRow(qPrintable(ext)) << u"/tmp/x."_s + ext << true;
        QTest::newRow("pdf") << u"/tmp/x.pdf"_s << false;
        QTest::newRow("text") << u"/tmp/x.txt"_s << false;
        QTest::newRow("folder with a dot") << u"/tmp/a.png/readme"_s << false;
    }
    void droppedPictures()
    {
        QFETCH(QString, path);
        QFETCH(bool, taken);
        QCOMPARE(QuickImageImport::isDroppedPicture(path), taken);
    }

    // The extension comes from the address path and is lowercased, so 1.PNG gives a.png. A query
    // such as ?v=2.png is ignored, so gif wins. No extension or heic falls back to .jpg. From the
    // title, slashes, backslashes, control characters and leading dots are removed while inner
    // dots stay. A title left with nothing (as "./" is) takes one fixed default name.
    void suggestedNames_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("name");
        QTest::newRow("webp kept") << u"收款码"_s << u"https://h.example/static/q/1.webp"_s << u"收款码.webp"_s;
        QTest::newRow("upper case lowered") << u"a"_s << u"https://h.example/q/1.PNG"_s << u"a.png"_s;
        QTest::newRow("no extension") << u"a"_s << u"https://h.example/q/1"_s << u"a.jpg"_s;
        QTest::newRow("heic") << u"a"_s << u"https://h.example/q/1.heic"_s << u"a.jpg"_s;
        QTest::newRow("query ignored") << u"a"_s << u"https://h.example/q/1.gif?v=2.png"_s << u"a.gif"_s;
        QTest::newRow("slashes") << u"a/b\\c"_s << u"https://h.example/1.png"_s << u"abc.png"_s;
        QTest::newRow("climbing out") << u"../../etc/passwd"_s << u"https://h.example/1.png"_s << u"etcpasswd.png"_s;
        QTest::newRow("leading dots") << u"..hidden"_s << u"https://h.example/1.png"_s << u"hidden.png"_s;
        QTest::newRow("control characters") << u"a\nb\tc\u0007"_s << u"https://h.example/1.png"_s << u"abc.png"_s;
        QTest::newRow("nothing left") << u"./"_s << u"https://h.example/1.png"_s << u"图片.png"_s;
        QTest::newRow("empty") << QString() << u"https://h.example/1.png"_s << u"图片.png"_s;
        QTest::newRow("inner dots kept") << u"v1.2 说明"_s << u"https://h.example/1.jpeg"_s << u"v1.2 说明.jpeg"_s;
    }
    void suggestedNames()
    {
        QFETCH(QString, title);
        QFETCH(QString, address);
        QFETCH(QString, name);
        QCOMPARE(QuickImageImport::suggestedFileName(title, address), name);
    }

    void preparedFiles()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // Upper-case PNG: sent unchanged under its own name.
        const QByteArray small = TestImages::png(QSize(30, 20), 1);
        QVERIFY(write(dir.filePath(u"SHOT.PNG"_s), small));
        QuickImageImport::Prepared p = QuickImageImport::prepare(dir.filePath(u"SHOT.PNG"_s));
        QVERIFY(p.ok());
        // Byte-for-byte equality shows the pass-through file was not decoded and re-encoded.
        QCOMPARE(p.data, small);
        QCOMPARE(p.fileName, u"SHOT.PNG"_s);
        QCOMPARE(p.mimeType, u"image/png"_s);
        QCOMPARE(p.title, u"SHOT"_s);

        // Another format: re-encoded as JPEG "quick.jpg", titled by its name.
        QVERIFY(write(dir.filePath(u"a.b.bmp"_s), TestImages::encode(TestImages::pattern(QSize(32, 24)), "BMP")));
        // The BMP takes the re-encode path. Decoding p.data shows the JPEG keeps 32×24, while the
        // title still comes from the source name minus its last extension.
        p = QuickImageImport::prepare(dir.filePath(u"a.b.bmp"_s));
        QVERIFY(p.ok());
        QCOMPARE(p.fileName, u"quick.jpg"_s);
        QCOMPARE(p.mimeType, u"image/jpeg"_s);
        QCOMPARE(p.title, u"a.b"_s);
        QCOMPARE(QImage::fromData(p.data, "JPG").size(), QSize(32, 24));

        // A HEIC file this machine's Qt cannot read gets its failure line.
        if (!QImageReader::supportedImageFormats().contains("heic")) {
            // The explicit length 12 is needed because the literal begins with null bytes, which
            // would otherwise end the array at zero length.
            QVERIFY(write(dir.filePath(u"IMG_1.HEIC"_s), QByteArray("\0\0\0\x18" "ftypheic", 12) + QByteArray(64, 'x')));
            p = QuickImageImport::prepare(dir.filePath(u"IMG_1.HEIC"_s));
            // The failure line starts with the bare file name, not the temporary directory path.
            QCOMPARE(p.failure, u"IMG_1.HEIC：无法读取这张图片"_s);
        }
        // A file that cannot be read.
        p = QuickImageImport::prepare(dir.filePath(u"gone.png"_s));
        // A missing file gets a different reason than a file that exists but cannot be decoded.
        QCOMPARE(p.failure, u"gone.png：文件读取失败"_s);
    }

    void passThroughLimitOnDisk()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(u"big.png"_s);
        QVERIFY(write(path, paddedPng(QuickImageImport::kPassThroughLimit)));
        QuickImageImport::Prepared p = QuickImageImport::prepare(path);
        QVERIFY(p.ok());
        QCOMPARE(p.fileName, u"big.png"_s);
        QCOMPARE(p.data.size(), QuickImageImport::kPassThroughLimit);
        p = {};

        // One byte over the limit sends the same picture down the re-encode path. Because the
        // padding is ignored, the JPEG still decodes to 40×30.
        QVERIFY(write(path, paddedPng(QuickImageImport::kPassThroughLimit + 1)));
        p = QuickImageImport::prepare(path);
        QVERIFY(p.ok());
        QCOMPARE(p.fileName, u"quick.jpg"_s);
        QCOMPARE(p.mimeType, u"image/jpeg"_s);
        QCOMPARE(QImage::fromData(p.data, "JPG").size(), QSize(40, 30));
    }

    void payloads_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("id"); // -999: refused
        QTest::newRow("plain") << u"qimg:3"_s << qint64(3);
        QTest::newRow("plus") << u"qimg:+12"_s << qint64(12);
        QTest::newRow("minus") << u"qimg:-2"_s << qint64(-2);
        QTest::newRow("bare prefix") << u"qimg:"_s << qint64(-999);
        QTest::newRow("sign only") << u"qimg:-"_s << qint64(-999);
        QTest::newRow("letters") << u"qimg:3a"_s << qint64(-999);
        QTest::newRow("space") << u"qimg: 3"_s << qint64(-999);
        QTest::newRow("decimal point") << u"qimg:3.0"_s << qint64(-999);
        QTest::newRow("phrase") << u"phrase:3"_s << qint64(-999);
        QTest::newRow("too big") << u"qimg:99999999999999999999"_s << qint64(-999);
    }
    void payloads()
    {
        QFETCH(QString, text);
        QFETCH(qint64, id);
        const std::optional<qint64> read = QuickImageList::idFromPayload(text);
        // Rows with -999 must be refused, while -2 shows that negative ids are read.
        if (id == -999)
            QVERIFY(!read);
        else
            QCOMPARE(read, std::optional<qint64>(id));
        // Every id that was read must round-trip through payload, which writes the prefix plus the
        // plain decimal, so +12 comes back as qimg:12.
        if (read)
            QCOMPARE(QuickImageList::payload(*read), u"qimg:"_s + QString::number(*read));
    }

    void moves_data()
    {
        QTest::addColumn<qint64>("dragged");
        QTest::addColumn<qint64>("before"); // 0: no target
        QTest::addColumn<QString>("ids");
        // movedIds removes the dragged id and inserts it before the target. Traced: for 1 onto 3,
        // removing 1 from 1,2,3 leaves 2,3, and inserting before 3 gives 2,1,3. With no target or
        // an unknown target the image goes to the front. An unknown dragged id leaves the list as
        // it was, and 1 onto 2 lands where it started.
        QTest::newRow("1 onto 3") << qint64(1) << qint64(3) << u"2,1,3"_s;
        QTest::newRow("3 to the front") << qint64(3) << qint64(1) << u"3,1,2"_s;
        QTest::newRow("no target") << qint64(2) << qint64(0) << u"2,1,3"_s;
        QTest::newRow("unknown target") << qint64(3) << qint64(9) << u"3,1,2"_s;
        QTest::newRow("unknown image") << qint64(9) << qint64(1) << u"1,2,3"_s;
        QTest::newRow("onto the next") << qint64(1) << qint64(2) << u"1,2,3"_s;
    }
    void moves()
    {
        QFETCH(qint64, dragged);
        QFETCH(qint64, before);
        QFETCH(QString, ids);
        // A before value of 0 in the data means no target and becomes nullopt.
        const std::optional<qint64> target = before ? std::optional<qint64>(before) : std::nullopt;
        QCOMPARE(idText(QuickImageList::movedIds({1, 2, 3}, dragged, target)), ids);
    }

    void searchAndVisible()
    {
        // visible trims spaces and tabs and matches case-insensitively against titles only. A
        // blank query shows both images, and " alipay " finds image 1 by its title while image 2
        // would match only by its address.
        QuickImageList list;
        list.setImages({{1, u"收款码 Alipay"_s, u"/a/pay.png"_s}, {2, u"发货说明"_s, u"/a/alipay.png"_s}});
        QCOMPARE(list.visible(u"  \t"_s).size(), 2);
        const QList<QuickImage> found = list.visible(u" alipay "_s);
        QCOMPARE(found.size(), 1); // the address is not searched
        QCOMPARE(found.first().id, 1);
        QCOMPARE(list.visible(u"\n"_s).size(), 0); // a line break is not trimmed
    }
};

VELMORA_TEST(TestQuickImageRules)
#include "tst_quickimagerules.moc"
