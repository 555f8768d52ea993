/*
 * Draws a row of equal-width segments inside one rounded track and keeps a single chosen index in
 * m_current, where -1 means none. segmentRect divides the inner width evenly, and layout, hit
 * testing and painting all go through it. Mouse presses and the arrow, Home and End keys go
 * through choose, which checks the range, repaints and emits currentChanged. setCurrentIndex
 * changes the index silently and without a range check. Gaining or losing focus only repaints, so
 * the focus ring appears or disappears.
 */
#include "UI/Look/SegmentedControl.h"

#include "UI/Look/FormStyle.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QtMath>

namespace {
constexpr qreal kFontSize = 13;
constexpr int kSegmentPad = 16;
constexpr qreal kTrackRadius = 7;
constexpr int kInset = 2;
} // namespace

SegmentedControl::SegmentedControl(const QStringList &titles, QWidget *parent)
    : QWidget(parent)
    , m_titles(titles)
{
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_Hover);
    FormStyle::trackKeyboardFocus();
}

void SegmentedControl::setCurrentIndex(int index)
{
    if (m_current == index)
        return;
    m_current = index;
    update();
}

int SegmentedControl::segmentWidth() const
{
    // Every segment is as wide as the widest title in medium weight plus 16 px on each side; a
    // widest title of 40.3 px gives 41 + 32 = 73.
    const QFontMetricsF fm(FormStyle::font(kFontSize, QFont::Medium));
    qreal widest = 0;
    for (const QString &t : m_titles)
        widest = std::max(widest, fm.horizontalAdvance(t));
    return qCeil(widest) + 2 * kSegmentPad;
}

QSize SegmentedControl::sizeHint() const
{
    // The width adds kInset on both sides of the segments; the height is fixed at kHeight.
    return QSize(segmentWidth() * int(m_titles.size()) + 2 * kInset, kHeight);
}

QRect SegmentedControl::segmentRect(int index) const
{
    if (m_titles.isEmpty() || index < 0 || index >= m_titles.size())
        return {};
    // Edges are rounded from a fractional width, so the segments tile with no gaps. A width of 104
    // leaves 100 inside, and three segments get edges at 2, 35, 69 and 102, that is widths of 33,
    // 34 and 33.
    const qreal w = qreal(width() - 2 * kInset) / m_titles.size();
    const int left = kInset + qRound(w * index);
    const int right = kInset + qRound(w * (index + 1));
    return QRect(left, kInset, right - left, height() - 2 * kInset);
}

void SegmentedControl::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPalette pal = palette();
    const bool dark = FormStyle::isDark(pal);
    const QRectF track = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    FormStyle::fillRounded(p, track, kTrackRadius, FormStyle::primary(pal, dark ? 0.10 : 0.06),
                         FormStyle::primary(pal, dark ? 0.06 : 0.04), 1);

    // Hairlines between segments that are not next to the chosen one.
    for (int i = 1; i < m_titles.size(); ++i) {
        // Divider i sits on the left edge of segment i, so it is skipped when segment i or segment
        // i-1 is chosen, leaving the pill with no hairline touching it.
        if (i == m_current || i - 1 == m_current)
            continue;
        const QRect r = segmentRect(i);
        // Each divider is 1 px wide, centred on the shared edge, and stops 6 px short of the top
        // and the bottom.
        p.fillRect(QRectF(r.left() - 0.5, r.top() + 6, 1, r.height() - 12), FormStyle::primary(pal, 0.12));
    }

    // An out-of-range m_current, which setCurrentIndex allows, draws no pill.
    if (m_current >= 0 && m_current < m_titles.size()) {
        const QRectF pill = QRectF(segmentRect(m_current));
        // A soft shadow under the raised segment.
        FormStyle::fillRounded(p, pill.translated(0, 0.5), kTrackRadius - kInset,
                             QColor(0, 0, 0, dark ? 90 : 30));
        FormStyle::fillRounded(p, pill, kTrackRadius - kInset,
                             dark ? QColor(0x63, 0x63, 0x66) : QColor(Qt::white));
    }

    for (int i = 0; i < m_titles.size(); ++i) {
        const bool chosen = i == m_current;
        p.setFont(FormStyle::font(kFontSize, chosen ? QFont::DemiBold : QFont::Normal));
        // The chosen title is drawn at full primary and the others at 80 %; a disabled control
        // draws every title at 35 %.
        p.setPen(isEnabled() ? FormStyle::primary(pal, chosen ? 1.0 : 0.8) : FormStyle::primary(pal, 0.35));
        p.drawText(segmentRect(i), Qt::AlignCenter | Qt::TextSingleLine, m_titles.at(i));
    }

    if (FormStyle::showsFocus(this))
        FormStyle::focusRing(p, rect(), kTrackRadius, pal);
}

void SegmentedControl::choose(int index)
{
    // An index that is out of range or already chosen does nothing, so pressing an arrow at either
    // end emits nothing.
    if (index < 0 || index >= m_titles.size() || index == m_current)
        return;
    m_current = index;
    update();
    emit currentChanged(index);
}

void SegmentedControl::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    // A press outside every segment, on the inset border, is swallowed.
    for (int i = 0; i < m_titles.size(); ++i) {
        if (segmentRect(i).contains(event->position().toPoint())) {
            choose(i);
            return;
        }
    }
}

void SegmentedControl::keyPressEvent(QKeyEvent *event)
{
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    switch (event->key()) {
    case Qt::Key_Left:
        // With nothing chosen, either arrow picks the first segment.
        choose(m_current < 0 ? 0 : m_current + (rtl ? 1 : -1));
        return;
    case Qt::Key_Right:
        choose(m_current < 0 ? 0 : m_current + (rtl ? -1 : 1));
        return;
    case Qt::Key_Home:
        choose(0);
        return;
    case Qt::Key_End:
        // With no titles this is -1, which choose rejects.
        choose(int(m_titles.size()) - 1);
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void SegmentedControl::focusInEvent(QFocusEvent *event)
{
    update();
    QWidget::focusInEvent(event);
}

void SegmentedControl::focusOutEvent(QFocusEvent *event)
{
    update();
    QWidget::focusOutEvent(event);
}

#include "moc_SegmentedControl.cpp"
