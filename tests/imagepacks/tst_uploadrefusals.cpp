#include "ImagePacksFixture.h"
#include "TestImages.h"
#include "TestRegistry.h"
#include "TestUtil.h"

#include "Features/ImagePacks/ImagePackUploads.h"
#include "Features/ImagePacks/ImagePacksViewModel.h"
#include "UI/Form/FormButton.h"
#include "UI/ImagePacks/ImagePacksScreen.h"
#include "UI/ImagePacks/PackActionBar.h"
#include "UI/ImagePacks/PackImagesPane.h"

#include <QFile>
#include <QJsonArray>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <sys/stat.h>

using namespace Qt::StringLiterals;


// Files the operator picks or drops that are not pictures to send: a FIFO
// named like one (it would block whoever reads it), a huge file (it would
// fill the memory). Both are refused before anything is read, named in the
// summary with their reasons; the good files of the same upload go, and the
// page can upload again.
class TestUploadRefusals : public QObject
{
    Q_OBJECT

    std::unique_ptr<ImagePacksFixture> f;

private Q_SLOTS:
    void initTestCase() { qRegisterMetaType<ResultAlert>(); }

    void init()
    {
        f = std::make_unique<ImagePacksFixture>();
        QVERIFY(f->start());
        f->routePacks(QJsonArray{ImagePacksFixture::pack(1, u"主图"_s, 0)});
        f->routeItems(1, {});
    }
    void cleanup() { f.reset(); }

    void fifoHugeAndGoodTogether()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString fifo = dir.filePath(u"x.jpg"_s);
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        const QString huge = dir.filePath(u"big.jpg"_s);
        {
            QFile file(huge);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY(file.resize(qint64(2) * 1024 * 1024 * 1024)); // sparse: no block written
        }
        const QString good = dir.filePath(u"good.png"_s);
        {
            QFile file(good);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(TestImages::png(QSize(40, 30)));
        }
        QList<QStringList> sent;
        f->server.route("POST", "/api/v1/image-packs/1/items", [&sent](const FakeServer::Request &r) {
            sent.append(ImagePacksFixture::uploadNames(r));
            return FakeServer::Response::json(QJsonObject{
                {"success", true}, {"data", QJsonObject{{"success", int(sent.last().size())}}}});
        });

        ImagePacksScreen page;
        page.resize(1100, 720);
        page.show();
        ImagePacksViewModel *vm = page.viewModel();
        QTRY_VERIFY(vm->pack().has_value());
        vm->upload({fifo, huge, good}, 1);

        QTRY_VERIFY_WITH_TIMEOUT(page.lastAlert().has_value(), 20000);
        QCOMPARE(sent, QList<QStringList>{QStringList{u"good.png"_s}});
        QCOMPARE(page.lastAlert()->title, u"上传完成（部分失败）"_s);
        QCOMPARE(page.lastAlert()->message,
                 u"成功 1 张，失败 2 张\nx.jpg：不是普通文件\nbig.jpg：文件超过 25 MB"_s);
        QVERIFY(page.alertBox());
        QCOMPARE(page.alertBox()->textFormat(), Qt::PlainText);
        QTRY_VERIFY(page.imagesPane()->actionBar()->uploadButton()->isEnabled());
        QVERIFY(!vm->progress().has_value());
    }

    // The summary lists ten refused files and counts the rest.
    void summaryOfManyRefusals()
    {
        QList<ImagePackUploads::Refusal> refused;
        for (int i = 1; i <= 12; ++i)
            refused.append({u"%1.jpg"_s.arg(i), u"不是普通文件"_s});
        const QString text = ImagePackUploads::summary(0, 0, 12, QString(), refused);
        const QStringList lines = text.split(u'\n');
        QCOMPARE(lines.size(), 12);
        QCOMPARE(lines.first(), u"成功 0 张，失败 12 张"_s);
        QCOMPARE(lines.at(10), u"10.jpg：不是普通文件"_s);
        QCOMPARE(lines.last(), u"另有 2 个文件未上传"_s);
    }

    // A file at the bound is read; one byte more is refused unread.
    void boundIsInclusive()
    {
        QTemporaryDir dir;
        const QString at = dir.filePath(u"at.jpg"_s);
        const QString over = dir.filePath(u"over.jpg"_s);
        for (const auto &[path, size] : {std::pair{at, ImagePackUploads::kMaxImageBytes},
                                         std::pair{over, ImagePackUploads::kMaxImageBytes + 1}}) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY(file.resize(size));
        }
        const ImagePackUploads::Batch batch = ImagePackUploads::readBatch({at, over});
        QCOMPARE(batch.files.size(), 1);
        QCOMPARE(batch.files.first().data.size(), ImagePackUploads::kMaxImageBytes);
        QCOMPARE(batch.refused.size(), 1);
        QCOMPARE(batch.refused.first().name, u"over.jpg"_s);
        QCOMPARE(batch.refused.first().reason, u"文件超过 25 MB"_s);
    }
};

VELMORA_TEST(TestUploadRefusals)
#include "tst_uploadrefusals.moc"
