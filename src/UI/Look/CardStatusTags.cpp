/*
 * Draws a card's status label in its status colour, optionally followed by a coloured dot and
 * "VPN" with the state label. The static width, text and paint functions serve painting delegates
 * as well as this widget. sizeHint and paintEvent just call them with the widget's own font. The
 * accessible name is the same text the tags show.
 */
#include "UI/Look/CardStatusTags.h"

#include "Models/NamedColor.h"
#include "UI/Look/FormStyle.h"
#include "UI/Look/VPNStateTag.h"

#include <QPainter>

using namespace Qt::StringLiterals;

namespace {

// These are the gap before the VPN part and the dot's diameter. width() and paint() must use the
// same values, or the measured and drawn widths disagree.
constexpr qreal kStatusTagsGap = 8;
constexpr qreal kStatusTagsDot = 6;

} // namespace

CardStatusTags::CardStatusTags(const CardStatusItem &item, bool showVPN, QWidget *parent)
    : QWidget(parent)
    , m_item(item)
    , m_showVPN(showVPN)
{
    setFont(FormStyle::font(11.5));
    setAccessibleName(text(item, showVPN));
}

void CardStatusTags::setItem(const CardStatusItem &item)
{
    m_item = item;
    setAccessibleName(text(item, m_showVPN));
    updateGeometry();
    update();
}

QColor CardStatusTags::statusColor(const QString &status)
{
    // Any other status, including an empty one, falls back to gray.
    if (status == u"used")
        return NamedColor::green();
    if (status == u"unredeemed")
        return NamedColor::blue();
    if (status == u"in_use")
        return NamedColor::red();
    return NamedColor::gray();
}

QString CardStatusTags::vpnText(const CardStatusItem &item, bool showVPN)
{
    // The VPN part appears only when requested and when the item has a state; an empty result
    // suppresses both the dot and the text in every caller.
    if (!showVPN || item.vpnState.isEmpty())
        return QString();
    return u"VPN "_s + VPNStateTag::label(item.vpnState);
}

QString CardStatusTags::text(const CardStatusItem &item, bool showVPN)
{
    const QString vpn = vpnText(item, showVPN);
    return vpn.isEmpty() ? item.displayLabel() : item.displayLabel() + u' ' + vpn;
}

qreal CardStatusTags::width(const CardStatusItem &item, bool showVPN, const QFont &font)
{
    const QFontMetricsF fm(font);
    qreal w = fm.horizontalAdvance(item.displayLabel());
    const QString vpn = vpnText(item, showVPN);
    // Adds the gap, the dot and the 4 px between dot and text, matching the x steps in paint().
    if (!vpn.isEmpty())
        w += kStatusTagsGap + kStatusTagsDot + 4 + fm.horizontalAdvance(vpn);
    return std::ceil(w);
}

void CardStatusTags::paint(QPainter &p, const QRectF &rect, const CardStatusItem &item, bool showVPN,
                           const QWidget *widget, const QFont &font)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setFont(font);
    const QFontMetricsF fm(font);
    const QString label = item.displayLabel();
    p.setPen(statusColor(item.status));
    const qreal labelWidth = fm.horizontalAdvance(label);
    p.drawText(QRectF(rect.left(), rect.top(), std::min(labelWidth + 1, rect.width()), rect.height()),
               Qt::AlignLeft | Qt::AlignVCenter, label);
    const QString vpn = vpnText(item, showVPN);
    if (!vpn.isEmpty()) {
        qreal x = rect.left() + labelWidth + kStatusTagsGap;
        // A stale VPN state is drawn at half opacity; restore() puts the opacity back.
        if (item.vpnStale)
            p.setOpacity(p.opacity() * 0.5);
        const QColor c = VPNStateTag::color(item.vpnState, widget);
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawEllipse(QRectF(x, rect.center().y() - kStatusTagsDot / 2, kStatusTagsDot, kStatusTagsDot));
        x += kStatusTagsDot + 4;
        p.setPen(c);
        // The width is floored at zero when the label already fills the rectangle.
        p.drawText(QRectF(x, rect.top(), std::max<qreal>(0, rect.right() - x), rect.height()),
                   Qt::AlignLeft | Qt::AlignVCenter, vpn);
    }
    p.restore();
}

QSize CardStatusTags::sizeHint() const
{
    // Adds two pixels of slack beyond the rounded-up measured width.
    return QSize(int(width(m_item, m_showVPN, font())) + 2, QFontMetrics(font()).height());
}

void CardStatusTags::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paint(p, QRectF(rect()), m_item, m_showVPN, this, font());
}
