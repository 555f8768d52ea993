#include "TestRegistry.h"

#include "Platform/PickedFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <sys/types.h>

using namespace Qt::StringLiterals;

// Reading one picked file: what is read, what is refused and why, and that
// the bound is a limit, never an amount of memory taken.
class TestPickedFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void read_data()
    {
        QTest::addColumn<QString>("kind");    // what is made at the path
        QTest::addColumn<qint64>("bound");
        QTest::addColumn<QString>("refusal"); // empty: the bytes are read
        constexpr qint64 kKiB = 1024;
        QTest::newRow("a file at its bound") << u"file:1024"_s << kKiB << QString();
        QTest::newRow("one byte over the bound") << u"file:1025"_s << kKiB << PickedFile::tooLarge(kKiB);
        // The bound is never allocated: a small file under a bound of 1 TiB.
        QTest::newRow("a small file, a huge bound") << u"file:3"_s << (qint64(1) << 40) << QString();
        QTest::newRow("an empty file") << u"file:0"_s << kKiB << QString();
        QTest::newRow("a FIFO") << u"fifo"_s << kKiB << u"不是普通文件"_s;
        QTest::newRow("a link to a FIFO") << u"link:fifo"_s << kKiB << u"不是普通文件"_s;
        QTest::newRow("a folder") << u"folder"_s << kKiB << u"不是普通文件"_s;
        QTest::newRow("a device") << u"/dev/zero"_s << kKiB << u"不是普通文件"_s;
        QTest::newRow("a missing file") << u"missing"_s << kKiB << u"无法读取：文件不存在"_s;
        // A file that holds more than its size says (it grew after the look).
        QTest::newRow("a file larger than its size") << u"/proc/self/status"_s << kKiB * kKiB
                                                     << u"文件在读取时被改动"_s;
    }

    void read()
    {
        QFETCH(QString, kind);
        QFETCH(qint64, bound);
        QFETCH(QString, refusal);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QString path = dir.filePath(u"picked.jpg"_s);
        QByteArray written;
        if (kind.startsWith(u"file:"_s)) {
            written = QByteArray(kind.mid(5).toInt(), 'p');
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(written), written.size());
        } else if (kind == u"fifo"_s) {
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (kind == u"link:fifo"_s) {
            const QString fifo = dir.filePath(u"pipe"_s);
            QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
            QVERIFY(QFile::link(fifo, path));
        } else if (kind == u"folder"_s) {
            QVERIFY(QDir().mkpath(path));
        } else if (kind.startsWith(u'/')) {
            path = kind;
        }
        const PickedFile::Read read = PickedFile::read(path, bound);
        QCOMPARE(read.refusal, refusal);
        QCOMPARE(read.bytes.has_value(), refusal.isEmpty());
        if (read.bytes)
            QCOMPARE(*read.bytes, written);
    }

    void tooLargeRoundsUp()
    {
        QCOMPARE(PickedFile::tooLarge(25 * 1024 * 1024), u"文件超过 25 MB"_s);
        QCOMPARE(PickedFile::tooLarge(25 * 1024 * 1024 + 1), u"文件超过 26 MB"_s);
    }
};

VELMORA_TEST(TestPickedFile)
#include "tst_pickedfile.moc"
