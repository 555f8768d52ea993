/*
 * A Fusion-based proxy style that reshapes scroll bars, rounded menus, list focus rings and
 * password masking. Scroll bars have no arrows, and one geometry helper feeds subControlRect,
 * hitTestComplexControl and drawScrollBar, so clicks land on what is drawn. The handle is thin and
 * widens on hover or press. polish makes menus translucent and attaches a shadow before their
 * window exists. After that, roundedMenu recognises those menus, and pixelMetric, drawPrimitive
 * and drawControl paint one rounded panel and recolour its items to match. Password fields get a
 * narrow bullet chosen per font and are masked with no delay.
 */
#include "Platform/AppStyle.h"

#include "Platform/PopupShadow.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOption>

#include <algorithm>

namespace {

// Window text at the given opacity; for example, 0.5 gives an alpha of about 128. Scroll handles
// and tracks take their colour from the palette's text this way.
QColor ink(const QPalette &pal, qreal opacity)
{
    QColor c = pal.color(QPalette::Active, QPalette::WindowText);
    c.setAlphaF(float(opacity));
    return c;
}

// A window colour with lightness below 128 of 255 counts as a dark theme.
bool darkPalette(const QPalette &pal) { return pal.color(QPalette::Active, QPalette::Window).lightness() < 128; }

// A menu we round: translucent, so its corners can be clear.
bool roundedMenu(const QWidget *widget)
{
    // Only menus that polish could make translucent match. Other menus keep Fusion's square
    // drawing.
    return qobject_cast<const QMenu *>(widget) && widget->testAttribute(Qt::WA_TranslucentBackground);
}

// The three regions along an arrowless scroll bar. subPage and addPage fill the lane before and
// after the slider.
struct ScrollGeometry {
    QRect slider;
    QRect subPage;
    QRect addPage;
};

// The handle's share of the lane equals page / (range + page). For example, a 200 px lane with
// range 900 and page step 100 gives 200·100/1000 = 20 px. The result is then raised to
// kHandleMinLength, or to the whole lane if the lane is shorter. With nothing to scroll, the
// handle fills the lane at position 0.
ScrollGeometry scrollGeometry(const QStyleOptionSlider &sb)
{
    const QRect r = sb.rect;
    const bool horizontal = sb.orientation == Qt::Horizontal;
    const int length = horizontal ? r.width() : r.height();
    // Computed in 64 bits, because maximum minus minimum can exceed the int range.
    const qint64 range = qint64(sb.maximum) - sb.minimum;
    int handle = length;
    int pos = 0;
    if (range > 0 && length > 0) {
        // A page step of zero counts as 1, so the handle still gets a length above zero.
        const qint64 page = std::max<qint64>(sb.pageStep, 1);
        handle = int(std::clamp<qint64>(length * page / (range + page), 0, length));
        handle = std::clamp(handle, std::min(AppStyle::kHandleMinLength, length), length);
        // Maps sliderPosition into the free span, length minus handle, honouring upsideDown.
        pos = QStyle::sliderPositionFromValue(sb.minimum, sb.maximum, sb.sliderPosition, length - handle,
                                              sb.upsideDown);
    }
    ScrollGeometry g;
    if (horizontal) {
        g.slider = QRect(r.x() + pos, r.y(), handle, r.height());
        g.subPage = QRect(r.x(), r.y(), pos, r.height());
        g.addPage = QRect(r.x() + pos + handle, r.y(), length - pos - handle, r.height());
    } else {
        g.slider = QRect(r.x(), r.y() + pos, r.width(), handle);
        g.subPage = QRect(r.x(), r.y(), r.width(), pos);
        g.addPage = QRect(r.x(), r.y() + pos + handle, r.width(), length - pos - handle);
    }
    return g;
}

} // namespace

// Everything not overridden here is handled by a Fusion base style, which QProxyStyle takes
// ownership of.
AppStyle::AppStyle()
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
{
}

QChar AppStyle::passwordCharacter(const QFont &font)
{
    // The first candidate that the font draws at most half an em wide; a
    // full-width bullet (the CJK fonts') spaces the dots out like a ruler.
    const QFontMetricsF fm(font);
    // Half an em plus a little slack: 0.55 of the font's line height.
    const qreal limit = fm.height() * 0.55;
    QChar narrowest(u'\u2022');
    qreal narrowestAdvance = 1e9;
    // The candidates are tried in order: bullet, bullet operator, middle dot. Glyphs the font
    // lacks are skipped. If none is narrow enough, the narrowest one present is used, or U+2022
    // when the font has none of them.
    for (const char16_t c : {u'\u2022', u'\u2219', u'\u00B7'}) {
        if (!fm.inFontUcs4(c))
            continue;
        const qreal advance = fm.horizontalAdvance(QChar(c));
        if (advance <= limit)
            return QChar(c);
        if (advance < narrowestAdvance) {
            narrowestAdvance = advance;
            narrowest = QChar(c);
        }
    }
    return narrowest;
}

QColor AppStyle::menuSurface(const QPalette &pal)
{
    // Fixed surface colours rather than palette ones: dark grey on dark palettes, white otherwise.
    // drawControl and drawPrimitive both use this, so the items and the panel match.
    return darkPalette(pal) ? QColor(0x2C, 0x2C, 0x2E) : QColor(0xFF, 0xFF, 0xFF);
}

int AppStyle::pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const
{
    // Rounded menus lose their frame width and get kMenuMargin as padding instead, which keeps
    // items inside the rounded corners. Scroll bars get a fixed extent and leave no gap or overlap
    // with their view.
    switch (metric) {
    case PM_MenuPanelWidth:
        return roundedMenu(widget) ? 0 : QProxyStyle::pixelMetric(metric, option, widget);
    case PM_MenuHMargin:
    case PM_MenuVMargin:
        return roundedMenu(widget) ? kMenuMargin : QProxyStyle::pixelMetric(metric, option, widget);
    case PM_ScrollBarExtent:
        return kScrollBarExtent;
    case PM_ScrollBarSliderMin:
        return kHandleMinLength;
    case PM_ScrollView_ScrollBarSpacing:
    case PM_ScrollView_ScrollBarOverlap:
        return 0;
    default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

int AppStyle::styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                        QStyleHintReturn *returnData) const
{
    switch (hint) {
    case SH_LineEdit_PasswordCharacter:
        // Returns the code unit of the chosen glyph, measured in the widget's font, or in the
        // application font when there is no widget.
        return passwordCharacter(widget ? widget->font() : QApplication::font()).unicode();
    case SH_LineEdit_PasswordMaskDelay:
        // A zero delay masks each typed character at once.
        return 0;
    // A zero for transient keeps scroll bars laid out instead of overlaying the content. A zero
    // for absolute position makes a click in the lane page rather than jump.
    case SH_ScrollBar_Transient:
        return 0;
    case SH_ScrollBar_LeftClickAbsolutePosition:
        return 0;
    case SH_EtchDisabledText:
        // An etched copy under a dimmed menu item reads as a blurred double
        // on the dark surface; the disabled colour alone says it.
        return 0;
    default:
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
}

QRect AppStyle::subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl sub,
                               const QWidget *widget) const
{
    if (control == CC_ScrollBar) {
        // Non-slider options fall through to Fusion.
        if (const auto *sb = qstyleoption_cast<const QStyleOptionSlider *>(option)) {
            const ScrollGeometry g = scrollGeometry(*sb);
            switch (sub) {
            case SC_ScrollBarSlider:
                return g.slider;
            case SC_ScrollBarSubPage:
                return g.subPage;
            case SC_ScrollBarAddPage:
                return g.addPage;
            case SC_ScrollBarGroove:
                return sb->rect;
            default:
                return {}; // no arrow buttons
            }
        }
    }
    return QProxyStyle::subControlRect(control, option, sub, widget);
}

QStyle::SubControl AppStyle::hitTestComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                                                   const QPoint &pos, const QWidget *widget) const
{
    if (control == CC_ScrollBar) {
        if (const auto *sb = qstyleoption_cast<const QStyleOptionSlider *>(option)) {
            const ScrollGeometry g = scrollGeometry(*sb);
            // Tests the same rectangles subControlRect returns, slider first.
            if (g.slider.contains(pos))
                return SC_ScrollBarSlider;
            if (g.subPage.contains(pos))
                return SC_ScrollBarSubPage;
            if (g.addPage.contains(pos))
                return SC_ScrollBarAddPage;
            // A point inside the lane but in no region counts as the groove; a point outside the
            // lane hits nothing.
            return sb->rect.contains(pos) ? SC_ScrollBarGroove : SC_None;
        }
    }
    return QProxyStyle::hitTestComplexControl(control, option, pos, widget);
}

void AppStyle::drawScrollBar(const QStyleOptionComplex *option, QPainter *painter, const QWidget *) const
{
    const auto *sb = qstyleoption_cast<const QStyleOptionSlider *>(option);
    if (!sb || sb->maximum <= sb->minimum)
        return; // nothing to scroll: a quiet empty lane
    const bool enabled = sb->state & State_Enabled;
    const bool pressed = (sb->activeSubControls & SC_ScrollBarSlider) && (sb->state & State_Sunken);
    const bool hovered = enabled && (sb->state & State_MouseOver);
    const bool wide = hovered || pressed;
    const bool horizontal = sb->orientation == Qt::Horizontal;
    const bool dark = darkPalette(sb->palette);
    // The handle widens and moves closer to the window-side edge while hovered or pressed.
    const qreal thickness = wide ? kHandleWide : kHandleThin;
    const qreal edge = wide ? 1 : 2; // space to the window-side edge
    constexpr qreal kEnds = 2;           // space at both ends of the handle

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    const QRectF lane = sb->rect;
    // Turns a span along the lane into a bar across it. The bar is inset kEnds at both ends, is
    // thickness wide, and sits edge px in from the bottom side (horizontal) or right side
    // (vertical).
    auto across = [&](const QRectF &along) {
        return horizontal ? QRectF(along.left() + kEnds, lane.bottom() + 1 - edge - thickness,
                                   std::max<qreal>(0, along.width() - 2 * kEnds), thickness)
                          : QRectF(lane.right() + 1 - edge - thickness, along.top() + kEnds, thickness,
                                   std::max<qreal>(0, along.height() - 2 * kEnds));
    };
    // The faint track is drawn only while the handle is wide.
    if (wide) {
        painter->setBrush(ink(sb->palette, dark ? 0.08 : 0.05));
        const QRectF track = across(lane);
        painter->drawRoundedRect(track, thickness / 2, thickness / 2);
    }
    // Opacity rises with interaction. A disabled bar is always the faintest, and hover only counts
    // on an enabled bar.
    const qreal alpha = !enabled ? 0.14 : pressed ? 0.55 : hovered ? 0.45 : dark ? 0.34 : 0.30;
    painter->setBrush(ink(sb->palette, alpha));
    // Uses the same slider rectangle as hit testing, so the drawn handle sits where clicks land.
    const QRectF handle = across(QRectF(scrollGeometry(*sb).slider));
    painter->drawRoundedRect(handle, thickness / 2, thickness / 2);
    painter->restore();
}

void AppStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                                  const QWidget *widget) const
{
    if (control == CC_ScrollBar) {
        drawScrollBar(option, painter, widget);
        return;
    }
    QProxyStyle::drawComplexControl(control, option, painter, widget);
}

void AppStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                           const QWidget *widget) const
{
    // These overrides apply only to menus that polish made translucent.
    if (roundedMenu(widget)) {
        if (element == CE_MenuEmptyArea)
            return; // the panel is drawn once, rounded
        if (element == CE_MenuItem) {
            if (const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option)) {
                // Fusion fills items with the base colour lightened by 8 %:
                // hand it a base that lightens to our surface.
                QStyleOptionMenuItem copy = *item;
                // darker(108) roughly undoes Fusion's 8 % lightening, so the filled item comes
                // back to about menuSurface.
                const QColor base = menuSurface(item->palette).darker(108);
                for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
                    copy.palette.setColor(group, QPalette::Base, base);
                QProxyStyle::drawControl(element, &copy, painter, widget);
                return;
            }
        }
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

void AppStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                             const QWidget *widget) const
{
    // The frame is skipped, and the panel is drawn once as a rounded rectangle with a hairline
    // border.
    if (roundedMenu(widget) && (element == PE_PanelMenu || element == PE_FrameMenu)) {
        if (element == PE_FrameMenu)
            return;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // Source composition clears the whole rectangle first, so the corners outside the rounded
        // shape stay transparent on the translucent window.
        painter->setCompositionMode(QPainter::CompositionMode_Source);
        painter->fillRect(option->rect, Qt::transparent);
        painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
        const bool dark = darkPalette(option->palette);
        painter->setPen(QPen(dark ? QColor(255, 255, 255, 36) : QColor(0, 0, 0, 30), 1));
        painter->setBrush(menuSurface(option->palette));
        // The half-pixel inset centres the 1 px pen on whole pixels so the border stays sharp; the
        // radius shrinks by the same amount.
        painter->drawRoundedRect(QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5), kMenuRadius - 0.5,
                                 kMenuRadius - 0.5);
        painter->restore();
        return;
    }
    if (element == PE_FrameFocusRect && qobject_cast<const QAbstractItemView *>(widget)) {
        // The focused row of a list: a rounded accent ring inside the row.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        QColor ring = option->palette.color(QPalette::Active, QPalette::Highlight);
        ring.setAlphaF(0.75f);
        painter->setPen(QPen(ring, 2));
        painter->setBrush(Qt::NoBrush);
        // The 1.5 px inset keeps the 2 px pen fully inside the row.
        painter->drawRoundedRect(QRectF(option->rect).adjusted(1.5, 1.5, -1.5, -1.5), 5, 5);
        painter->restore();
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void AppStyle::polish(QWidget *widget)
{
    // Scroll bars need hover events for State_MouseOver to reach drawScrollBar. Menus are made
    // translucent only while their native window is not yet created, and only where PopupShadow is
    // supported. That translucency is what roundedMenu checks afterwards.
    QProxyStyle::polish(widget);
    if (qobject_cast<QScrollBar *>(widget))
        widget->setAttribute(Qt::WA_Hover, true);
    if (qobject_cast<QMenu *>(widget) && !widget->testAttribute(Qt::WA_WState_Created) && PopupShadow::supported()) {
        widget->setAttribute(Qt::WA_TranslucentBackground, true);
        PopupShadow::attach(widget, kMenuRadius);
    }
}

void AppStyle::unpolish(QWidget *widget)
{
    // Only the base unpolish runs; the attributes set in polish stay on the widget.
    QProxyStyle::unpolish(widget);
}

#include "moc_AppStyle.cpp"
