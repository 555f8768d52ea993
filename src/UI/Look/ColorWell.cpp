/*
 * A button showing a colour's hex text, right-aligned, beside a swatch at the right edge. A click
 * opens a single QColorDialog parented to the window and deleted when closed. m_dialog is a
 * QPointer, so it turns null after the dialog closes and the next click builds a new one.
 * Confirming a colour emits colorChosen but leaves m_color unchanged; the owner applies it through
 * setColor.
 */
#include "UI/Look/ColorWell.h"

#include "Core/Color.h"
#include "UI/Look/FocusRing.h"
#include "UI/Look/FormStyle.h"

#include <QColorDialog>
#include <QFontMetricsF>
#include <QPainter>
#include <QtMath>

namespace {
constexpr int kSwatchWidth = 40;
constexpr int kSwatchHeight = 22;
constexpr qreal kSwatchRadius = 6;
constexpr int kWellSpacing = 8;
constexpr qreal kHexSize = 12;
} // namespace

ColorWell::ColorWell(const QString &title, QWidget *parent)
    : QAbstractButton(parent)
{
    setText(title);
    setAccessibleName(title);
    setToolTip(title);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    FocusRing::attach(this, kSwatchRadius);
    connect(this, &QAbstractButton::clicked, this, &ColorWell::openDialog);
}

void ColorWell::setColor(const QColor &color)
{
    if (m_color == color)
        return;
    m_color = color;
    update();
}

QSize ColorWell::sizeHint() const
{
    const QFontMetricsF fm(FormStyle::monoFont(kHexSize));
    // The hex part is sized for a fixed seven-character sample in the monospace font, so the
    // well's width does not depend on the current colour.
    return QSize(qCeil(fm.horizontalAdvance(QStringLiteral("#DDDDDD"))) + kWellSpacing + kSwatchWidth, kSwatchHeight);
}

void ColorWell::openDialog()
{
    // A second click brings the open dialog forward instead of opening another one.
    if (m_dialog) {
        m_dialog->raise();
        m_dialog->activateWindow();
        return;
    }
    auto *dialog = new QColorDialog(m_color, window());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(text());
    dialog->setOption(QColorDialog::ShowAlphaChannel, false);
    connect(dialog, &QColorDialog::colorSelected, this, &ColorWell::choose);
    m_dialog = dialog;
    // open() returns at once; the choice arrives later through colorSelected.
    dialog->open();
}

void ColorWell::choose(const QColor &color)
{
    // An invalid colour emits nothing.
    if (!color.isValid())
        return;
    emit colorChosen(color);
}

void ColorWell::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPalette pal = palette();
    // The swatch is pinned to the right edge and centred vertically. The hex text fills the space
    // to its left, minus the spacing.
    const QRectF swatch(width() - kSwatchWidth, (height() - kSwatchHeight) / 2.0, kSwatchWidth, kSwatchHeight);
    // The colour, framed by a hairline and a thin inner light edge so white
    // on white and black on black still show a shape.
    FormStyle::fillRounded(p, swatch, kSwatchRadius, m_color.isValid() ? m_color : QColor(Qt::transparent),
                         FormStyle::primary(pal, 0.2), 1);
    // A translucent dark layer over the swatch shows the pressed state.
    if (isDown())
        FormStyle::fillRounded(p, swatch, kSwatchRadius, QColor(0, 0, 0, 40));

    p.setFont(FormStyle::monoFont(kHexSize));
    p.setPen(FormStyle::secondary(pal));
    const QRectF hex(0, 0, swatch.left() - kWellSpacing, height());
    p.drawText(hex, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
               QLatin1Char('#') + Color::hexString(m_color));
}

#include "moc_ColorWell.cpp"
