#include "Platform/PickedFile.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace PickedFile {

namespace {

const QString kPickedNotRegular = u"不是普通文件"_s;
const QString kPickedChanged = u"文件在读取时被改动"_s;

void pickedUnreadable(Read &out, const QString &why)
{
    out.unreadable = why;
    out.refusal = u"无法读取："_s + why;
}

} // namespace

QString tooLarge(qint64 maxBytes)
{
    constexpr qint64 kMiB = 1024 * 1024;
    return u"文件超过 "_s + QString::number((maxBytes + kMiB - 1) / kMiB) + u" MB"_s;
}

Read read(const QString &path, qint64 maxBytes)
{
    Read out;
    // A first look by name, which never opens the file.
    const QFileInfo info(path);
    if (!info.exists()) {
        pickedUnreadable(out, u"文件不存在"_s);
        return out;
    }
    if (!info.isFile()) {
        out.refusal = kPickedNotRegular;
        return out;
    }
    if (info.size() > maxBytes) {
        out.refusal = tooLarge(maxBytes);
        return out;
    }
    // The file may have been swapped since: opened without waiting (a FIFO
    // would block the open itself) and checked again on what was opened.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        pickedUnreadable(out, QString::fromLocal8Bit(std::strerror(errno)));
        return out;
    }
    struct stat st{};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        out.refusal = kPickedNotRegular;
        return out;
    }
    if (st.st_size > maxBytes) {
        ::close(fd);
        out.refusal = tooLarge(maxBytes);
        return out;
    }
    // Room for what the file says it holds and one byte more, never for the
    // bound: that byte tells a file that changed after the check (it grew
    // past its size, or past the bound).
    const qint64 expected = std::min<qint64>(st.st_size, maxBytes);
    QByteArray bytes(qsizetype(expected + 1), Qt::Uninitialized);
    qint64 got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, size_t(bytes.size() - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int error = errno;
            ::close(fd);
            pickedUnreadable(out, QString::fromLocal8Bit(std::strerror(error)));
            return out;
        }
        if (n == 0)
            break;
        got += n;
    }
    ::close(fd);
    if (got > maxBytes) {
        out.refusal = tooLarge(maxBytes);
        return out;
    }
    if (got != st.st_size) {
        out.refusal = kPickedChanged;
        return out;
    }
    bytes.truncate(qsizetype(got));
    out.bytes = std::move(bytes);
    return out;
}

} // namespace PickedFile
