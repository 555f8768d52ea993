#pragma once

#include "Models/CardStatus.h"

#include <QWidget>

class QPainter;

// A card key's state in one line: its label in the status colour ("used"
// green, "unredeemed" blue, "in_use" red, else gray) and, with `showVPN` and
// a VPN state, a 6 px dot and "VPN 在线" in the state's colour (half opacity
// when stale). The paint helpers draw the same into a list row.
class CardStatusTags : public QWidget
{
    Q_OBJECT

public:
    explicit CardStatusTags(const CardStatusItem &item = {}, bool showVPN = true, QWidget *parent = nullptr);

    void setItem(const CardStatusItem &item);
    const CardStatusItem &item() const { return m_item; }
    bool showsVPN() const { return m_showVPN; }

    static QColor statusColor(const QString &status);
    // The VPN part's text ("VPN 在线"; "VPN " for an unknown word), or "" when
    // it is not drawn.
    static QString vpnText(const CardStatusItem &item, bool showVPN);
    // Everything shown as one text (tests, accessibility).
    static QString text(const CardStatusItem &item, bool showVPN);
    static qreal width(const CardStatusItem &item, bool showVPN, const QFont &font);
    static void paint(QPainter &p, const QRectF &rect, const CardStatusItem &item, bool showVPN,
                      const QWidget *widget, const QFont &font);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    CardStatusItem m_item;
    bool m_showVPN;
};
