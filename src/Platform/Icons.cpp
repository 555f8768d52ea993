/*
 * Maps the interface's symbol names to drawings and renders them: a symbol is either one of the
 * bundled SVGs under :/icons or a freedesktop icon name, resolved where possible to a fixed Breeze
 * SVG file. configure sets the theme, search paths and fallbacks once, and icon and pixmap call it
 * first, so callers need no set-up step of their own. icon keeps one QIcon per symbol; pixmap
 * renders into an image at the requested size and scale, tints it and stores the result in
 * QPixmapCache; tinted builds an icon out of several such pixmaps.
 */
#include "Platform/Icons.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QSvgRenderer>

// Q_INIT_RESOURCE cannot be invoked from inside a namespace, so it sits in this file-scope
// function that configure calls.
static void initIconResources() { Q_INIT_RESOURCE(icons); }

namespace {

// Symbols drawn by our own SVGs (src/icons), because no theme icon has the
// shape: filled circle badges, chevrons, the search glass, the text-format
// marks of the Markdown toolbar.
const QStringList &ownSymbols()
{
    // Built on first use; isOwn searches it linearly, and because isOwn is checked first, a name
    // listed here wins over themeNames in source, icon and pixmap.
    static const QStringList list = {
        QStringLiteral("arrowtriangle.down.fill"), QStringLiteral("arrowtriangle.up.fill"),
        QStringLiteral("checkmark"),               QStringLiteral("checkmark.circle.fill"),
        QStringLiteral("checkmark.square.fill"),   QStringLiteral("chevron.down"),
        QStringLiteral("chevron.left"),            QStringLiteral("chevron.right"),
        QStringLiteral("chevron.up"),              QStringLiteral("chevron.up.chevron.down"),
        QStringLiteral("circle"),                  QStringLiteral("creditcard"),
        QStringLiteral("exclamationmark.circle.fill"), QStringLiteral("exclamationmark.octagon.fill"),
        QStringLiteral("exclamationmark.triangle"), QStringLiteral("exclamationmark.triangle.fill"),
        QStringLiteral("face.smiling"),            QStringLiteral("face.smiling.inverse"),
        QStringLiteral("hand.thumbsup"),           QStringLiteral("heart"),
        QStringLiteral("hourglass"),               QStringLiteral("leaf"),
        QStringLiteral("infinity"),                QStringLiteral("info.circle"),
        QStringLiteral("largecircle.fill.circle"), QStringLiteral("magnifyingglass"),
        QStringLiteral("plus"),                    QStringLiteral("plus.circle.fill"),
        QStringLiteral("snowflake"),               QStringLiteral("sparkles"),
        QStringLiteral("storefront"),              QStringLiteral("xmark"),
        QStringLiteral("cpu"),                     QStringLiteral("paintpalette"),
        QStringLiteral("doc.text"),                QStringLiteral("doc.text.fill"),
        QStringLiteral("laptopcomputer.and.iphone"),
        QStringLiteral("xmark.circle"),            QStringLiteral("xmark.circle.fill"),
        QStringLiteral("text.bubble"),             QStringLiteral("bolt.square"),
        QStringLiteral("key.fill"),                QStringLiteral("star"),
        // The order states: box (paid), truck (shipped), back arrow
        // (refunding), yen (refunded).
        QStringLiteral("shippingbox.fill"),        QStringLiteral("box.truck.fill"),
        QStringLiteral("arrow.uturn.backward.circle.fill"), QStringLiteral("yensign.circle.fill"),
        // The Markdown toolbar: one family, the same size and weight.
        QStringLiteral("textformat.size"),         QStringLiteral("textformat.size.smaller"),
        QStringLiteral("bold"),                    QStringLiteral("chevron.left.forwardslash.chevron.right"),
        QStringLiteral("list.bullet"),             QStringLiteral("list.number"),
        QStringLiteral("text.quote"),
    };
    return list;
}

// Symbols served by the icon theme: symbol name → freedesktop icon name.
const QHash<QString, QString> &themeNames()
{
    // Several symbols share one freedesktop name (folder and folder.fill both give folder), so
    // such a pair draws the same icon; lookup is by exact key, and an absent key yields an empty
    // name.
    static const QHash<QString, QString> map = {
        {QStringLiteral("arrow.clockwise"), QStringLiteral("view-refresh")},
        {QStringLiteral("arrow.triangle.2.circlepath"), QStringLiteral("state-sync")},
        {QStringLiteral("arrow.up.arrow.down"), QStringLiteral("view-sort")},
        {QStringLiteral("arrow.up.right.square"), QStringLiteral("window-new")},
        {QStringLiteral("arrow.up.to.line"), QStringLiteral("go-top")},
        {QStringLiteral("arrow.uturn.backward"), QStringLiteral("edit-undo")},
        {QStringLiteral("arrow.uturn.backward.circle"), QStringLiteral("edit-undo")},
        {QStringLiteral("arrow.up.left.and.arrow.down.right"), QStringLiteral("view-fullscreen")},
        {QStringLiteral("arrow.down.left.and.arrow.up.right"), QStringLiteral("view-fullscreen")},
        {QStringLiteral("arrow.down.right.and.arrow.up.left"), QStringLiteral("view-restore")},
        {QStringLiteral("arrow.up.and.down.text.horizontal"), QStringLiteral("format-line-spacing-normal")},
        {QStringLiteral("bell.badge"), QStringLiteral("notifications")},
        {QStringLiteral("bell.slash.fill"), QStringLiteral("notifications-disabled")},
        {QStringLiteral("bolt"), QStringLiteral("network-connect")},
        {QStringLiteral("bolt.horizontal.circle"), QStringLiteral("network-connect")},
        {QStringLiteral("bolt.slash"), QStringLiteral("network-disconnect")},
        {QStringLiteral("bubble.left.and.bubble.right"), QStringLiteral("dialog-messages")},
        {QStringLiteral("calendar"), QStringLiteral("view-calendar")},
        {QStringLiteral("calendar.badge.clock"), QStringLiteral("view-calendar-upcoming-events")},
        {QStringLiteral("chart.bar"), QStringLiteral("office-chart-bar")},
        {QStringLiteral("chart.bar.fill"), QStringLiteral("office-chart-bar")},
        {QStringLiteral("chart.pie"), QStringLiteral("office-chart-pie")},
        {QStringLiteral("checkmark.seal.fill"), QStringLiteral("security-high")},
        {QStringLiteral("clock"), QStringLiteral("clock")},
        {QStringLiteral("clock.arrow.circlepath"), QStringLiteral("view-history")},
        {QStringLiteral("clock.badge.checkmark"), QStringLiteral("chronometer")},
        {QStringLiteral("clock.badge.exclamationmark"), QStringLiteral("chronometer-reset")},
        {QStringLiteral("curlybraces"), QStringLiteral("format-text-code")},
        {QStringLiteral("delete.left"), QStringLiteral("edit-clear")},
        {QStringLiteral("desktopcomputer"), QStringLiteral("computer")},
        {QStringLiteral("doc.on.doc"), QStringLiteral("edit-copy")},
        {QStringLiteral("doc.questionmark"), QStringLiteral("dialog-question")},
        {QStringLiteral("ellipsis.circle"), QStringLiteral("overflow-menu")},
        {QStringLiteral("envelope.badge"), QStringLiteral("mail-unread-new")},
        {QStringLiteral("exclamationmark.shield"), QStringLiteral("security-low")},
        {QStringLiteral("eye"), QStringLiteral("view-visible")},
        {QStringLiteral("eye.slash"), QStringLiteral("view-hidden")},
        {QStringLiteral("faceid"), QStringLiteral("user-identity")},
        {QStringLiteral("folder"), QStringLiteral("folder")},
        {QStringLiteral("folder.fill"), QStringLiteral("folder")},
        {QStringLiteral("folder.badge.plus"), QStringLiteral("folder-new")},
        {QStringLiteral("gearshape"), QStringLiteral("configure")},
        {QStringLiteral("globe"), QStringLiteral("globe")},
        {QStringLiteral("hand.draw"), QStringLiteral("draw-freehand")},
        {QStringLiteral("hand.raised"), QStringLiteral("dialog-cancel")},
        {QStringLiteral("iphone"), QStringLiteral("smartphone")},
        {QStringLiteral("location"), QStringLiteral("mark-location")},
        {QStringLiteral("key.horizontal"), QStringLiteral("password-copy")},
        {QStringLiteral("key.horizontal.fill"), QStringLiteral("password-copy")},
        {QStringLiteral("line.3.horizontal"), QStringLiteral("application-menu")},
        {QStringLiteral("line.3.horizontal.decrease.circle"), QStringLiteral("view-filter")},
        {QStringLiteral("line.3.horizontal.decrease.circle.fill"), QStringLiteral("view-filter")},
        {QStringLiteral("link"), QStringLiteral("insert-link")},
        {QStringLiteral("list.bullet.rectangle"), QStringLiteral("view-list-text")},
        {QStringLiteral("macwindow"), QStringLiteral("window")},
        {QStringLiteral("macwindow.on.rectangle"), QStringLiteral("window-duplicate")},
        {QStringLiteral("lock"), QStringLiteral("lock")},
        {QStringLiteral("menubar.rectangle"), QStringLiteral("show-menu")},
        {QStringLiteral("message"), QStringLiteral("mail-message")},
        {QStringLiteral("message.fill"), QStringLiteral("mail-message")},
        {QStringLiteral("minus.circle"), QStringLiteral("list-remove")},
        {QStringLiteral("network"), QStringLiteral("network-wired")},
        {QStringLiteral("note.text"), QStringLiteral("view-pim-notes")},
        {QStringLiteral("paperplane.fill"), QStringLiteral("document-send")},
        {QStringLiteral("pause.circle"), QStringLiteral("media-playback-pause")},
        {QStringLiteral("pencil"), QStringLiteral("document-edit")},
        {QStringLiteral("person"), QStringLiteral("user")},
        {QStringLiteral("person.2"), QStringLiteral("group")},
        {QStringLiteral("person.2.fill"), QStringLiteral("group")},
        {QStringLiteral("person.crop.circle"), QStringLiteral("im-user")},
        {QStringLiteral("person.crop.circle.fill"), QStringLiteral("im-user")},
        {QStringLiteral("person.crop.circle.badge.xmark"), QStringLiteral("im-kick-user")},
        {QStringLiteral("person.crop.circle.badge.checkmark"), QStringLiteral("im-user-online")},
        {QStringLiteral("photo"), QStringLiteral("image-x-generic")},
        {QStringLiteral("photo.on.rectangle"), QStringLiteral("folder-pictures")},
        {QStringLiteral("photo.badge.plus"), QStringLiteral("insert-image")},
        {QStringLiteral("photo.badge.exclamationmark"), QStringLiteral("image-missing")},
        {QStringLiteral("play.circle"), QStringLiteral("media-playback-start")},
        {QStringLiteral("play.circle.fill"), QStringLiteral("media-playback-start")},
        {QStringLiteral("play.rectangle.fill"), QStringLiteral("video-x-generic")},
        {QStringLiteral("plus.circle"), QStringLiteral("list-add")},
        {QStringLiteral("qrcode.viewfinder"), QStringLiteral("view-barcode-qr")},
        {QStringLiteral("quote.bubble"), QStringLiteral("format-text-blockquote")},
        {QStringLiteral("rectangle.portrait.and.arrow.right"), QStringLiteral("system-log-out")},
        {QStringLiteral("server.rack"), QStringLiteral("network-server")},
        {QStringLiteral("shippingbox"), QStringLiteral("package")},
        {QStringLiteral("sidebar.right"), QStringLiteral("view-right-new")},
        {QStringLiteral("slider.horizontal.3"), QStringLiteral("settings-configure")},
        {QStringLiteral("snowflake.slash"), QStringLiteral("unlock")},
        {QStringLiteral("square.and.arrow.down"), QStringLiteral("document-save")},
        {QStringLiteral("square.and.arrow.down.on.square"), QStringLiteral("document-save-all")},
        {QStringLiteral("square.and.arrow.up"), QStringLiteral("document-export")},
        {QStringLiteral("square.and.pencil"), QStringLiteral("document-edit")},
        {QStringLiteral("square.grid.2x2"), QStringLiteral("view-grid")},
        {QStringLiteral("square.grid.2x2.fill"), QStringLiteral("view-grid")},
        {QStringLiteral("square.on.square"), QStringLiteral("edit-copy")},
        {QStringLiteral("square.stack.3d.up"), QStringLiteral("view-list-icons")},
        {QStringLiteral("star.bubble"), QStringLiteral("rating")},
        {QStringLiteral("text.alignleft"), QStringLiteral("format-justify-left")},
        {QStringLiteral("text.badge.plus"), QStringLiteral("list-add")},
        {QStringLiteral("trash"), QStringLiteral("edit-delete")},
        {QStringLiteral("tray"), QStringLiteral("mail-folder-inbox")},
        {QStringLiteral("wifi.exclamationmark"), QStringLiteral("network-wireless-disconnected")},
        {QStringLiteral("wrench.and.screwdriver"), QStringLiteral("tools")},
        {QStringLiteral("xmark.octagon"), QStringLiteral("dialog-cancel")},
        {QStringLiteral("doc.text.magnifyingglass"), QStringLiteral("edit-find")},
    };
    return map;
}

// The scalable file of a theme icon at the size the interface draws it
// (22, else 16): the theme's larger sizes are other drawings (filled,
// coloured), so an icon taken by size would change shape at a high scale.
// Drawing this one file at every scale keeps one outline glyph. Empty when
// Breeze has no such file (the theme lookup then stands in).
QString pinnedThemeFile(const QString &name)
{
    // Results are kept for the process, including an empty one for a name with no file, so each
    // name touches the file system at most once.
    static QHash<QString, QString> cache;
    if (auto it = cache.constFind(name); it != cache.constEnd())
        return *it;
    // Within one size the contexts are tried in this order and the first existing file wins, so a
    // name present under both actions and status resolves to actions.
    static const char *const contexts[] = {"actions", "status", "places", "devices", "mimetypes",
                                           "emblems", "apps", "preferences", "categories"};
    // 22 and 16 come first as the sizes the interface draws; 24 and 32 are tried only when neither
    // exists under any context of the current root.
    static const char *const sizes[] = {"22", "16", "24", "32"};
    QStringList roots;
    // Resource paths (those beginning with ':') are skipped; every other theme search path
    // contributes its breeze subdirectory.
    for (const QString &dir : QIcon::themeSearchPaths()) {
        if (!dir.startsWith(u':'))
            roots << dir + QStringLiteral("/breeze");
    }
    // The system Breeze directory is always tried, last; removeDuplicates drops this copy when a
    // search path already produced it, keeping the earlier position.
    roots << QStringLiteral("/usr/share/icons/breeze");
    roots.removeDuplicates();
    QString found;
    // Search order is root, then size, then context: for edit-undo the first root's
    // actions/22/edit-undo.svg is tested before any 16 file, and a second root is consulted only
    // when the first has none of the candidates.
    for (const QString &root : std::as_const(roots)) {
        for (const char *size : sizes) {
            for (const char *context : contexts) {
                const QString path = root + u'/' + QLatin1String(context) + u'/' + QLatin1String(size) + u'/' + name
                                     + QStringLiteral(".svg");
                if (QFile::exists(path)) {
                    found = path;
                    break;
                }
            }
            if (!found.isEmpty())
                break;
        }
        if (!found.isEmpty())
            break;
    }
    cache.insert(name, found);
    return found;
}

} // namespace

void Icons::configure()
{
    // A plain static flag: later calls return at once, so the search paths and theme names are set
    // only once per process.
    static bool done = false;
    if (done)
        return;
    done = true;
    initIconResources();
    // The user's theme first; Breeze (installed with the application's
    // packages) fills in what it lacks, and stands in when the platform
    // names no theme at all (minimal desktops, the offscreen platform).
    QStringList paths = QIcon::themeSearchPaths();
    // Adds the system icon directories when they exist and are not listed yet, after the existing
    // paths, so those keep their precedence.
    for (const QString &dir : {QStringLiteral("/usr/share/icons"), QStringLiteral("/usr/local/share/icons")}) {
        if (!paths.contains(dir) && QDir(dir).exists())
            paths << dir;
    }
    QIcon::setThemeSearchPaths(paths);
    // Breeze becomes the fallback theme, consulted when the current theme lacks a name.
    QIcon::setFallbackThemeName(QStringLiteral("breeze"));
    // An empty theme name and hicolor, the freedesktop base theme, are both replaced by Breeze.
    if (QIcon::themeName().isEmpty() || QIcon::themeName() == QLatin1String("hicolor"))
        QIcon::setThemeName(QStringLiteral("breeze"));
    QStringList fallback = QIcon::fallbackSearchPaths();
    // Breeze's 22-pixel action and status folders also become fallback search paths, which Qt
    // searches by file name when no theme supplies an icon.
    for (const QString &dir : {QStringLiteral("/usr/share/icons/breeze/actions/22"),
                               QStringLiteral("/usr/share/icons/breeze/status/22")}) {
        if (!fallback.contains(dir) && QDir(dir).exists())
            fallback << dir;
    }
    QIcon::setFallbackSearchPaths(fallback);
}

bool Icons::isOwn(const QString &symbol) { return ownSymbols().contains(symbol); }

// An own symbol is answered with its resource path, e.g. chevron.right gives
// :/icons/chevron.right.svg; any other gives its theme name, or an empty string when unknown.
QString Icons::source(const QString &symbol)
{
    if (isOwn(symbol))
        return QStringLiteral(":/icons/%1.svg").arg(symbol);
    return themeNames().value(symbol);
}

QStringList Icons::symbols()
{
    // Own symbols and theme keys are merged and sorted alphabetically; the list is rebuilt on
    // every call.
    QStringList list = ownSymbols();
    list << themeNames().keys();
    list.sort();
    return list;
}

QIcon Icons::icon(const QString &symbol)
{
    // configure runs first so that QIcon::fromTheme below sees the theme and search paths already
    // set.
    configure();
    // One QIcon per symbol for the life of the process; an unknown symbol stores a null icon too,
    // so repeated misses skip the lookups.
    static QHash<QString, QIcon> cache;
    if (auto it = cache.constFind(symbol); it != cache.constEnd())
        return *it;
    QIcon result;
    if (isOwn(symbol)) {
        result = QIcon(source(symbol));
    } else if (const QString name = themeNames().value(symbol); !name.isEmpty()) {
        const QString file = pinnedThemeFile(name);
        // A pinned Breeze file keeps one outline at every size; only a name Breeze lacks goes
        // through the theme lookup, which may pick per-size drawings of the user's theme.
        result = file.isEmpty() ? QIcon::fromTheme(name) : QIcon(file);
    }
    cache.insert(symbol, result);
    return result;
}

QPixmap Icons::pixmap(const QString &symbol, int size, const QColor &color, qreal devicePixelRatio)
{
    configure();
    // A zero or negative size gives a null pixmap; a non-positive ratio is taken as 1.
    if (size <= 0)
        return {};
    const qreal dpr = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    // Size in device pixels: 16 at ratio 1.5 gives qRound(24.0) = 24, at ratio 2 gives 32.
    const int px = qRound(size * dpr);
    // A drawing is read and rendered once per symbol, size, colour and scale:
    // list rows paint their symbols on every frame.
    const QString key = QStringLiteral("Icons/%1/%2/%3/%4")
                            .arg(symbol)
                            .arg(px)
                            .arg(color.isValid() ? QString::number(color.rgba(), 16) : QStringLiteral("-"))
                            .arg(dpr);
    // The key holds both the device size and the ratio, so 16 at 1.5 and 24 at 1 (both 24 device
    // pixels) are separate entries; an opaque red appears as ffff0000, no colour as a dash. An
    // entry QPixmapCache has evicted is simply drawn again.
    QPixmap cached;
    if (QPixmapCache::find(key, &cached))
        return cached;
    // A symbol with a drawing of its own is drawn straight from its SVG; only
    // a theme icon without one needs a QIcon (which loads Qt's icon engine
    // plugins, a noticeable cost at the start).
    const bool own = isOwn(symbol);
    // For a theme symbol this is the pinned Breeze file; it is empty when Breeze lacks the name or
    // the symbol is unknown.
    const QString drawing = own ? source(symbol) : pinnedThemeFile(themeNames().value(symbol));
    QIcon ic;
    // Only without a drawing is the QIcon needed; a null icon, as for an unknown symbol, ends in a
    // null pixmap before anything is drawn.
    if (drawing.isEmpty()) {
        ic = icon(symbol);
        if (ic.isNull())
            return {};
    }
    QImage image(px, px, QImage::Format_ARGB32_Premultiplied);
    // The canvas starts fully transparent so only the drawn shape carries alpha, which the
    // SourceIn fills below depend on.
    image.fill(Qt::transparent);
    if (own && color.isValid()) {
        // Our SVGs draw the shape in black and inner marks in white (like the
        // filled circle badges): recolour the shape, keep the marks.
        QFile file(source(symbol));
        // A file that cannot be opened leaves an empty byte array to render.
        QByteArray svg = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        // Only the exact attribute value "#000" is swapped, e.g. fill="#000" becomes
        // fill="#3366cc" for that colour; white marks and any other spelling of black keep their
        // colour.
        svg.replace("\"#000\"", "\"" + color.name(QColor::HexRgb).toLatin1() + "\"");
        QSvgRenderer renderer(svg);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        // HexRgb drops alpha in the replacement, so the colour's transparency is applied through
        // the painter's opacity instead.
        p.setOpacity(color.alphaF());
        renderer.render(&p, QRectF(0, 0, px, px));
    } else if (!drawing.isEmpty()) {
        // One drawing at every scale.
        QSvgRenderer renderer(drawing);
        // An own symbol without a valid colour also takes this branch and keeps its own black and
        // white.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        renderer.render(&p, QRectF(0, 0, px, px));
        if (color.isValid()) {
            // SourceIn keeps the alpha just drawn and replaces every colour with the tint, so
            // unlike the own-SVG branch, inner marks are tinted too.
            p.setCompositionMode(QPainter::CompositionMode_SourceIn);
            p.fillRect(image.rect(), color);
        }
    } else {
        QPainter p(&image);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // A theme icon without a scalable source stops at its largest fixed
        // size (QIcon never scales up); at a high scale it is scaled here so
        // the symbol keeps its logical size.
        QPixmap source = ic.pixmap(QSize(px, px));
        // Treating the pixmap as ratio 1 makes drawPixmap place it by its pixel size, from which
        // the fitted rectangle is computed.
        source.setDevicePixelRatio(1.0);
        // E.g. px 48 with a 32×24 source gives fitted 48×36, placed at (0, 6) to centre it; a
        // 48×48 source is drawn at its own size.
        const QSize fitted = source.size().scaled(px, px, Qt::KeepAspectRatio);
        p.drawPixmap(QRect(QPoint((px - fitted.width()) / 2, (px - fitted.height()) / 2), fitted), source);
        if (color.isValid()) {
            // Keep the shape (alpha), take the colour: a template image.
            p.setCompositionMode(QPainter::CompositionMode_SourceIn);
            p.fillRect(image.rect(), color);
        }
    }
    QPixmap result = QPixmap::fromImage(image);
    // The ratio makes the pixmap report its logical size: 32 device pixels at ratio 2 lay out as
    // 16.
    result.setDevicePixelRatio(dpr);
    // Stored under the key so the next request for the same symbol, size, colour and scale returns
    // from the cache lookup above.
    QPixmapCache::insert(key, result);
    return result;
}

QIcon Icons::tinted(const QString &symbol, const QColor &color)
{
    QIcon result;
    // Ten pixmaps, five logical sizes at ratios 1 and 2, give QIcon a close match for common sizes
    // on normal and doubled screens; null ones are skipped, so an unknown symbol gives a null
    // icon.
    for (int size : {12, 16, 22, 32, 48}) {
        for (qreal dpr : {1.0, 2.0}) {
            const QPixmap pm = pixmap(symbol, size, color, dpr);
            if (!pm.isNull())
                result.addPixmap(pm);
        }
    }
    return result;
}
