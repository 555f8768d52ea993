/*
 * Draws a back control on a tool button: a left chevron and then its text, placed by the constants
 * below so that sizeHint measures what paintEvent draws. The font is set explicitly, so it does
 * not follow the application font on its own; changeEvent rebuilds it and asks for a new size
 * hint. A tinted plate appears under the pointer or while pressed, and a ring appears with
 * keyboard focus.
 */
#include "UI/Look/PageBackButton.h"

#include "UI/Look/FormStyle.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {
// Left to right the button is padding, chevron box, gap, text, padding, in pixels.
constexpr qreal kBackTextSize = 14;
constexpr qreal kBackChevron = 11;
constexpr qreal kBackPadding = 7;
constexpr qreal kBackGap = 3;
} // namespace

PageBackButton::PageBackButton(QWidget *parent)
    : QToolButton(parent)
{
    setObjectName(QStringLiteral("pageBack"));
    setText(QStringLiteral("返回"));
    setToolTip(QStringLiteral("返回"));
    setAccessibleName(QStringLiteral("返回"));
    // Tab focus only, so a click leaves the keyboard focus where it was.
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFont(FormStyle::font(kBackTextSize, QFont::Medium));
}

QSize PageBackButton::sizeHint() const
{
    const QFontMetricsF metrics(FormStyle::font(kBackTextSize, QFont::Medium));
    // With a text advance of 28.4 px and a chevron box b, the width is 7 + b + 3 + 28.4 + 7 + 2 =
    // b + 47.4, rounded up.
    const qreal width = kBackPadding + FormStyle::symbolBox(kBackChevron) + kBackGap
                        + metrics.horizontalAdvance(text()) + kBackPadding + 2;
    return QSize(int(std::ceil(width)), kHeight);
}

void PageBackButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPalette &pal = palette();
    // Inset by half a pixel so the antialiased edges of the plate and ring fall inside the widget.
    const QRectF plate = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (isEnabled() && (isDown() || underMouse())) {
        p.setPen(Qt::NoPen);
        p.setBrush(FormStyle::accent(pal, isDown() ? 0.2 : 0.1));
        p.drawRoundedRect(plate, kRadius, kRadius);
    }
    const QColor ink = isEnabled() ? FormStyle::accent(pal, isDown() ? 0.75 : 1.0) : FormStyle::tertiary(pal);
    const qreal box = FormStyle::symbolBox(kBackChevron);
    FormStyle::chevron(p, QRectF(kBackPadding, (height() - box) / 2, box, box), FormStyle::Chevron::Left, ink, 1.8);
    p.setFont(font());
    p.setPen(ink);
    // The same offset that sizeHint counts before the text.
    const qreal textLeft = kBackPadding + box + kBackGap;
    p.drawText(QRectF(textLeft, 0, width() - textLeft, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
    if (FormStyle::showsFocus(this))
        FormStyle::focusRing(p, plate, kRadius, pal);
}

void PageBackButton::changeEvent(QEvent *event)
{
    QToolButton::changeEvent(event);
    if (event->type() == QEvent::ApplicationFontChange) {
        setFont(FormStyle::font(kBackTextSize, QFont::Medium));
        // The text metrics changed, so layouts must ask sizeHint again.
        updateGeometry();
    }
}

#include "moc_PageBackButton.cpp"
