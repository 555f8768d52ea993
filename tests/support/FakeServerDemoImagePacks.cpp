// The demo's image library: three folders ("封面图" with a 2×2 cover,
// "详情图" whose cover is one chosen picture, and the empty "教育优惠"), about
// thirty pictures among them (one made by a generation prompt, one used
// twice, one without a name), and every write the page makes: create,
// rename, cover, delete (moving the pictures first or not), upload (a repeat
// of a stored picture is skipped as a duplicate, a file that is no picture
// is refused), move, rename and delete pictures.
#include "FakeServerDemo.h"
#include "FakeServerDemoState.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMutex>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

using Request = FakeServer::Request;
using Response = FakeServer::Response;

// Unlike the generation root, this has no trailing slash; the routes below add "/" or "/items/".
const QString kPackDemoRoot = QStringLiteral("/api/v1/image-packs");
// The prefix of the file route; Picture::file names are appended to it to form image URLs.
const QString kPackDemoFiles = QStringLiteral("/static/packs/");

// Shared by all library routes and by the generation sink through one shared_ptr.
struct PackDemo
{
    struct Folder
    {
        qint64 id = 0;
        QString name;
        QString description;
        // Sent as material_count. Only the seed sets it; no route here changes it.
        int materials = 0;
        qint64 coverItem = 0; // 0: the first pictures make the cover
    };
    struct Picture
    {
        qint64 id = 0;
        qint64 packId = 0;
        QString name;
        QString file;         // under /static/packs/
        QByteArray hash;      // of the bytes, to spot a repeated upload
        qint64 size = 0;
        int width = 0;
        int height = 0;
        int used = 0;
        // 0 means the picture was not generated; packDemoPictureJson then leaves out prompt_id.
        qint64 promptId = 0;
    };
    QList<Folder> folders;
    QList<Picture> pictures; // in upload order
    // Maps a file name to its bytes, which the static file route serves.
    QHash<QString, QByteArray> files;
    // Seeding uses nextPicture too, so the 30 seeded pictures get ids 200 to 229, and new folders
    // start after the seeded 1 to 3.
    qint64 nextFolder = 4;
    qint64 nextPicture = 200;
};

// A soft two-colour picture with a round highlight; drawn pixel by pixel
// (the stand-alone server has no GUI application).
QByteArray drawPackDemoPicture(int seed, int size)
{
    static const QList<std::pair<QColor, QColor>> tones = {
        {QColor(0xFF, 0xB3, 0x47), QColor(0xE8, 0x5D, 0x75)}, {QColor(0x5B, 0x8D, 0xEF), QColor(0x7B, 0xD8, 0xC8)},
        {QColor(0x9B, 0x7B, 0xE8), QColor(0xF2, 0x9E, 0xC4)}, {QColor(0x43, 0xB5, 0x8A), QColor(0xE8, 0xE2, 0x6F)},
        {QColor(0x2F, 0x3E, 0x64), QColor(0x6C, 0x9B, 0xD2)}, {QColor(0xF0, 0x7F, 0x4F), QColor(0xFF, 0xD8, 0x8A)},
    };
    // The seed picks one colour pair by seed % 6; the first colour is the gradient's start, the
    // second its end.
    const auto &[a, b] = tones.at(seed % tones.size());
    QImage image(size, size, QImage::Format_RGB32);
    // The highlight centre falls between 30% and 70% of the size. For seed 1 and size 360: cx =
    // 360 × 0.58 = 208.8, cy = 360 × 0.42 = 151.2, and the radius is 360 × 0.20 = 72.
    const double cx = size * (0.3 + 0.4 * ((seed * 37) % 10) / 10.0);
    const double cy = size * (0.3 + 0.4 * ((seed * 53) % 10) / 10.0);
    const double radius = size * (0.18 + 0.02 * (seed % 5));
    for (int y = 0; y < size; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size; ++x) {
            // t grows along the diagonal, from 0 at the top-left pixel to just under 1 at the
            // bottom-right.
            const double t = (double(x) + double(y)) / (2.0 * size);
            int r = int(a.red() + (b.red() - a.red()) * t);
            int g = int(a.green() + (b.green() - a.green()) * t);
            int bl = int(a.blue() + (b.blue() - a.blue()) * t);
            const double d = std::hypot(x - cx, y - cy);
            if (d < radius) {
                // Pixels inside the circle are blended toward white: up to 45% at the centre,
                // falling to 0 at the edge.
                const double k = 0.45 * (1.0 - d / radius);
                r = int(r + (255 - r) * k);
                g = int(g + (255 - g) * k);
                bl = int(bl + (255 - bl) * k);
            }
            line[x] = qRgb(r, g, bl);
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Encoded to JPEG at quality 85 in memory; no file is written.
    image.save(&buffer, "JPG", 85);
    return bytes;
}

// The same seed and size give the same picture, and the tests install the
// demo data again for every test function: each picture is drawn once.
QByteArray packDemoPicture(int seed, int size = 360)
{
    // The lock guards the static cache, which is keyed by (seed, size) and shared by every
    // install.
    static QMutex lock;
    static QHash<std::pair<int, int>, QByteArray> drawn;
    const QMutexLocker locker(&lock);
    auto it = drawn.constFind({seed, size});
    if (it == drawn.cend())
        it = drawn.insert({seed, size}, drawPackDemoPicture(seed, size));
    return *it;
}

void packDemoAdd(PackDemo &d, qint64 packId, const QString &name, const QByteArray &bytes, const QString &ext,
                 int used = 0, qint64 prompt = 0)
{
    PackDemo::Picture p;
    // File names follow the id; for example, id 205 becomes p205.jpg. The SHA-1 lets uploads
    // detect repeats, and QImageReader reads the size without decoding the whole image.
    p.id = d.nextPicture++;
    p.packId = packId;
    p.name = name;
    p.file = QStringLiteral("p%1.%2").arg(p.id).arg(ext);
    p.hash = QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
    p.size = bytes.size();
    QBuffer buffer;
    buffer.setData(bytes);
    const QSize size = QImageReader(&buffer).size();
    p.width = size.width();
    p.height = size.height();
    p.used = used;
    p.promptId = prompt;
    d.files.insert(p.file, bytes);
    d.pictures.append(p);
}

void seedPackDemo(PackDemo &d)
{
    d.folders = {{1, QStringLiteral("封面图"), QStringLiteral("商品主图"), 2, 0},
                 {2, QStringLiteral("详情图"), QString(), 0, 0},
                 {3, QStringLiteral("教育优惠"), QString(), 0, 0}};
    static const char *coverNames[] = {"耳机-白色", "耳机-黑色", "耳机-盒装", "耳机-佩戴", "充电仓", "配件全家福",
                                       "蓝牙耳机 Pro 主图", "降噪对比", "续航说明", "限时优惠", "实拍图", "细节图"};
    // Twelve cover pictures use seeds 0 to 11. Index 10 gets no name, index 1 is used twice, and
    // index 3 is marked as made from prompt 7.
    for (int i = 0; i < 12; ++i) {
        const QString name = QString::fromUtf8(coverNames[i]) + QStringLiteral(".jpg");
        packDemoAdd(d, 1, i == 10 ? QString() : name, packDemoPicture(i), QStringLiteral("jpg"), i == 1 ? 2 : 0,
                    i == 3 ? 7 : 0);
    }
    // Eighteen detail pictures use seeds 20 to 37, with zero-padded names such as 详情-01.jpg; index
    // 4 is used once.
    for (int i = 0; i < 18; ++i)
        packDemoAdd(d, 2, QStringLiteral("详情-%1.jpg").arg(i + 1, 2, 10, QLatin1Char('0')), packDemoPicture(20 + i),
                    QStringLiteral("jpg"), i == 4 ? 1 : 0);
    // Position 12 + 5 is the sixth detail picture, after the twelve cover pictures, so folder 2's
    // cover is id 217.
    d.folders[1].coverItem = d.pictures.at(12 + 5).id;
}

QString packDemoUrl(const PackDemo::Picture &p)
{
    return kPackDemoFiles + p.file;
}

// The chosen cover counts only while that picture is still in the folder. Otherwise the first four
// pictures in upload order become previews and the first of them becomes the cover. An empty
// folder, such as folder 3, sends an empty cover and no previews.
QJsonObject packDemoFolderJson(const PackDemo &d, const PackDemo::Folder &f)
{
    int count = 0;
    QJsonArray previews;
    QString cover;
    for (const PackDemo::Picture &p : d.pictures) {
        if (p.packId != f.id)
            continue;
        ++count;
        if (f.coverItem == p.id)
            cover = packDemoUrl(p);
    }
    if (!cover.isEmpty()) {
        previews.append(cover);
    } else {
        for (const PackDemo::Picture &p : d.pictures) {
            if (p.packId == f.id && previews.size() < 4)
                previews.append(packDemoUrl(p));
        }
        if (!previews.isEmpty())
            cover = previews.first().toString();
    }
    return QJsonObject{{"id", f.id},           {"name", f.name},        {"description", f.description},
                       {"image_count", count}, {"material_count", f.materials}, {"cover_url", cover},
                       {"previews", previews}};
}

QJsonObject packDemoPictureJson(const PackDemo::Picture &p)
{
    QJsonObject o{{"id", p.id},
                  {"pack_id", p.packId},
                  {"image_url", packDemoUrl(p)},
                  {"thumb_url", QString()},
                  {"original_name", p.name},
                  {"file_size", p.size},
                  {"width", p.width},
                  {"height", p.height},
                  {"used_count", p.used}};
    if (p.promptId > 0)
        o.insert("prompt_id", p.promptId);
    return o;
}

// The pointer points into the folders list and holds only until that list changes.
PackDemo::Folder *packDemoFolder(PackDemo &d, qint64 id)
{
    for (PackDemo::Folder &f : d.folders) {
        if (f.id == id)
            return &f;
    }
    return nullptr;
}

// A value that is not an array gives an empty list.
QList<qint64> packDemoIds(const QJsonValue &v)
{
    QList<qint64> out;
    for (const QJsonValue &e : v.toArray())
        out.append(e.toInteger());
    return out;
}

// The file parts of a multipart body: file name and bytes.
QList<std::pair<QString, QByteArray>> packDemoParts(const Request &r)
{
    QList<std::pair<QString, QByteArray>> out;
    const QByteArray type = r.header("content-type");
    const qsizetype at = type.indexOf("boundary=");
    if (at < 0)
        return out;
    // The boundary is everything after "boundary=" up to the end of the header value.
    const QByteArray delimiter = "--" + type.mid(at + 9);
    qsizetype pos = r.body.indexOf(delimiter);
    while (pos >= 0) {
        // The + 2 skips the CRLF after the delimiter.
        const qsizetype headerStart = pos + delimiter.size() + 2;
        const qsizetype headerEnd = r.body.indexOf("\r\n\r\n", headerStart);
        // A part ends at CRLF plus the next delimiter. After the closing delimiter no such match
        // exists, so the loop stops there.
        const qsizetype next = r.body.indexOf("\r\n" + delimiter, headerStart);
        if (headerEnd < 0 || next < 0 || headerEnd > next)
            break;
        const QByteArray headers = r.body.mid(headerStart, headerEnd - headerStart);
        const qsizetype name = headers.indexOf("filename=\"");
        // Parts without a file name, such as plain form fields, are skipped.
        if (name >= 0) {
            const qsizetype start = name + 10;
            const QString fileName = QString::fromUtf8(headers.mid(start, headers.indexOf('"', start) - start));
            out.append({fileName, r.body.mid(headerEnd + 4, next - headerEnd - 4)});
        }
        // next + 2 skips the CRLF, so pos lands on the next delimiter.
        pos = next + 2;
    }
    return out;
}

void installPackDemoRoutes(FakeServer &raw, DemoSupport::Routes &server, const std::shared_ptr<PackDemo> &d)
{
    // Registered on the raw server, so file bytes go out directly instead of as a JSON answer. The
    // type is image/png for .png names and image/jpeg for the rest.
    raw.routePrefix(QStringLiteral("GET"), kPackDemoFiles, [d](const Request &r) {
        const QString file = DemoSupport::segments(r, kPackDemoFiles).value(0);
        if (!d->files.contains(file))
            return Response::json(QJsonObject{{"detail", QStringLiteral("Not Found")}}, 404);
        return Response::text(d->files.value(file), 200, file.endsWith(QLatin1String(".png")) ? "image/png" : "image/jpeg");
    });

    server.route(QStringLiteral("GET"), kPackDemoRoot, [d](const Request &) {
        QJsonArray list;
        for (const PackDemo::Folder &f : d->folders)
            list.append(packDemoFolderJson(*d, f));
        return DemoSupport::ok({{"data", list}});
    });
    // The name is trimmed and must not match an existing folder exactly. The new folder starts
    // with no materials and an automatic cover.
    server.route(QStringLiteral("POST"), kPackDemoRoot, [d](const Request &r) {
        const QString name = r.json().toObject().value("name").toString().trimmed();
        if (name.isEmpty())
            return DemoSupport::fail(QStringLiteral("名称不能为空"));
        for (const PackDemo::Folder &f : d->folders) {
            if (f.name == name)
                return DemoSupport::fail(QStringLiteral("已有同名文件夹"));
        }
        PackDemo::Folder f;
        f.id = d->nextFolder++;
        f.name = name;
        d->folders.append(f);
        return DemoSupport::ok({{"data", QJsonObject{{"id", f.id}}}});
    });

    const QString items = kPackDemoRoot + QStringLiteral("/items/");
    // Unknown ids are ignored, and only pictures that actually change folder are counted; moving
    // pictures into the folder they are already in reports 0.
    server.route(QStringLiteral("POST"), items + QStringLiteral("move"), [d](const Request &r) {
        const QJsonObject body = r.json().toObject();
        const qint64 target = body.value("target_pack_id").toInteger();
        if (!packDemoFolder(*d, target))
            return DemoSupport::fail(QStringLiteral("目标文件夹不存在"));
        const QList<qint64> ids = packDemoIds(body.value("item_ids"));
        int moved = 0;
        for (PackDemo::Picture &p : d->pictures) {
            if (ids.contains(p.id) && p.packId != target) {
                p.packId = target;
                ++moved;
            }
        }
        return DemoSupport::ok({{"message", QStringLiteral("已移动 %1 张图片").arg(moved)}});
    });
    server.route(QStringLiteral("POST"), items + QStringLiteral("delete"), [d](const Request &r) {
        const QList<qint64> ids = packDemoIds(r.json().toObject().value("item_ids"));
        // Unknown ids are ignored, and the answer is ok even when nothing was removed.
        d->pictures.removeIf([&ids](const PackDemo::Picture &p) { return ids.contains(p.id); });
        return DemoSupport::ok();
    });
    server.routePrefix(QStringLiteral("PUT"), items, [d, items](const Request &r) {
        const qint64 id = DemoSupport::segments(r, items).value(0).toLongLong();
        for (PackDemo::Picture &p : d->pictures) {
            if (p.id == id) {
                const QString name = r.json().toObject().value("name").toString().trimmed();
                if (name.isEmpty())
                    return DemoSupport::fail(QStringLiteral("名称不能为空"));
                p.name = name;
                return DemoSupport::ok();
            }
        }
        return DemoSupport::fail(QStringLiteral("图片不存在"));
    });

    const QString folder = kPackDemoRoot + QLatin1Char('/');
    // The name and the cover are set independently; a cover_item_id of 0 returns the folder to the
    // automatic cover.
    server.routePrefix(QStringLiteral("PUT"), folder, [d, folder](const Request &r) {
        PackDemo::Folder *f = packDemoFolder(*d, DemoSupport::segments(r, folder).value(0).toLongLong());
        if (!f)
            return DemoSupport::fail(QStringLiteral("文件夹不存在"));
        const QJsonObject body = r.json().toObject();
        if (body.contains("name")) {
            const QString name = body.value("name").toString().trimmed();
            if (name.isEmpty())
                return DemoSupport::fail(QStringLiteral("名称不能为空"));
            f->name = name;
        }
        if (body.contains("cover_item_id"))
            f->coverItem = body.value("cover_item_id").toInteger();
        return DemoSupport::ok();
    });
    server.routePrefix(QStringLiteral("DELETE"), folder, [d, folder](const Request &r) {
        const qint64 id = DemoSupport::segments(r, folder).value(0).toLongLong();
        if (!packDemoFolder(*d, id))
            return DemoSupport::fail(QStringLiteral("文件夹不存在"));
        // Without move_to the folder's pictures are deleted. With it, they move to another
        // existing folder; a non-numeric value parses to 0, which names no folder, so the request
        // fails.
        const QString moveTo = r.queryValue(QStringLiteral("move_to"));
        const qint64 target = moveTo.toLongLong();
        if (!moveTo.isEmpty() && (!packDemoFolder(*d, target) || target == id))
            return DemoSupport::fail(QStringLiteral("目标文件夹不存在"));
        if (moveTo.isEmpty()) {
            d->pictures.removeIf([id](const PackDemo::Picture &p) { return p.packId == id; });
        } else {
            for (PackDemo::Picture &p : d->pictures) {
                if (p.packId == id)
                    p.packId = target;
            }
        }
        d->folders.removeIf([id](const PackDemo::Folder &f) { return f.id == id; });
        return DemoSupport::ok();
    });
    server.routePrefix(QStringLiteral("GET"), folder, [d, folder](const Request &r) {
        const QStringList seg = DemoSupport::segments(r, folder);
        if (!packDemoFolder(*d, seg.value(0).toLongLong()) || seg.value(1) != QLatin1String("items"))
            return DemoSupport::fail(QStringLiteral("文件夹不存在"));
        const qint64 id = seg.value(0).toLongLong();
        QList<QJsonObject> all;
        for (const PackDemo::Picture &p : d->pictures) {
            if (p.packId == id)
                all.append(packDemoPictureJson(p));
        }
        // Newest first, as the server lists them.
        std::reverse(all.begin(), all.end());
        // Missing or invalid values give page 1 and a page size of 1. For example, folder 2 with
        // 18 pictures, page 2 and size 10 returns entries 10 to 17 (eight items) with a total of
        // 18.
        const int page = std::max(1, r.queryValue(QStringLiteral("page")).toInt());
        const int size = std::clamp(r.queryValue(QStringLiteral("page_size")).toInt(), 1, 500);
        QJsonArray list;
        for (int i = (page - 1) * size; i < page * size && i < all.size(); ++i)
            list.append(all.at(i));
        return DemoSupport::ok({{"data", QJsonObject{{"items", list}, {"total", int(all.size())}}}});
    });
    server.routePrefix(QStringLiteral("POST"), folder, [d, folder](const Request &r) {
        const QStringList seg = DemoSupport::segments(r, folder);
        const qint64 id = seg.value(0).toLongLong();
        if (!packDemoFolder(*d, id) || seg.value(1) != QLatin1String("items"))
            return DemoSupport::fail(QStringLiteral("文件夹不存在"));
        const QList<std::pair<QString, QByteArray>> parts = packDemoParts(r);
        if (parts.isEmpty())
            return DemoSupport::fail(QStringLiteral("没有收到文件"));
        int ok = 0;
        int skipped = 0;
        int failed = 0;
        QJsonArray results;
        for (const auto &[name, bytes] : parts) {
            QBuffer buffer;
            buffer.setData(bytes);
            QImageReader reader(&buffer);
            // The format comes from the bytes, not the file name, so a renamed text file is
            // refused.
            const QByteArray format = reader.format();
            if (format.isEmpty() || !reader.size().isValid()) {
                ++failed;
                results.append(QJsonObject{{"filename", name}, {"success", false}, {"message", QStringLiteral("不是有效的图片文件")}});
                continue;
            }
            const QByteArray hash = QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
            // Repeats are checked only within the same folder. Because each accepted part is
            // stored right away, an identical second part in the same request is skipped.
            const bool repeated = std::any_of(d->pictures.cbegin(), d->pictures.cend(), [&](const PackDemo::Picture &p) {
                return p.packId == id && p.hash == hash;
            });
            if (repeated) {
                ++skipped;
                results.append(QJsonObject{{"filename", name}, {"success", false}, {"skipped", true}, {"message", QStringLiteral("重复图片")}});
                continue;
            }
            // The extension follows the detected format; a JPEG is stored as, for example,
            // p230.jpeg, and the file route serves it as image/jpeg.
            packDemoAdd(*d, id, name, bytes, format == "png" ? QStringLiteral("png") : QString::fromLatin1(format));
            ++ok;
            results.append(QJsonObject{{"filename", name}, {"success", true}});
        }
        // The answer is ok even when every file failed; the counts and per-file results tell what
        // happened.
        return DemoSupport::ok({{"data", QJsonObject{{"success", ok}, {"skipped", skipped}, {"failed", failed},
                                                     {"results", results}}}});
    });
}

} // namespace

namespace FakeServerDemo {

void installImagePacks(FakeServer &server, const SessionPtr &session)
{
    // Each install starts from freshly seeded state.
    auto demo = std::make_shared<PackDemo>();
    seedPackDemo(*demo);
    DemoSupport::Routes routes{server, session};
    installPackDemoRoutes(server, routes, demo);
    // Images made by the generation demo land in their folder, marked with
    // the prompt they came from.
    DemoSupport::setGeneratedPictureSink(server, [demo](qint64 packId, qint64 promptId, const QString &name, int seed) {
        // An image for a folder that no longer exists is dropped.
        if (packDemoFolder(*demo, packId))
            packDemoAdd(*demo, packId, name, packDemoPicture(seed), QStringLiteral("jpg"), 0, promptId);
    });
}

} // namespace FakeServerDemo
