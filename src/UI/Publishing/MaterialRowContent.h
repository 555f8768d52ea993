#pragma once

#include "Models/Publish.h"

#include <QSet>
#include <QStyledItemDelegate>

class QPalette;

// The row of one material, shared by every material list (the picker, the
// rule editor's materials, batch publishing, the material library): a
// 56 × 56 thumbnail of the cover (or a grey plate with a picture symbol),
// the title on up to two lines, "#id", the price in red, "库存 n", the
// condition, the "多规格" and library-category tags, and the marketplace
// category line.
//
// As a delegate it reads the material from MaterialPickerModel::MaterialRole
// and, when that role gives a value, draws the tick mark of
// MaterialPickerModel::PickedRole in front of the row. Every row has the same
// height, so a list lays out any number of rows at once, and only the rows
// on screen are painted. Thumbnails come from the shared image store (the
// server's 200-pixel thumbnail, decoded at no more than 240 pixels); a row
// whose picture is not there yet shows the grey plate and asks for it once.
class MaterialRowContent : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int kRowHeight = 92;
    static constexpr int kInsetH = 16;
    static constexpr int kThumb = 56;
    static constexpr int kThumbRequest = 200;
    static constexpr int kThumbPixels = 240;
    static constexpr int kTick = 20;

    explicit MaterialRowContent(QObject *parent = nullptr);

    // The address the thumbnail is loaded from (empty without pictures).
    static QString thumbURL(const Material &material);
    // Paints the content (without tick) into `rect`, for other painters.
    void paintContent(QPainter *p, const QRect &rect, const Material &material, const QPalette &pal) const;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // Rows that open their material end in a chevron, except while ticks
    // are shown (a list's selection mode).
    void setChevrons(bool on) { m_chevrons = on; }
    bool chevrons() const { return m_chevrons; }

    // The selected row stands out on an accent plate, as the card and agent
    // lists mark the record whose editor is open (the lists that open
    // materials; the picker keeps its ticks alone).
    void setMarksSelection(bool on) { m_marksSelection = on; }
    bool marksSelection() const { return m_marksSelection; }

    // Rows painted since the counter was last reset (benchmarks).
    qint64 paintedRows() const { return m_painted; }
    void resetPaintedRows() { m_painted = 0; }

private:
    QImage thumbnail(const QString &url) const;

    mutable QSet<QString> m_requested;
    mutable qint64 m_painted = 0;
    bool m_chevrons = false;
    bool m_marksSelection = false;
};
