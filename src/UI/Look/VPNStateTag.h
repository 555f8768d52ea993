#pragma once

#include "Models/CardStatus.h"

#include <QWidget>

class QPainter;

// The VPN state of a card key as a small capsule: "在线" green, "离线" in the
// secondary colour, "未知" orange (another state: orange without a label),
// the capsule filled with the colour at 14 %; the whole tag at half opacity
// when the state is stale. Nothing for a key without a VPN state.
class VPNStateTag : public QWidget
{
    Q_OBJECT

public:
    explicit VPNStateTag(const CardStatusItem &item = {}, QWidget *parent = nullptr);

    void setItem(const CardStatusItem &item);
    const CardStatusItem &item() const { return m_item; }

    // The label of a state ("" for none or an unknown word).
    static QString label(const QString &state);
    static QColor color(const QString &state, const QWidget *widget);
    // The capsule's size for `item` (empty without a state) and its painting.
    static QSize tagSize(const CardStatusItem &item, const QFont &font);
    static void paint(QPainter &p, const QRectF &rect, const CardStatusItem &item, const QWidget *widget,
                      const QFont &font);
    static QFont tagFont();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    CardStatusItem m_item;
};
