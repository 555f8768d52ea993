#pragma once

#include <QFontMetrics>
#include <QStringList>
#include <QStyledItemDelegate>

// Paints one card key in the list, up to three lines:
//  1. the code (monospaced), then at the trailing end the VPN tag (a dot and
//     "在线" green, "离线" secondary, "未知" orange; half opacity when stale)
//     and the status capsule (its label on its colour at 14 %);
//  2. product, channel, redeemer and, while online, the remote address, in
//     the secondary colour, with the expiry text at the trailing end at its
//     full width;
//  3. the note, when there is one.
// In multi-select mode a check circle leads the row; outside it a copy
// button ends it. In a single column (`setChevrons`) a row opens its key as
// a page: outside multi-select mode the chevron ends it, with the copy
// button before it while the pointer is over the row. Everything comes from
// the card-key list model.
class CardKeyRow : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int kTwoLineHeight = 58;
    static constexpr int kThreeLineHeight = 79;
    static constexpr int kPadH = 14;
    static constexpr int kCopySize = 22;
    static constexpr int kCheckSize = 18;

    static constexpr int kChevronRoom = 18;

    using QStyledItemDelegate::QStyledItemDelegate;

    void setChevrons(bool on) { m_chevrons = on; }
    bool chevrons() const { return m_chevrons; }

    // Where the copy button, the check circle and the chevron of a row drawn
    // in `rowRect` sit.
    static QRect copyRect(const QRect &rowRect, bool chevrons = false);
    static QRect checkRect(const QRect &rowRect);
    static QRect chevronRect(const QRect &rowRect);

    // The texts line 2 draws of `parts` ("产品", "· 渠道", …) in `room` pixels,
    // one space apart: a part cut short ends in "…", and a separator never
    // ends what shows ("产品 …", never "产品 · …").
    static QStringList shownDetails(const QStringList &parts, const QFontMetrics &metrics, int room);

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    bool m_chevrons = false;
};
