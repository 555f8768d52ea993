/*
 * Builds server image addresses by text work alone; the overloads without a base read it from
 * AuthStore at each call, and no base gives an empty text. productImageURL maps the forms an
 * upload path takes onto "/static/…" on the base, keeping data:, blob: and foreign absolute
 * addresses. productThumbURL takes that result and, for an upload-area image on the same base,
 * rewrites it to the thumbnail path with a width.
 */
#include "Core/MediaURL.h"

#include "Core/AuthStore.h"
#include "Core/RequestPath.h"
#include "Core/Services/ServerPaths.h"


namespace {

const QString kUploadArea = QStringLiteral("/static/uploads/");

QString currentBase()
{
    const auto url = AuthStore::shared().baseURL();
    return url ? url->toString(QUrl::FullyEncoded) : QString();
}

} // namespace

QString serverAbsoluteURL(const QString &path, const QString &base)
{
    // Matches "https" too, in any case.
    if (path.toLower().startsWith(QLatin1String("http")))
        return path;
    if (path.startsWith(QLatin1Char('/')))
        return base + path;
    return base + QLatin1Char('/') + path;
}

QString serverAbsoluteURL(const QString &path)
{
    return serverAbsoluteURL(path, currentBase());
}

QString productImageURL(const QString &path, const QString &base)
{
    const QString trimmed = path.trimmed();
    if (trimmed.isEmpty())
        return {};
    const QString lower = trimmed.toLower();
    if (lower.startsWith(QLatin1String("data:")) || lower.startsWith(QLatin1String("blob:")))
        return trimmed;

    QString p = trimmed;
    // Backslashes become slashes so a Windows-style path matches the searches below.
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));

    if (lower.startsWith(QLatin1String("http"))) {
        const qsizetype at = p.indexOf(kUploadArea);
        if (at < 0)
            return trimmed;
        return serverAbsoluteURL(p.mid(at), base);
    }

    if (const qsizetype at = p.indexOf(QLatin1String("/static/")); at >= 0)
        return serverAbsoluteURL(p.mid(at), base);
    if (p.startsWith(QLatin1String("static/")))
        return serverAbsoluteURL(QLatin1Char('/') + p, base);
    // "/uploads/a.png" gives base + "/static/uploads/a.png".
    if (p.startsWith(QLatin1String("/uploads/")))
        return serverAbsoluteURL(QLatin1String("/static") + p, base);
    if (p.startsWith(QLatin1String("uploads/")))
        return serverAbsoluteURL(QLatin1String("/static/") + p, base);
    if (p.startsWith(QLatin1Char('/')))
        return serverAbsoluteURL(p, base);
    return serverAbsoluteURL(QLatin1Char('/') + p, base);
}

QString productImageURL(const QString &path)
{
    return productImageURL(path, currentBase());
}

QString productThumbURL(const QString &path, int size, const QString &base)
{
    const QString url = productImageURL(path, base);
    // With no base, or a result kept on another host, there is no thumbnail.
    if (base.isEmpty() || !url.startsWith(base))
        return url;
    const qsizetype at = url.indexOf(kUploadArea);
    if (at < 0)
        return url;
    // Escapes all but letters, marks, numbers and "-._~/", so "&" or "#" in a file name cannot end
    // the path before "&w=".
    const QString rel = QString::fromUtf8(RequestPath::keepLettersMarksNumbers(url.mid(at + kUploadArea.size()), u"-._~/"));
    QString root = base;
    // Avoids a doubled "/" before the thumbnail path.
    if (root.endsWith(QLatin1Char('/')))
        root.chop(1);
    return root + API::Paths::kThumb + rel + QStringLiteral("&w=") + QString::number(size);
}

QString productThumbURL(const QString &path, int size)
{
    return productThumbURL(path, size, currentBase());
}
