#include "Core/DiskCache.h"

#include "Core/AuthStore.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTextBoundaryFinder>
#include <QThreadPool>
#include <QtEndian>

#include <mutex>

namespace {

// A file name may hold at most 255 bytes on the file systems we run on.
constexpr qsizetype kMaxNameBytes = 255;
// The readable part keeps at most this many characters of the raw text's end.
constexpr qsizetype kMaxReadableClusters = 150;

// Letters, marks and digits of every script stay; every other scalar is "_".
QString sanitized(const QString &raw)
{
    QString out;
    out.reserve(raw.size());
    const QList<uint> scalars = raw.toUcs4(); // a lone surrogate reads as U+FFFD
    for (const uint u : scalars) {
        const char32_t c = u;
        const QChar::Category cat = QChar::category(c);
        const bool keep = (cat >= QChar::Mark_NonSpacing && cat <= QChar::Mark_Enclosing)
            || (cat >= QChar::Number_DecimalDigit && cat <= QChar::Number_Other)
            || (cat >= QChar::Letter_Uppercase && cat <= QChar::Letter_Other);
        if (keep)
            out.append(QStringView(QChar::fromUcs4(c)));
        else
            out.append(QLatin1Char('_'));
    }
    return out;
}

// The end of `text`: at most `maxClusters` grapheme clusters and at most
// `maxBytes` bytes of UTF-8, cut only between clusters.
QString tail(const QString &text, qsizetype maxClusters, qsizetype maxBytes)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.toEnd();
    qsizetype start = text.size();
    qsizetype clusters = 0;
    qsizetype bytes = 0;
    while (clusters < maxClusters) {
        const qsizetype prev = finder.toPreviousBoundary();
        if (prev < 0)
            break;
        const qsizetype clusterBytes = QStringView(text).mid(prev, start - prev).toUtf8().size();
        if (bytes + clusterBytes > maxBytes)
            break;
        bytes += clusterBytes;
        start = prev;
        ++clusters;
    }
    return text.mid(start);
}

// The stable part of the name: the first 64 bits of SHA-256 of the raw text,
// in decimal (at most 20 digits).
QString digest(const QString &raw)
{
    const QByteArray sha = QCryptographicHash::hash(raw.toUtf8(), QCryptographicHash::Sha256);
    const quint64 value = qFromBigEndian<quint64>(sha.constData());
    return QString::number(value);
}

QThreadPool &writerPool()
{
    // One thread: writes run one after the other, in the order they were handed
    // over, so the last call for a key is the one that stays on disk.
    static QThreadPool pool;
    static const bool configured = [] {
        pool.setMaxThreadCount(1);
        pool.setThreadPriority(QThread::LowPriority);
        pool.setExpiryTimeout(30000);
        return true;
    }();
    Q_UNUSED(configured);
    return pool;
}

// Writes handed to the writer thread and not yet on disk, by path. A read
// answers from here first, so it never returns an entry older than the last
// write of its key.
struct PendingWrites
{
    struct Entry
    {
        QByteArray data;
        quint64 sequence = 0;
        bool removed = false; // a deletion on its way
    };
    std::mutex lock;
    QHash<QString, Entry> byPath;
    quint64 lastSequence = 0;
};

PendingWrites &pending()
{
    static PendingWrites p;
    return p;
}

} // namespace

namespace DiskCache {

QString dir()
{
    static const QString folder = [] {
        const QString base = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
        const QString path = QDir(base).filePath(QStringLiteral("ListCache"));
        QDir().mkpath(path); // a failure shows up as a failed write later
        return path;
    }();
    return folder;
}

QString fileName(const QString &serverURL, const QString &username, const QString &key)
{
    const QString raw = serverURL + QLatin1Char('|') + username + QLatin1Char('|') + key;
    const QString hash = digest(raw);
    const qsizetype budget = kMaxNameBytes - 1 - hash.size();
    return tail(sanitized(raw), kMaxReadableClusters, budget) + QLatin1Char('_') + hash;
}

QString fileFor(const QString &serverURL, const QString &username, const QString &key)
{
    return QDir(dir()).filePath(fileName(serverURL, username, key));
}

QString file(const QString &key)
{
    const AuthStore &auth = AuthStore::shared();
    return fileFor(auth.serverURL(), auth.username(), key);
}

void write(const QString &key, const QByteArray &data)
{
    const QString path = file(key);
    const QString folder = dir();
    quint64 sequence = 0;
    {
        PendingWrites &p = pending();
        std::lock_guard guard(p.lock);
        sequence = ++p.lastSequence;
        p.byPath.insert(path, {data, sequence, false});
    }
    writerPool().start([path, folder, data, sequence] {
        const auto done = qScopeGuard([&] {
            // A later write of the same path stays pending.
            PendingWrites &p = pending();
            std::lock_guard guard(p.lock);
            const auto it = p.byPath.constFind(path);
            if (it != p.byPath.constEnd() && it->sequence == sequence)
                p.byPath.erase(it);
        });
        QDir().mkpath(folder); // the system may have emptied the caches folder
        QSaveFile out(path);
        if (!out.open(QIODevice::WriteOnly))
            return;
        if (out.write(data) != data.size()) {
            out.cancelWriting();
            return;
        }
        out.commit(); // leaves the previous file untouched on failure
    });
}

void remove(const QString &key)
{
    const QString path = file(key);
    quint64 sequence = 0;
    {
        PendingWrites &p = pending();
        std::lock_guard guard(p.lock);
        sequence = ++p.lastSequence;
        p.byPath.insert(path, {QByteArray(), sequence, true});
    }
    writerPool().start([path, sequence] {
        QFile::remove(path);
        PendingWrites &p = pending();
        std::lock_guard guard(p.lock);
        const auto it = p.byPath.constFind(path);
        if (it != p.byPath.constEnd() && it->sequence == sequence)
            p.byPath.erase(it);
    });
}

namespace {

// The write of `path` still on its way, if any: its bytes, or none for a
// deletion on its way.
std::optional<std::optional<QByteArray>> pendingEntry(const QString &path)
{
    PendingWrites &p = pending();
    std::lock_guard guard(p.lock);
    const auto it = p.byPath.constFind(path);
    if (it == p.byPath.constEnd())
        return std::nullopt;
    return it->removed ? std::optional<QByteArray>() : std::optional<QByteArray>(it->data);
}

} // namespace

std::optional<QByteArray> read(const QString &key)
{
    const QString path = file(key);
    if (const std::optional<std::optional<QByteArray>> onItsWay = pendingEntry(path))
        return *onItsWay;
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return std::nullopt;
    return in.readAll();
}

std::optional<QDateTime> writtenAt(const QString &key)
{
    const QString path = file(key);
    if (const std::optional<std::optional<QByteArray>> onItsWay = pendingEntry(path))
        return onItsWay->has_value() ? std::optional<QDateTime>(QDateTime::currentDateTime()) : std::nullopt;
    const QFileInfo info(path);
    if (!info.exists())
        return std::nullopt;
    return info.lastModified();
}

void flush()
{
    writerPool().waitForDone();
}

} // namespace DiskCache
