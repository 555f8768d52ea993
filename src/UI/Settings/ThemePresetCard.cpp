/*
 * Draws one theme preset as a button: the small ThemePreview clipped to a rounded card, a border
 * whose width and colour follow the marked state, a focus ring in the room kept around the card,
 * and the name with an optional check mark beneath. paintEvent() and the size hints both work from
 * previewRect() and the small preview's natural height, so the preview height never depends on the
 * widget's height.
 */
#include "UI/Settings/ThemePresetCard.h"

#include "UI/Look/FocusRing.h"
#include "UI/Look/FormStyle.h"
#include "UI/Settings/ThemePreview.h"
#include "Platform/Appearance.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace {
constexpr qreal kNameSize = 12;
constexpr qreal kCheckSize = 12;
// Room around the preview for the focus ring drawn outside it.
constexpr int kRingRoom = FocusRing::kOutset;

// Height of the name font rounded up to whole pixels; used both for the size hint and for the name
// line.
int nameHeight() { return qCeil(QFontMetricsF(FormStyle::font(kNameSize)).height()); }
} // namespace

ThemePresetCard::ThemePresetCard(const ChatTheme &preset, QWidget *parent)
    : QAbstractButton(parent)
    , m_preset(preset)
{
    setFocusPolicy(Qt::StrongFocus);
    FormStyle::trackKeyboardFocus();
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setText(preset.name);
    setToolTip(preset.name);
}

void ThemePresetCard::setMarked(bool marked)
{
    // Skips the repaint when the state does not change.
    if (m_marked == marked)
        return;
    m_marked = marked;
    update();
}

QColor ThemePresetCard::borderColor() const
{
    if (m_marked)
        return Appearance::accent(this);
    QColor c = Appearance::separator(this);
    // The separator at 60 %, a little firmer so the card edge reads on white.
    c.setAlphaF(std::min(1.0f, c.alphaF() * 1.8f));
    return c;
}

QRectF ThemePresetCard::previewRect() const
{
    const int h = ThemePreview::naturalSize(false).height();
    // Inset by kRingRoom on each side for the focus ring; the width never goes negative on a very
    // narrow widget.
    return QRectF(kRingRoom, kRingRoom, std::max(0, width() - 2 * kRingRoom), h);
}

QSize ThemePresetCard::sizeHint() const
{
    const int h = ThemePreview::naturalSize(false).height() + kGap + nameHeight();
    // Wide enough for a kMinWidth preview plus ring room on both sides; tall enough for preview,
    // gap, name line and ring room above and below.
    return QSize(kMinWidth + 2 * kRingRoom, h + 2 * kRingRoom);
}

QSize ThemePresetCard::minimumSizeHint() const { return sizeHint(); }

void ThemePresetCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPalette pal = palette();
    const bool dark = FormStyle::isDark(pal);
    const QRectF card = previewRect();

    QPainterPath shape;
    shape.addRoundedRect(card, kRadius, kRadius);
    p.save();
    p.setClipPath(shape);
    ThemePreview::paint(p, card, m_preset, dark, false);
    // Drawn inside the clip, so the pressed shade follows the rounded corners.
    if (isDown())
        p.fillRect(card, QColor(0, 0, 0, 24));
    p.restore();

    // The border lies inside the card's shape.
    const qreal bw = borderWidth();
    p.setPen(QPen(borderColor(), bw));
    p.setBrush(Qt::NoBrush);
    // Inset by half the pen so the stroke falls inside the card; with the 2.5 border the inset is
    // 1.25 and the corner radius 8.75.
    const QRectF inner = card.adjusted(bw / 2, bw / 2, -bw / 2, -bw / 2);
    p.drawRoundedRect(inner, kRadius - bw / 2, kRadius - bw / 2);

    if (FormStyle::showsFocus(this)) {
        QColor ring = Appearance::accent(this);
        ring.setAlphaF(0.55f);
        p.setPen(QPen(ring, FocusRing::kWidth));
        // The ring's centre line sits this far outside the card, so its outer edge ends half a
        // pixel inside the ring room and is not cut off at the widget edge.
        const qreal out = kRingRoom - FocusRing::kWidth / 2 - 0.5;
        p.drawRoundedRect(card.adjusted(-out, -out, out, out), kRadius + out, kRadius + out);
    }

    // The name, with a check mark after it when chosen, centred under the card.
    const QFont f = FormStyle::font(kNameSize, m_marked ? QFont::DemiBold : QFont::Normal);
    const QFontMetricsF fm(f);
    const qreal check = m_marked ? FormStyle::symbolBox(kCheckSize) + 4 : 0;
    // The check mark and its 4 spacing come off the available width first, so a long name is
    // elided rather than pushing the mark off the card.
    const qreal avail = std::max<qreal>(0, card.width() - check);
    const QString name = fm.elidedText(m_preset.name, Qt::ElideRight, avail);
    const qreal nameWidth = std::min(avail, fm.horizontalAdvance(name));
    const qreal total = nameWidth + check;
    // Name and mark are centred together as one line under the card.
    const qreal x = card.center().x() - total / 2;
    const QRectF line(x, card.bottom() + kGap, total, nameHeight());
    p.setFont(f);
    p.setPen(FormStyle::primary(pal, m_marked ? 1.0 : 0.85));
    p.drawText(QRectF(line.left(), line.top(), nameWidth + 1, line.height()),
               Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, name);
    if (m_marked) {
        const qreal box = FormStyle::symbolBox(kCheckSize);
        // Placed at the right end of the line, vertically centred on it.
        FormStyle::symbol(p, QStringLiteral("checkmark.circle.fill"),
                        QRectF(line.right() - box, line.center().y() - box / 2, box, box), Appearance::accent(this));
    }
}

#include "moc_ThemePresetCard.cpp"
