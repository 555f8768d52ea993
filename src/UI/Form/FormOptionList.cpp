/*
 * Draws a framed list of selectable options and tracks the selected value. rowHeight sizes each
 * row from its fonts, and rowRect stacks the rows with a 1-pixel separator between them. sizeHint,
 * hit testing and painting all go through rowRect, so they agree. A click or an Up/Down key picks
 * a row, which stores that option's value, repaints and emits selectionChanged, while setSelection
 * changes the value without emitting. Selection is matched by value, so every option whose value
 * equals the selection is drawn as selected.
 */
#include "UI/Form/FormOptionList.h"

#include "UI/Look/FormStyle.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QtMath>

namespace {
constexpr int kOptionPadX = 14;
constexpr int kOptionPadY = 11;
constexpr int kIndicator = 20;
constexpr int kOptionSpacing = 12;
constexpr int kSeparatorIndent = kOptionPadX + kIndicator + kOptionSpacing; // 46
} // namespace

FormOptionList::FormOptionList(QList<Option> options, const QVariant &selection, qreal width, QWidget *parent)
    : QWidget(parent), m_options(std::move(options)), m_selection(selection), m_width(qRound(width))
{
    setFocusPolicy(Qt::StrongFocus);
    FormFieldWidth::shrinkable(this);
}

void FormOptionList::setSelection(const QVariant &selection)
{
    m_selection = selection;
    update();
}

int FormOptionList::rowHeight(int i) const
{
    // Height is measured with the demi-bold title font even for rows drawn in normal weight, so
    // row heights are the same whichever option is selected.
    const QFontMetricsF title(FormStyle::font(14, QFont::DemiBold));
    qreal h = title.height();
    if (!m_options.at(i).detail.isEmpty())
        h += 2 + QFontMetricsF(FormStyle::font(12)).height();
    return std::max(kIndicator, qCeil(h)) + 2 * kOptionPadY;
}

QRect FormOptionList::rowRect(int i) const
{
    int y = 0;
    // Each earlier row contributes its height plus one separator pixel; with rows 42 and 56 tall,
    // row 2 starts at y = 43 + 57 = 100.
    for (int k = 0; k < i; ++k)
        y += rowHeight(k) + 1; // the row and the separator under it
    return QRect(0, y, width(), rowHeight(i));
}

QSize FormOptionList::sizeHint() const
{
    // With no options, the list has zero height.
    if (m_options.isEmpty())
        return QSize(m_width, 0);
    const QRect last = rowRect(int(m_options.size()) - 1);
    // QRect::bottom() is the last pixel inside the rect, so bottom + 1 is the last row's top plus
    // its height; no separator follows the last row.
    return QSize(m_width, last.bottom() + 1);
}

void FormOptionList::pick(int i)
{
    // pick stores the value and emits selectionChanged even when that value is already selected.
    m_selection = m_options.at(i).value;
    update();
    Q_EMIT selectionChanged(m_selection);
}

void FormOptionList::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton)
        return;
    const int i = FormStyle::optionAt(int(m_options.size()), [this](int k) { return rowRect(k); },
                                    e->position().toPoint());
    // A negative result means the pointer is over no row, and the selection is left as it is.
    if (i >= 0)
        pick(i);
}

void FormOptionList::keyPressEvent(QKeyEvent *e)
{
    // Only Up and Down with at least one option are handled here; every other key goes to QWidget
    // so it can propagate to the parent.
    if (m_options.isEmpty() || (e->key() != Qt::Key_Up && e->key() != Qt::Key_Down)) {
        QWidget::keyPressEvent(e);
        return;
    }
    const int next = FormStyle::steppedOption(int(m_options.size()), [this](int k) { return isSelected(k); },
                                            e->key() == Qt::Key_Down ? 1 : -1);
    // A negative step result leaves the selection unchanged.
    if (next >= 0)
        pick(next);
}

void FormOptionList::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QPalette pal = palette();
    const QRectF frame(0, 0, width(), height());
    FormStyle::fillRounded(p, frame, FormStyle::kFieldRadius, FormStyle::textBackground(pal));
    for (int i = 0; i < m_options.size(); ++i) {
        const Option &o = m_options.at(i);
        const QRect r = rowRect(i);
        const bool on = isSelected(i);
        // The 20-pixel indicator is centered on the row, shifted 1 pixel down.
        const QRectF ind(kOptionPadX, r.center().y() + 1 - kIndicator / 2.0, kIndicator, kIndicator);
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        if (on) {
            p.setPen(Qt::NoPen);
            p.setBrush(FormStyle::accent(pal));
            p.drawEllipse(ind);
            // Restoring before the checkmark keeps the pen and brush set for the disc from
            // carrying into the checkmark and the text drawing that follows.
            p.restore();
            const qreal box = FormStyle::symbolBox(10);
            FormStyle::checkmark(p, QRectF(ind.center().x() - box / 2, ind.center().y() - box / 2, box, box), FormStyle::onAccent(pal),
                               1.8);
        } else {
            p.setPen(QPen(FormStyle::primary(pal, 0.22), 1.5));
            p.setBrush(Qt::NoBrush);
            // The ring is inset by half its 1.5 pen width so the stroke stays inside the 20-pixel
            // box.
            p.drawEllipse(ind.adjusted(0.75, 0.75, -0.75, -0.75));
            p.restore();
        }
        const QFont tf = FormStyle::font(14, on ? QFont::DemiBold : QFont::Normal);
        const QFontMetricsF tfm(tf);
        const QFont df = FormStyle::font(12);
        const QFontMetricsF dfm(df);
        const qreal textH = tfm.height() + (o.detail.isEmpty() ? 0 : 2 + dfm.height());
        const qreal x = kOptionPadX + kIndicator + kOptionSpacing;
        const qreal w = width() - x - kOptionPadX;
        // The title and the optional detail line are centered together as one block within the
        // row.
        qreal y = r.top() + (r.height() - textH) / 2;
        p.setFont(tf);
        p.setPen(FormStyle::primary(pal));
        p.drawText(QRectF(x, y, w, tfm.height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   tfm.elidedText(o.title, Qt::ElideRight, w));
        if (!o.detail.isEmpty()) {
            y += tfm.height() + 2;
            p.setFont(df);
            p.setPen(FormStyle::tertiary(pal));
            p.drawText(QRectF(x, y, w, dfm.height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                       dfm.elidedText(o.detail, Qt::ElideRight, w));
        }
        if (i + 1 < m_options.size())
            p.fillRect(QRectF(kSeparatorIndent, r.bottom() + 1, width() - kSeparatorIndent, 1),
                       FormStyle::primary(pal, 0.1));
    }
    // The border is drawn after the rows with a transparent fill, so it lies on top of the row
    // content at the rounded corners.
    FormStyle::fillRounded(p, frame, FormStyle::kFieldRadius, Qt::transparent, FormStyle::border(pal), 1);
    if (FormStyle::showsFocus(this))
        FormStyle::focusRing(p, frame, FormStyle::kFieldRadius, pal);
}

#include "moc_FormOptionList.cpp"
