/*
 * Paints one picker row as a button from a State fixed at construction. The constructor decides
 * whether the row takes clicks, and paintEvent draws everything from that state alone: the frame,
 * the tile, the trailing mark and two lines of text. The two helpers in the anonymous namespace
 * draw and measure the small capsule tags with the same font and padding, so the painter can
 * reserve a tag's width before it draws the name. Because the state never changes, the picker view
 * builds new rows to show a new choice.
 */
#include "UI/CardKeys/CardProductPickerRow.h"

#include "Features/CardKeys/CardProductPickerModel.h"
#include "Models/NamedColor.h"
#include "UI/Look/FormStyle.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

using namespace Qt::StringLiterals;

namespace {

// Draws a capsule whose left edge is at leftCenter.x and whose vertical middle is at leftCenter.y.
// It is 4 px taller than the font line and 14 px wider than the text, which leaves 7 px on each
// side of the centred text.
void pickerTag(QPainter &p, const QPointF &leftCenter, const QString &text, const QColor &color)
{
    const QFont font = FormStyle::font(10.5, QFont::DemiBold);
    const QFontMetricsF fm(font);
    const QRectF r(leftCenter.x(), leftCenter.y() - (fm.height() + 4) / 2, fm.horizontalAdvance(text) + 14,
                   fm.height() + 4);
    QPainterPath capsule;
    capsule.addRoundedRect(r, r.height() / 2, r.height() / 2);
    p.fillPath(capsule, FormStyle::withAlpha(color, 0.13));
    p.setFont(font);
    p.setPen(color);
    p.drawText(r, Qt::AlignCenter, text);
}

// Must use the same font and the same 14 px padding as pickerTag, or the space reserved for a tag
// would not match the tag as drawn.
qreal pickerTagWidth(const QString &text)
{
    return QFontMetricsF(FormStyle::font(10.5, QFont::DemiBold)).horizontalAdvance(text) + 14;
}

} // namespace

CardProductPickerRow::CardProductPickerRow(const State &state, QWidget *parent)
    : QAbstractButton(parent)
    , m_state(state)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    // The clear row is always enabled; a product row is enabled only when it is neither the
    // current product nor carries a reason. A disabled QAbstractButton emits no clicked, so such
    // rows cannot be chosen.
    setEnabled(state.clearRow || (!state.current && state.reason.isEmpty()));
    setAccessibleName(state.clearRow ? u"不设置附加产品"_s : state.product.name);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

qreal CardProductPickerRow::rowOpacity() const
{
    return !m_state.reason.isEmpty() && !m_state.current ? 0.62 : 1.0;
}

QSize CardProductPickerRow::sizeHint() const
{
    return QSize(440, 56);
}

void CardProductPickerRow::changeEvent(QEvent *event)
{
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        update();
}

void CardProductPickerRow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPalette &pal = palette();
    const QColor accent = FormStyle::accent(pal);
    const QColor red = NamedColor::red();
    // Inset by 0.75 px so that a 1.5 px stroke, which is centred on the path, stays inside the
    // widget.
    const QRectF box = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
    // selected is the row chosen in the sheet before confirmation, hence the name pending.
    const bool pending = m_state.selected;

    // The opacity applies to everything painted after this line, the frame included.
    p.setOpacity(rowOpacity());
    QColor fill = FormStyle::textBackground(pal);
    QColor stroke = FormStyle::primary(pal, 0.07);
    qreal strokeWidth = 1;
    // Pending is tested before current, so a row that is both current and selected is drawn as
    // pending. The clear choice is drawn in red, a product in the accent colour.
    if (m_state.clearRow && pending) {
        fill = FormStyle::withAlpha(red, 0.07);
        stroke = red;
        strokeWidth = 1.5;
    } else if (pending) {
        fill = FormStyle::withAlpha(accent, 0.09);
        stroke = accent;
        strokeWidth = 1.5;
    } else if (m_state.current) {
        stroke = FormStyle::withAlpha(accent, 0.35);
    }
    FormStyle::fillRounded(p, box, 12, fill, stroke, strokeWidth);
    if (FormStyle::showsFocus(this))
        FormStyle::focusRing(p, box, 12, pal);

    // A 36 px tile, centred vertically; at the 56 px hint height it starts at y = 10.
    const QRectF tile(12, (height() - 36) / 2.0, 36, 36);
    QPainterPath tilePath;
    tilePath.addRoundedRect(tile, 10, 10);
    const qreal textLeft = tile.right() + 12;
    // trailing is the right limit for the text and shrinks with each mark drawn at the right. For
    // example, a width of 440 gives 428, and a check moves it to 400.
    qreal trailing = width() - 12;

    if (m_state.clearRow) {
        p.fillPath(tilePath, FormStyle::withAlpha(red, 0.12));
        FormStyle::symbol(p, u"xmark"_s, tile.adjusted(11, 11, -11, -11), red);
        if (pending) {
            FormStyle::symbol(p, u"checkmark.circle.fill"_s, QRectF(trailing - 20, height() / 2.0 - 10, 20, 20), red);
            trailing -= 28;
        }
        p.setPen(FormStyle::primary(pal));
        p.setFont(FormStyle::font(14.5, QFont::DemiBold));
        p.drawText(QRectF(textLeft, 9, trailing - textLeft, 20), Qt::AlignLeft | Qt::AlignVCenter, u"不设置附加产品"_s);
        p.setPen(FormStyle::tertiary(pal));
        p.setFont(FormStyle::font(11.5));
        p.drawText(QRectF(textLeft, 31, trailing - textLeft, 16), Qt::AlignLeft | Qt::AlignVCenter,
                   u"清除后买家在教程页不再有切换入口"_s);
        return;
    }

    const CardKeyProduct &product = m_state.product;
    const bool hasReason = !m_state.reason.isEmpty();
    // The tile colour is derived from the product id and faded to 0.35 alpha when a reason blocks
    // the product.
    p.fillPath(tilePath, FormStyle::withAlpha(CardProductPickerModel::tileColor(product.id), hasReason ? 0.35 : 0.9));
    p.setPen(Qt::white);
    p.setFont(FormStyle::font(15, QFont::Bold));
    // Takes two UTF-16 units when the first is a high surrogate, so a character outside the BMP is
    // not split. An empty name shows "品".
    const QString initial = product.name.isEmpty() ? u"品"_s : QStringView(product.name).left(product.name.at(0).isHighSurrogate() ? 2 : 1).toString();
    p.drawText(tile, Qt::AlignCenter, initial);

    // Trailing mark.
    if (m_state.current) {
        // Current outranks pending, and pending outranks the empty circle. A row with a reason
        // that is neither current nor pending gets no mark.
        const qreal w = pickerTagWidth(u"当前"_s);
        pickerTag(p, QPointF(trailing - w, height() / 2.0), u"当前"_s, accent);
        trailing -= w + 8;
    } else if (pending) {
        FormStyle::symbol(p, u"checkmark.circle.fill"_s, QRectF(trailing - 20, height() / 2.0 - 10, 20, 20), accent);
        trailing -= 28;
    } else if (!hasReason) {
        p.setPen(QPen(FormStyle::primary(pal, 0.18), 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(trailing - 19, height() / 2.0 - 9, 18, 18));
        trailing -= 28;
    }

    const QFont nameFont = FormStyle::font(14.5, QFont::DemiBold);
    const QFontMetricsF nameMetrics(nameFont);
    qreal nameRoom = trailing - textLeft;
    const qreal bundleWidth = product.bundle ? pickerTagWidth(u"组合"_s) + 6 : 0;
    // The name is elided so that the bundle tag and its 6 px gap still fit. The elision width
    // never drops below 20 px.
    const QString name = nameMetrics.elidedText(product.name, Qt::ElideRight, std::max<qreal>(20, nameRoom - bundleWidth));
    p.setFont(nameFont);
    p.setPen(hasReason ? FormStyle::secondary(pal) : FormStyle::primary(pal));
    p.drawText(QRectF(textLeft, 8, nameRoom, 22), Qt::AlignLeft | Qt::AlignVCenter, name);
    // The tag starts 6 px after the elided name's real width, centred on y = 19, the middle of the
    // 8 to 30 px name box.
    if (product.bundle)
        pickerTag(p, QPointF(textLeft + nameMetrics.horizontalAdvance(name) + 6, 19), u"组合"_s, NamedColor::orange());
    p.setPen(FormStyle::tertiary(pal));
    // The second line shows the reason in the normal font, or else the id in a mono font. The
    // elision below measures with whichever font was just set.
    p.setFont(hasReason ? FormStyle::font(11.5) : FormStyle::monoFont(11.5));
    const QString second = hasReason ? m_state.reason : product.id;
    p.drawText(QRectF(textLeft, 31, nameRoom, 16), Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetricsF(p.font()).elidedText(second, Qt::ElideRight, nameRoom));
}
