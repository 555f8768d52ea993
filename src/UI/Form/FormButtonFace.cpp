/*
 * Measures and draws the kit's button face. Its static helpers are used by FormButton, and the
 * same code backs a standalone widget that paints itself. sizeFor() and paint() share the
 * constants below, so a face is sized for exactly the title and icon it draws: padding on both
 * sides and a fixed height. The widget keeps a title and two look flags; lookFor() turns the flags
 * into one Look when painting.
 */
#include "UI/Form/FormButtonFace.h"

#include "UI/Look/FormStyle.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QtMath>

namespace {
constexpr qreal kFaceTitleSize = 13.5;
constexpr int kFaceSymbolSize = 13;
constexpr int kFaceSymbolGap = 5;
// Blank space on each side of the content, counted twice in the width.
constexpr int kPadding = 20;
} // namespace

FormButtonFace::FormButtonFace(const QString &title, Look look, QWidget *parent)
    : QWidget(parent), m_title(title), m_primary(look == Look::Primary), m_danger(look == Look::Danger)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void FormButtonFace::setTitle(const QString &title)
{
    if (m_title == title)
        return;
    m_title = title;
    updateGeometry();
    update();
}

void FormButtonFace::setPrimary(bool primary)
{
    m_primary = primary;
    update();
}

void FormButtonFace::setDanger(bool danger)
{
    m_danger = danger;
    update();
}

FormButtonFace::Look FormButtonFace::lookFor(bool primary, bool danger)
{
    // Primary wins, so a face with both flags set is drawn as Primary.
    if (primary)
        return Look::Primary;
    return danger ? Look::Danger : Look::Plain;
}

QSize FormButtonFace::sizeFor(const QString &title, const QString &symbol)
{
    const QFontMetricsF fm(FormStyle::font(kFaceTitleSize, QFont::Medium));
    const int icon = symbol.isEmpty() ? 0 : kFaceSymbolSize + kFaceSymbolGap;
    // Example: a title 60.3 px wide with a symbol gives ceil 61, plus 13 and 5 for the icon, plus
    // 40 of padding, so 119 wide.
    return QSize(qCeil(fm.horizontalAdvance(title)) + icon + 2 * kPadding, FormStyle::kButtonHeight);
}

QSize FormButtonFace::sizeHint() const
{
    // The standalone widget passes no symbol here or to paint().
    return sizeFor(m_title);
}

void FormButtonFace::paint(QPainter &p, const QRectF &rect, const QString &title, Look look, bool enabled,
                         const QPalette &pal, const QString &symbol)
{
    QColor text, fill, stroke;
    // Disabled comes before the look, so a disabled primary or danger face looks the same as a
    // disabled plain one.
    if (!enabled) {
        text = FormStyle::primary(pal, 0.35);
        fill = FormStyle::primary(pal, 0.06);
        stroke = FormStyle::border(pal);
    } else if (look == Look::Primary) {
        text = FormStyle::onAccent(pal);
        fill = FormStyle::accent(pal);
        // A primary face has no visible border, only the accent fill.
        stroke = Qt::transparent;
    } else {
        text = look == Look::Danger ? FormStyle::red(pal) : FormStyle::primary(pal);
        fill = FormStyle::textBackground(pal);
        stroke = FormStyle::border(pal);
    }
    FormStyle::fillRounded(p, rect, FormStyle::kButtonRadius, fill, stroke, 1);
    // save() and restore() keep the font and pen set here from reaching the caller's painter.
    p.save();
    p.setFont(FormStyle::font(kFaceTitleSize, QFont::Medium));
    p.setPen(text);
    if (symbol.isEmpty()) {
        p.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, title);
    } else {
        // The icon and the title side by side, centred together.
        const qreal titleWidth = QFontMetricsF(p.font()).horizontalAdvance(title);
        // Example: a 60 px title in a 119-wide rect starting at 0 has its centre at 59.5 and a
        // group width of 78, so the icon spans 20.5 to 33.5 and the text starts at 38.5.
        const qreal left = rect.center().x() - (kFaceSymbolSize + kFaceSymbolGap + titleWidth) / 2.0;
        const QRectF icon(left, rect.center().y() - kFaceSymbolSize / 2.0, kFaceSymbolSize, kFaceSymbolSize);
        FormStyle::symbol(p, symbol, icon.toRect(), text);
        p.drawText(QRectF(icon.right() + kFaceSymbolGap, rect.top(), titleWidth + 1, rect.height()),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, title);
    }
    p.restore();
}

void FormButtonFace::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QSize s = sizeHint();
    // The face is drawn at its own hinted size, centred in the widget however large the layout
    // makes it.
    const QRectF r((width() - s.width()) / 2.0, (height() - s.height()) / 2.0, s.width(), s.height());
    paint(p, r, m_title, lookFor(m_primary, m_danger), isEnabled(), palette());
}

#include "moc_FormButtonFace.cpp"
