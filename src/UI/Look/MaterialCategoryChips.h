#pragma once

#include "Models/MaterialCategory.h"

#include "UI/Look/DragScroll.h"

#include <QList>
#include <QString>

#include <optional>

// The chip row that filters a list of materials by material category, in
// the drag-scrolling strip the other chip rows use (drag, wheel, the two
// arrows) when it is wider than its place: "全部" (no filter),
// "未分类 n" in orange (-1; only while some material has no category), then
// "name count" per category in the given order. The chip of the current
// value is filled with the accent; a value no chip stands for marks none.
// A click (or Space on the focused chip) sets the chip's value, also when it
// is the current one, and reports it. The row only shows and sets the
// filter; the caller loads the categories and the materials.
class MaterialCategoryChips : public DragScroll
{
    Q_OBJECT

public:
    struct Chip
    {
        QString title;
        std::optional<qint64> value;
        bool warn = false;
    };

    static constexpr int kGap = 8;
    static constexpr int kPadH = 12;
    static constexpr int kInsetH = 12;
    static constexpr int kInsetV = 6;

    explicit MaterialCategoryChips(QWidget *parent = nullptr);

    void setCategories(const QList<MaterialCategory> &categories, qint64 uncategorized);
    std::optional<qint64> selection() const { return m_selection; }
    void setSelection(std::optional<qint64> selection);

    QList<Chip> chips() const { return m_chips; }
    // The chip drawn as selected; -1 when none is.
    int selectedIndex() const;
    // A chip's place in the strip (the scrolled widget).
    QRect chipRect(int i) const;
    QWidget *strip() const { return content(); }
    // Does what a click on chip i does.
    void press(int i);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void picked(std::optional<qint64> value);

private:
    friend class MaterialChipStrip;
    void rebuild();
    // Scrolls the least distance that shows the whole of chip i.
    void ensureChipVisible(int i);

    QList<Chip> m_chips;
    std::optional<qint64> m_selection;
    int m_focus = 0;
};
