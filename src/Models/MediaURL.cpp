/*
 * Turns the image paths the server stores into absolute URLs on the signed-in server's base, and
 * builds thumbnail request URLs for uploaded files. Each public function comes as a form taking an
 * explicit base and one reading the current base from AuthStore (empty when none is set).
 * productThumbURL builds on productImageURL's result and falls back to it when the file is not an
 * upload on that base.
 */
#include "Models/MediaURL.h"

#include "Core/AuthStore.h"


namespace {

// Marks where the upload area begins; used both to rebase absolute URLs and to cut out the
// thumbnail's relative path.
const QString kUploadArea = QStringLiteral("/static/uploads/");

QString currentBase()
{
    const auto url = AuthStore::shared().baseURL();
    return url ? url->toString(QUrl::FullyEncoded) : QString();
}

bool keptInThumbPath(char32_t c)
{
    if (c == U'-' || c == U'.' || c == U'_' || c == U'~' || c == U'/')
        return true;
    switch (QChar::category(c)) {
    case QChar::Letter_Uppercase:
    case QChar::Letter_Lowercase:
    case QChar::Letter_Titlecase:
    case QChar::Letter_Modifier:
    case QChar::Letter_Other:
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Number_DecimalDigit:
    case QChar::Number_Letter:
    case QChar::Number_Other:
        return true;
    default:
        return false;
    }
}

// Letters, marks and numbers of any script and "-._~/" stay as they are
// (Chinese file names stay readable); every other character becomes the
// percent escapes of its UTF-8 bytes.
QString encodeThumbPath(const QString &rel)
{
    QString out;
    out.reserve(rel.size());
    // A lone surrogate reads as U+FFFD and is escaped as that.
    const QList<uint> codePoints = rel.toUcs4();
    for (const uint point : codePoints) {
        const char32_t c = point;
        if (keptInThumbPath(c)) {
            out.append(QStringView(QString::fromUcs4(&c, 1)));
            continue;
        }
        const QByteArray utf8 = QString::fromUcs4(&c, 1).toUtf8();
        for (const char byte : utf8) {
            out.append(QLatin1Char('%'));
            // Each byte becomes two upper-case hex digits, zero padded: a line feed gives "%0A", a
            // space "%20", and "&" gives "%26" so it cannot split the query.
            out.append(QString::number(static_cast<unsigned char>(byte), 16).toUpper().rightJustified(2, QLatin1Char('0')));
        }
    }
    return out;
}

} // namespace

QString serverAbsoluteURL(const QString &path, const QString &base)
{
    // Any path whose lower-cased text starts with "http" counts as already absolute and is
    // returned untouched.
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
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));

    // An absolute URL into an upload area is moved onto the current base, from "/static/uploads/"
    // on; any other absolute URL comes back trimmed, its backslashes kept.
    if (lower.startsWith(QLatin1String("http"))) {
        const qsizetype at = p.indexOf(kUploadArea);
        if (at < 0)
            return trimmed;
        return serverAbsoluteURL(p.mid(at), base);
    }

    // Example: "img\static\a.png" becomes "img/static/a.png" above and gives base +
    // "/static/a.png".
    if (const qsizetype at = p.indexOf(QLatin1String("/static/")); at >= 0)
        return serverAbsoluteURL(p.mid(at), base);
    if (p.startsWith(QLatin1String("static/")))
        return serverAbsoluteURL(QLatin1Char('/') + p, base);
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
    // Only URLs on the current base go through the thumbnail endpoint; with no base, external,
    // data and blob URLs come back as productImageURL gave them.
    if (base.isEmpty() || !url.startsWith(base))
        return url;
    const qsizetype at = url.indexOf(kUploadArea);
    if (at < 0)
        return url;
    const QString rel = encodeThumbPath(url.mid(at + kUploadArea.size()));
    QString root = base;
    if (root.endsWith(QLatin1Char('/')))
        root.chop(1);
    return root + QStringLiteral("/api/v1/thumb?path=") + rel + QStringLiteral("&w=") + QString::number(size);
}

QString productThumbURL(const QString &path, int size)
{
    return productThumbURL(path, size, currentBase());
}
