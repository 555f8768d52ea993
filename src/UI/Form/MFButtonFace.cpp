/*
 * Draws the rounded button face shared by MFButton and this standalone widget. paint() chooses
 * text, fill and stroke colours from the enabled state and the look, then centres the title in a
 * 13.5-point medium font. sizeFor() gives the matching size. The widget keeps its own title and
 * flags, and paints a face of that size centred in whatever space it gets.
 */
#include "UI/Form/MFButtonFace.h"

#include "UI/Look/MFStyle.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QtMath>

namespace {
constexpr qreal kTitleSize = 13.5;
constexpr int kPadding = 20;
} // namespace

MFButtonFace::MFButtonFace(const QString &title, Look look, QWidget *parent)
    : QWidget(parent), m_title(title), m_primary(look == Look::Primary), m_danger(look == Look::Danger)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void MFButtonFace::setTitle(const QString &title)
{
    // An equal title skips the relayout and repaint.
    if (m_title == title)
        return;
    m_title = title;
    updateGeometry();
    update();
}

void MFButtonFace::setPrimary(bool primary)
{
    m_primary = primary;
    update();
}

void MFButtonFace::setDanger(bool danger)
{
    m_danger = danger;
    update();
}

MFButtonFace::Look MFButtonFace::lookFor(bool primary, bool danger)
{
    // Primary wins when both flags are set; danger applies only otherwise.
    if (primary)
        return Look::Primary;
    return danger ? Look::Danger : Look::Plain;
}

QSize MFButtonFace::sizeFor(const QString &title)
{
    const QFontMetricsF fm(MFStyle::font(kTitleSize, QFont::Medium));
    // A title 52.3 pixels wide gives 53 + 2 × 20 = 93 pixels; the height is always kButtonHeight.
    return QSize(qCeil(fm.horizontalAdvance(title)) + 2 * kPadding, MFStyle::kButtonHeight);
}

QSize MFButtonFace::sizeHint() const
{
    return sizeFor(m_title);
}

void MFButtonFace::paint(QPainter &p, const QRectF &rect, const QString &title, Look look, bool enabled,
                         const QPalette &pal)
{
    QColor text, fill, stroke;
    // Disabled overrides every look, so a disabled danger button shows no red.
    if (!enabled) {
        text = MFStyle::primary(pal, 0.35);
        fill = MFStyle::primary(pal, 0.06);
        stroke = MFStyle::border(pal);
    } else if (look == Look::Primary) {
        text = MFStyle::onAccent(pal);
        fill = MFStyle::accent(pal);
        stroke = Qt::transparent;
    } else {
        text = look == Look::Danger ? MFStyle::red(pal) : MFStyle::primary(pal);
        fill = MFStyle::textBackground(pal);
        stroke = MFStyle::border(pal);
    }
    MFStyle::fillRounded(p, rect, MFStyle::kButtonRadius, fill, stroke, 1);
    // Font and pen are restored afterwards, because MFButton keeps painting with the same painter
    // after this call.
    p.save();
    p.setFont(MFStyle::font(kTitleSize, QFont::Medium));
    p.setPen(text);
    p.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, title);
    p.restore();
}

void MFButtonFace::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QSize s = sizeHint();
    // The face keeps its hint size and is centred: in a 120-pixel-wide widget a 93-pixel face
    // starts at x = 13.5.
    const QRectF r((width() - s.width()) / 2.0, (height() - s.height()) / 2.0, s.width(), s.height());
    paint(p, r, m_title, lookFor(m_primary, m_danger), isEnabled(), palette());
}

#include "moc_MFButtonFace.cpp"
