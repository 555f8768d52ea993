/*
 * Gathers shared painting helpers for form controls: palette-derived colours, fonts, vector glyphs
 * built from painter paths, a symbol lookup that falls back to tinted icons, and index helpers for
 * option lists. A lazily made application-wide event filter records which widget last took focus
 * from the keyboard, so showsFocus can tell keyboard focus from mouse focus; font() creates that
 * filter before controls are shown. The painting helpers save and restore the painter around their
 * work.
 */
#include "UI/Look/FormStyle.h"

#include "Core/Color.h"
#include "Core/ThemeStore.h"
#include "Platform/AppStyle.h"
#include "Platform/Appearance.h"
#include "Platform/Icons.h"

#include <QApplication>
#include <QFocusEvent>
#include <QPointer>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPaintEngine>
#include <QPainter>
#include <QScreen>
#include <QWidget>
#include <QtMath>

#include <algorithm>

namespace FormStyle {

namespace {

qreal logicalDpi()
{
    // Without a primary screen, 96 DPI is assumed.
    if (auto *screen = QGuiApplication::primaryScreen())
        return screen->logicalDotsPerInchY();
    return 96.0;
}

// Remembers the last widget that took focus from the keyboard.
class FocusTracker : public QObject
{
public:
    // A QPointer, so it turns null when the widget is deleted.
    QPointer<QWidget> keyboardFocus;

    static FocusTracker &instance()
    {
        // Made once, parented to the application and installed as its event filter, so it sees
        // FocusIn on every widget.
        static FocusTracker *tracker = [] {
            auto *t = new FocusTracker;
            t->setParent(qApp);
            qApp->installEventFilter(t);
            return t;
        }();
        return *tracker;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn && watched->isWidgetType()) {
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            const bool keyboard = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason
                || reason == Qt::ShortcutFocusReason;
            // Focus taken any other way clears the record, so a clicked control shows no focus
            // indication.
            keyboardFocus = keyboard ? static_cast<QWidget *>(watched) : nullptr;
        }
        return false;
    }
};

} // namespace

void trackKeyboardFocus()
{
    FocusTracker::instance();
}

bool showsFocus(const QWidget *w)
{
    // Both checks are needed, because keyboardFocus can still name a widget that has lost focus
    // since.
    return w && w->hasFocus() && FocusTracker::instance().keyboardFocus == w;
}

QFont font(qreal px, QFont::Weight weight)
{
    FocusTracker::instance(); // watching focus before any control is shown
    // Velmora's sizes are logical pixels, as the interface font takes them.
    return Appearance::font(px, weight);
}

QFont monoDigitFont(qreal px)
{
    // The system fonts set their figures on equal widths by default; Qt 6.4
    // cannot ask for the OpenType feature explicitly.
    return font(px);
}

QFont monoFont(qreal px)
{
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // Converts logical pixels to points: at 96 DPI, 13 px gives 13 × 72 / 96 = 9.75 pt.
    f.setPointSizeF(px * 72.0 / logicalDpi());
    return f;
}

bool isDark(const QPalette &pal)
{
    return Appearance::isDark(pal);
}

void setTextColor(QWidget *w, const QColor &c)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, c);
    w->setPalette(pal);
}

QColor withAlpha(QColor c, qreal opacity)
{
    // The opacity scales the existing alpha instead of replacing it, so a colour at alpha 0.5 with
    // opacity 0.5 ends at 0.25.
    c.setAlphaF(float(c.alphaF() * opacity));
    return c;
}

QColor primary(const QPalette &pal, qreal opacity)
{
    return withAlpha(pal.color(QPalette::Active, QPalette::Text), opacity);
}

QColor secondary(const QPalette &pal, qreal opacity)
{
    // The text colour at 55% on dark palettes and 50% on light ones, times opacity: opacity 0.8 on
    // dark gives 0.44.
    return withAlpha(pal.color(QPalette::Active, QPalette::Text), (isDark(pal) ? 0.55 : 0.5) * opacity);
}

QColor tertiary(const QPalette &pal)
{
    return withAlpha(pal.color(QPalette::Active, QPalette::Text), isDark(pal) ? 0.3 : 0.28);
}

QColor accent(const QPalette &pal, qreal opacity)
{
    return withAlpha(pal.color(QPalette::Active, QPalette::Highlight), opacity);
}

QColor onAccent(const QPalette &pal)
{
    // The colour for content on the accent comes from ChatTheme::onColor, given the highlight as a
    // hex string.
    return ChatTheme::onColor(Color::hexString(pal.color(QPalette::Active, QPalette::Highlight)));
}

QColor textBackground(const QPalette &pal)
{
    return pal.color(QPalette::Active, QPalette::Base);
}

QColor pageBackground(const QPalette &pal)
{
    return isDark(pal) ? QColor(0x1E, 0x1E, 0x1E) : QColor(0xFF, 0xFF, 0xFF);
}

QColor popoverBackground(const QPalette &pal)
{
    return AppStyle::menuSurface(pal);
}

QColor popoverBorder(const QPalette &pal)
{
    return isDark(pal) ? QColor(255, 255, 255, 36) : QColor(0, 0, 0, 30);
}

QColor red(const QPalette &pal, qreal opacity)
{
    return withAlpha(isDark(pal) ? QColor(0xFF, 0x45, 0x3A) : QColor(0xFF, 0x3B, 0x30), opacity);
}

QColor gray(qreal opacity)
{
    return withAlpha(QColor(0x8E, 0x8E, 0x93), opacity);
}

void fillRounded(QPainter &p, const QRectF &r, qreal radius, const QColor &fill,
                 const QColor &stroke, qreal borderWidth)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(r, radius, radius);
    // An invalid or fully transparent stroke, or a width of zero, leaves a plain fill.
    if (borderWidth > 0 && stroke.isValid() && stroke.alpha() > 0) {
        // The stroke is inset by half its width so it lies wholly inside r: a 1 px border at
        // radius 15 is drawn on r shrunk by 0.5 at radius 14.5.
        const qreal h = borderWidth / 2;
        QPen pen(stroke, borderWidth);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(r.adjusted(h, h, -h, -h), radius - h, radius - h);
    }
    p.restore();
}

void focusRing(QPainter &p, const QRectF &r, qreal radius, const QPalette &pal)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(accent(pal, 0.5), 2));
    p.setBrush(Qt::NoBrush);
    // The 2 px pen is centred 1 px inside r, so the ring's outer edge meets r and nothing spills
    // past it.
    p.drawRoundedRect(r.adjusted(1, 1, -1, -1), radius, radius);
    p.restore();
}

void checkmark(QPainter &p, const QRectF &r, const QColor &c, qreal weight)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(c, weight, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    QPainterPath path;
    // The points are fractions of r: a short stroke down from the left to the low point, then a
    // long one up to the top right.
    path.moveTo(r.left() + r.width() * 0.12, r.top() + r.height() * 0.55);
    path.lineTo(r.left() + r.width() * 0.40, r.top() + r.height() * 0.82);
    path.lineTo(r.left() + r.width() * 0.88, r.top() + r.height() * 0.20);
    p.drawPath(path);
    p.restore();
}

void chevron(QPainter &p, const QRectF &r, Chevron dir, const QColor &c, qreal weight)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(c, weight, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    // A chevron occupies a box about half as deep as it is wide.
    const QPointF m = r.center();
    // a is the half width, 42% of the smaller side, and b half of that; in a 20 px square a = 8.4
    // and b = 4.2, so a down chevron spans 16.8 × 4.2 px around the centre.
    const qreal a = std::min(r.width(), r.height()) * 0.42;
    const qreal b = a * 0.5;
    QPolygonF poly;
    switch (dir) {
    case Chevron::Down:
        poly << QPointF(m.x() - a, m.y() - b) << QPointF(m.x(), m.y() + b) << QPointF(m.x() + a, m.y() - b);
        break;
    case Chevron::Up:
        poly << QPointF(m.x() - a, m.y() + b) << QPointF(m.x(), m.y() - b) << QPointF(m.x() + a, m.y() + b);
        break;
    case Chevron::Right:
        poly << QPointF(m.x() - b, m.y() - a) << QPointF(m.x() + b, m.y()) << QPointF(m.x() - b, m.y() + a);
        break;
    case Chevron::Left:
        poly << QPointF(m.x() + b, m.y() - a) << QPointF(m.x() - b, m.y()) << QPointF(m.x() + b, m.y() + a);
        break;
    }
    p.drawPolyline(poly);
    p.restore();
}

bool fieldGlyph(QPainter &p, const QString &name, const QRectF &r, const QColor &c)
{
    const bool calendar = name == QLatin1String("calendar");
    // Only the calendar and the clock are drawn here; any other name returns false without
    // painting.
    if (!calendar && name != QLatin1String("clock"))
        return false;
    const qreal d = std::min(r.width(), r.height());
    const QRectF sq(r.center().x() - d / 2, r.center().y() - d / 2, d, d);
    // The stroke grows with the glyph at 9.5% of its side but never below 1.3 px, so a 12 px glyph
    // uses 1.3 rather than 1.14.
    const qreal weight = std::max(1.3, d * 0.095);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(c, weight, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    if (calendar) {
        // A page with its top band and the two rings it hangs from.
        const QRectF page(sq.left() + d * 0.1, sq.top() + d * 0.18, d * 0.8, d * 0.72);
        p.drawRoundedRect(page, d * 0.14, d * 0.14);
        const qreal band = page.top() + d * 0.22;
        p.drawLine(QPointF(page.left(), band), QPointF(page.right(), band));
        for (const qreal x : {sq.left() + d * 0.32, sq.left() + d * 0.68})
            p.drawLine(QPointF(x, sq.top() + d * 0.06), QPointF(x, sq.top() + d * 0.28));
    } else {
        // A dial with its hands at ten past twelve.
        const QPointF m = sq.center();
        const qreal radius = d * 0.42;
        p.drawEllipse(m, radius, radius);
        p.drawPolyline(QPolygonF{QPointF(m.x(), m.y() - radius * 0.58), m, QPointF(m.x() + radius * 0.45, m.y() + radius * 0.2)});
    }
    p.restore();
    return true;
}

void exclamationCircle(QPainter &p, const QRectF &r, const QColor &fill, const QColor &mark)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const qreal d = std::min(r.width(), r.height());
    const QRectF c(r.center().x() - d / 2, r.center().y() - d / 2, d, d);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawEllipse(c);
    // The bar, its width and the dot are all fractions of the diameter, so the mark scales with
    // the circle.
    p.setPen(QPen(mark, d * 0.13, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(c.center().x(), c.top() + d * 0.24), QPointF(c.center().x(), c.top() + d * 0.56));
    p.setPen(Qt::NoPen);
    p.setBrush(mark);
    p.drawEllipse(QPointF(c.center().x(), c.top() + d * 0.74), d * 0.075, d * 0.075);
    p.restore();
}

namespace {

void circleOutline(QPainter &p, const QRectF &r, const QColor &c, qreal w)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(c, w));
    p.setBrush(Qt::NoBrush);
    // Taking the pen width off the diameter keeps the stroked circle inside r.
    const qreal d = std::min(r.width(), r.height()) - w;
    p.drawEllipse(r.center(), d / 2, d / 2);
    p.restore();
}

void eye(QPainter &p, const QRectF &r, const QColor &c, bool slash)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const qreal w = r.width() * 0.9, h = r.height() * 0.55;
    const QRectF e(r.center().x() - w / 2, r.center().y() - h / 2, w, h);
    QPainterPath path;
    path.moveTo(e.left(), e.center().y());
    // Two quadratic curves through control points above and below the box form the eye's outline;
    // the pupil is a filled circle inside it.
    path.quadTo(e.center().x(), e.top() - h * 0.45, e.right(), e.center().y());
    path.quadTo(e.center().x(), e.bottom() + h * 0.45, e.left(), e.center().y());
    p.setPen(QPen(c, 1.4));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(e.center(), h * 0.32, h * 0.32);
    if (slash) {
        p.setPen(QPen(c, 1.4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(r.left() + r.width() * 0.15, r.top() + r.height() * 0.15),
                   QPointF(r.right() - r.width() * 0.15, r.bottom() - r.height() * 0.15));
    }
    p.restore();
}

} // namespace

// Draws a named symbol centred in the largest square that fits in r: a vector shape for the names
// matched below, otherwise a tinted pixmap from Icons. False means nothing was drawn.
bool symbol(QPainter &p, const QString &name, const QRectF &r, const QColor &c)
{
    const qreal d = std::min(r.width(), r.height());
    const QRectF sq(r.center().x() - d / 2, r.center().y() - d / 2, d, d);
    if (name == QLatin1String("checkmark")) {
        checkmark(p, sq.adjusted(d * 0.1, d * 0.12, -d * 0.1, -d * 0.12), c, std::max(1.2, d * 0.16));
        return true;
    }
    if (name == QLatin1String("chevron.down")) {
        chevron(p, sq, Chevron::Down, c, std::max(1.2, d * 0.14));
        return true;
    }
    if (name == QLatin1String("chevron.right")) {
        chevron(p, sq, Chevron::Right, c, std::max(1.2, d * 0.14));
        return true;
    }
    if (name == QLatin1String("chevron.left")) {
        chevron(p, sq, Chevron::Left, c, std::max(1.2, d * 0.14));
        return true;
    }
    if (name == QLatin1String("exclamationmark.circle.fill")) {
        exclamationCircle(p, sq, c, Qt::white);
        return true;
    }
    if (name == QLatin1String("circle")) {
        circleOutline(p, sq.adjusted(d * 0.06, d * 0.06, -d * 0.06, -d * 0.06), c, std::max(1.0, d * 0.08));
        return true;
    }
    if (name == QLatin1String("largecircle.fill.circle")) {
        const QRectF o = sq.adjusted(d * 0.06, d * 0.06, -d * 0.06, -d * 0.06);
        circleOutline(p, o, c, std::max(1.0, d * 0.08));
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawEllipse(o.center(), o.width() * 0.27, o.width() * 0.27);
        p.restore();
        return true;
    }
    if (name == QLatin1String("square")) {
        const QRectF b = sq.adjusted(d * 0.1, d * 0.1, -d * 0.1, -d * 0.1);
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(c, std::max(1.0, d * 0.08)));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(b, d * 0.18, d * 0.18);
        p.restore();
        return true;
    }
    if (name == QLatin1String("checkmark.square.fill")) {
        const QRectF b = sq.adjusted(d * 0.08, d * 0.08, -d * 0.08, -d * 0.08);
        fillRounded(p, b, d * 0.2, c);
        checkmark(p, b.adjusted(b.width() * 0.2, b.height() * 0.22, -b.width() * 0.2, -b.height() * 0.22),
                  Qt::white, std::max(1.3, d * 0.12));
        return true;
    }
    if (name == QLatin1String("eye")) {
        eye(p, sq, c, false);
        return true;
    }
    if (name == QLatin1String("eye.slash")) {
        eye(p, sq, c, true);
        return true;
    }
    // Every other symbol comes from the shared icon provider, tinted.
    const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    const QPixmap pm = Icons::pixmap(name, qCeil(d), c, dpr);
    // If Icons returns a null pixmap, nothing is drawn and false is returned.
    if (pm.isNull())
        return false;
    p.drawPixmap(sq, pm, QRectF(pm.rect()));
    return true;
}

// Returns the first index whose rectangle contains pos, or -1 when none does; where rectangles
// overlap, the lower index wins.
int optionAt(int count, const std::function<QRect(int)> &rect, const QPoint &pos)
{
    for (int i = 0; i < count; ++i)
        if (rect(i).contains(pos))
            return i;
    return -1;
}

// Moves from the first selected index by step, clamped to the list: with 5 options, index 3
// selected and step 2 gives 4. With nothing selected it gives 0; it gives -1 for an empty list or
// when the clamped index equals the current one, so the caller can tell that nothing moved.
int steppedOption(int count, const std::function<bool(int)> &isSelected, int step)
{
    if (count <= 0)
        return -1;
    int current = -1;
    for (int i = 0; i < count; ++i)
        if (isSelected(i)) {
            current = i;
            break;
        }
    const int next = current < 0 ? 0 : std::clamp(current + step, 0, count - 1);
    return next == current ? -1 : next;
}

} // namespace FormStyle

qreal FormStyle::paintScale(const QPainter &p, const QWidget *w)
{
    // The engine's paint device, such as a pixmap or image, can have a ratio other than the
    // widget's, so it is asked first, then the widget, then 1.
    const QPaintEngine *engine = p.paintEngine();
    if (const QPaintDevice *target = engine ? engine->paintDevice() : nullptr)
        return target->devicePixelRatioF();
    return w ? w->devicePixelRatioF() : 1.0;
}
