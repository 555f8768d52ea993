/*
 * A horizontally scrolling row of filter chips. MaterialCategoryChips holds the chips, the
 * selected value and the keyboard focus index, and works out each chip's rect. MaterialChipStrip,
 * a friend placed inside the DragScroll, paints those rects and turns clicks and keys into
 * press(). setCategories rebuilds the chip list, rebuild has the strip measured again, and press
 * sets the selection and emits picked.
 */
#include "UI/Look/MaterialCategoryChips.h"

#include "UI/Look/FormStyle.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

const QColor kMaterialChipOrange(0xFF, 0x9F, 0x0A);
constexpr int kMaterialChipHeight = 28;

QFont materialChipFont(bool selected)
{
    return FormStyle::font(13.5, selected ? QFont::DemiBold : QFont::Normal);
}

} // namespace

// The painted chips inside the scroll area.
class MaterialChipStrip : public QWidget
{
public:
    explicit MaterialChipStrip(MaterialCategoryChips *owner)
        : QWidget(owner)
        , m_owner(owner)
    {
        // Tab focus only, so a click picks a chip without moving focus to the strip.
        setFocusPolicy(Qt::TabFocus);
        setAccessibleName(u"素材分类"_s);
        FormStyle::trackKeyboardFocus();
    }

    QSize sizeHint() const override
    {
        const int n = int(m_owner->m_chips.size());
        // The width runs to the last chip's right edge plus the trailing inset; the height is 28 +
        // 2 * 6 = 40.
        const int right = n ? m_owner->chipRect(n - 1).right() + 1 : 0;
        return QSize(right + MaterialCategoryChips::kInsetH, kMaterialChipHeight + 2 * MaterialCategoryChips::kInsetV);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QPalette &pal = palette();
        const int selected = m_owner->selectedIndex();
        for (int i = 0; i < m_owner->m_chips.size(); ++i) {
            const MaterialCategoryChips::Chip &chip = m_owner->m_chips.at(i);
            const QRectF r = m_owner->chipRect(i);
            const bool on = i == selected;
            const qreal radius = r.height() / 2;
            // The selected chip takes the accent, a warn chip a faint warn tint, and any other
            // chip the text colour at 7 %.
            QColor fill = on ? FormStyle::accent(pal)
                             : (chip.warn ? FormStyle::withAlpha(kMaterialChipOrange, 0.15) : FormStyle::primary(pal, 0.07));
            FormStyle::fillRounded(p, r, radius, fill);
            p.setFont(materialChipFont(on));
            p.setPen(on ? QColor(Qt::white) : (chip.warn ? kMaterialChipOrange : FormStyle::primary(pal)));
            p.drawText(r, Qt::AlignCenter, chip.title);
            // The ring is drawn only on the focus chip, while the strip holds focus that arrived
            // from the keyboard.
            if (i == m_owner->m_focus && hasFocus() && FormStyle::showsFocus(this))
                FormStyle::focusRing(p, r, radius, pal);
        }
    }

    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        for (int i = 0; i < m_owner->m_chips.size(); ++i) {
            // The first chip whose rect holds the point wins; a release in a gap does nothing.
            if (m_owner->chipRect(i).contains(event->position().toPoint())) {
                m_owner->press(i);
                return;
            }
        }
    }

    void keyPressEvent(QKeyEvent *event) override
    {
        const int n = int(m_owner->m_chips.size());
        switch (event->key()) {
        case Qt::Key_Left:
            // The focus stops at either end. rebuild always leaves at least one chip, so `n - 1`
            // is never negative.
            m_owner->m_focus = std::max(0, m_owner->m_focus - 1);
            break;
        case Qt::Key_Right:
            m_owner->m_focus = std::min(n - 1, m_owner->m_focus + 1);
            break;
        case Qt::Key_Space:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            m_owner->press(m_owner->m_focus);
            // press repaints on its own, so this path skips ensureChipVisible; other keys, Tab
            // among them, go to the base class.
            return;
        default:
            QWidget::keyPressEvent(event);
            return;
        }
        m_owner->ensureChipVisible(m_owner->m_focus);
        update();
    }

    void focusInEvent(QFocusEvent *event) override
    {
        QWidget::focusInEvent(event);
        update();
    }
    void focusOutEvent(QFocusEvent *event) override
    {
        QWidget::focusOutEvent(event);
        update();
    }

private:
    MaterialCategoryChips *m_owner;
};

MaterialCategoryChips::MaterialCategoryChips(QWidget *parent)
    : DragScroll(nullptr, parent)
{
    setObjectName(u"materialCategoryChips"_s);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Wide rows scroll by dragging, with the wheel, the arrows or the
    // keyboard; no bar takes room.
    auto *strip = new MaterialChipStrip(this);
    strip->setAutoFillBackground(false);
    setContent(strip);
    // The strip takes focus, not the scroll area around it.
    setFocusPolicy(Qt::NoFocus);
    rebuild();
}

void MaterialCategoryChips::setCategories(const QList<MaterialCategory> &categories, qint64 uncategorized)
{
    m_chips.clear();
    // "全部" carries no value, so an unset selection marks it.
    m_chips.append({u"全部"_s, std::nullopt, false});
    if (uncategorized >= 1)
        m_chips.append({u"未分类 "_s + QString::number(uncategorized), qint64(-1), true});
    for (const MaterialCategory &c : categories)
        m_chips.append({c.name + u" "_s + QString::number(c.materialCount), c.id, false});
    // The focus is clamped to the new last chip; "全部" always exists, so the bound is at least 0.
    m_focus = std::min(m_focus, int(m_chips.size()) - 1);
    rebuild();
}

void MaterialCategoryChips::setSelection(std::optional<qint64> selection)
{
    m_selection = selection;
    strip()->update();
}

int MaterialCategoryChips::selectedIndex() const
{
    for (int i = 0; i < m_chips.size(); ++i) {
        // The first chip whose value equals the selection wins; a value no chip carries yields -1,
        // and no chip is drawn as selected.
        if (m_chips.at(i).value == m_selection)
            return i;
    }
    return -1;
}

// Every width is measured with the selected, heavier font, so a chip keeps its size when it is
// selected. Example: a first title 24 wide gives chip 0 at x 12, width 48, and chip 1 at x = 12 +
// 48 + 8 = 68.
QRect MaterialCategoryChips::chipRect(int i) const
{
    int x = kInsetH;
    for (int k = 0; k < i && k < m_chips.size(); ++k)
        x += QFontMetrics(materialChipFont(true)).horizontalAdvance(m_chips.at(k).title) + 2 * kPadH + kGap;
    const int w = i < m_chips.size() ? QFontMetrics(materialChipFont(true)).horizontalAdvance(m_chips.at(i).title) : 0;
    return QRect(x, kInsetV, w + 2 * kPadH, kMaterialChipHeight);
}

void MaterialCategoryChips::press(int i)
{
    // An index out of range, such as -1, is ignored.
    if (i < 0 || i >= m_chips.size())
        return;
    m_focus = i;
    // Pressing the current chip sets the same value again and still emits picked.
    m_selection = m_chips.at(i).value;
    strip()->update();
    Q_EMIT picked(m_selection);
}

void MaterialCategoryChips::rebuild()
{
    // This guarantees at least one chip, which the constructor relies on because m_chips starts
    // empty.
    if (m_chips.isEmpty())
        m_chips.append({u"全部"_s, std::nullopt, false});
    // The strip is measured again (its size hint changed).
    QEvent changed(QEvent::LayoutRequest);
    // The layout request is delivered at once, before the repaint and updateGeometry, so the
    // strip's new size hint is read right away.
    QCoreApplication::sendEvent(strip(), &changed);
    strip()->update();
    updateGeometry();
}

void MaterialCategoryChips::ensureChipVisible(int i)
{
    ensureVisible(strip(), chipRect(i), true);
}

QSize MaterialCategoryChips::sizeHint() const
{
    return QSize(strip()->sizeHint().width(), strip()->sizeHint().height());
}

QSize MaterialCategoryChips::minimumSizeHint() const
{
    // A minimum of 80 wide lets the row shrink and scroll its chips, while the height always fits
    // the strip.
    return QSize(80, strip()->sizeHint().height());
}
