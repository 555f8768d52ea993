#include "UI/Look/VPNStateTag.h"

#include "Models/NamedColor.h"
#include "Platform/Appearance.h"
#include "UI/Look/FormStyle.h"

#include <QPainter>

using namespace Qt::StringLiterals;

VPNStateTag::VPNStateTag(const CardStatusItem &item, QWidget *parent)
    : QWidget(parent)
    , m_item(item)
{
    setFont(tagFont());
}

void VPNStateTag::setItem(const CardStatusItem &item)
{
    m_item = item;
    updateGeometry();
    update();
}

QString VPNStateTag::label(const QString &state)
{
    if (state == u"online")
        return u"在线"_s;
    if (state == u"offline")
        return u"离线"_s;
    if (state == u"unknown")
        return u"未知"_s;
    return QString();
}

QColor VPNStateTag::color(const QString &state, const QWidget *widget)
{
    if (state == u"online")
        return NamedColor::green();
    if (state == u"offline")
        return Appearance::secondary(widget);
    return NamedColor::orange();
}

QFont VPNStateTag::tagFont()
{
    return FormStyle::font(11, QFont::DemiBold);
}

QSize VPNStateTag::tagSize(const CardStatusItem &item, const QFont &font)
{
    if (item.vpnState.isEmpty())
        return QSize(0, 0);
    const QFontMetrics fm(font);
    const int text = fm.horizontalAdvance(label(item.vpnState));
    return QSize(std::max(text + 14, 18), fm.height() + 4);
}

void VPNStateTag::paint(QPainter &p, const QRectF &rect, const CardStatusItem &item, const QWidget *widget,
                        const QFont &font)
{
    if (item.vpnState.isEmpty())
        return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    if (item.vpnStale)
        p.setOpacity(p.opacity() * 0.5);
    const QColor c = color(item.vpnState, widget);
    FormStyle::fillRounded(p, rect, rect.height() / 2.0, FormStyle::withAlpha(c, 0.14));
    p.setFont(font);
    p.setPen(c);
    p.drawText(rect, Qt::AlignCenter, label(item.vpnState));
    p.restore();
}

QSize VPNStateTag::sizeHint() const
{
    return tagSize(m_item, font());
}

void VPNStateTag::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QSize size = tagSize(m_item, font());
    paint(p, QRectF(QPointF(0, (height() - size.height()) / 2.0), size), m_item, this, font());
}
