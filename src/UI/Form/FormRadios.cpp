/*
 * Draws a horizontal row of radio options, each a circle symbol, a gap and a title, and lets mouse
 * or arrow keys choose one. optionRect is the one place that computes geometry: sizeHint, hit
 * testing and painting all ask it, so changing a measure there moves every part together. The
 * selection is a QVariant matched against each option's value, so a value no option holds leaves
 * nothing selected. User choices go through pick, which repaints and emits selectionChanged;
 * setSelection only repaints.
 */
#include "UI/Form/FormRadios.h"

#include "UI/Look/FormStyle.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QtMath>

namespace {
constexpr qreal kSize = 13.5;
constexpr int kTop = 7;
constexpr int kRadioGap = 22;
constexpr int kInner = 6;
} // namespace

FormRadios::FormRadios(QList<Option> options, const QVariant &selection, QWidget *parent)
    : QWidget(parent), m_options(std::move(options)), m_selection(selection)
{
    // StrongFocus lets the row take focus by Tab and by click, so arrow keys reach keyPressEvent.
    setFocusPolicy(Qt::StrongFocus);
    // Fixed keeps the widget at sizeHint, the exact extent of all options; it never wraps or
    // stretches.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void FormRadios::setSelection(const QVariant &selection)
{
    // No signal here: only choices made in the widget emit selectionChanged.
    m_selection = selection;
    update();
}

QRect FormRadios::optionRect(int i) const
{
    // Widths come from the same font paintEvent uses, so hit rectangles match the drawn text.
    const QFontMetricsF fm(FormStyle::font(kSize));
    const int symbol = qCeil(FormStyle::symbolBox(kSize));
    // Row height is the taller of the symbol box and the text line; every option shares it.
    const int h = std::max(symbol, qCeil(fm.height()));
    int x = 0;
    for (int k = 0; k < m_options.size(); ++k) {
        // Each width is symbol + kInner + title advance; e.g. a 16 symbol and a 40 title give 62,
        // so the next option starts at 62 + 22 = 84.
        const int w = symbol + kInner + qCeil(fm.horizontalAdvance(m_options.at(k).second));
        if (k == i)
            return QRect(x, kTop, w, h);
        x += w + kRadioGap;
    }
    // An index outside the list gets an empty rect, which hits nothing.
    return {};
}

QSize FormRadios::sizeHint() const
{
    // With no options the widget is zero wide but still kTop tall.
    if (m_options.isEmpty())
        return QSize(0, kTop);
    const QRect last = optionRect(int(m_options.size()) - 1);
    // QRect::right() is left + width - 1, hence the + 1 to cover the last pixel column and row.
    return QSize(last.right() + 1, last.bottom() + 1);
}

void FormRadios::pick(int i)
{
    // Emits on every pick, even when the value was already selected.
    m_selection = m_options.at(i).first;
    update();
    Q_EMIT selectionChanged(m_selection);
}

void FormRadios::mouseReleaseEvent(QMouseEvent *e)
{
    // Choosing acts on release, and only for the left button.
    if (e->button() != Qt::LeftButton)
        return;
    const int i = FormStyle::optionAt(int(m_options.size()), [this](int k) { return optionRect(k); },
                                    e->position().toPoint());
    // A negative index from optionAt is treated as no hit.
    if (i >= 0)
        pick(i);
}

void FormRadios::keyPressEvent(QKeyEvent *e)
{
    const bool back = e->key() == Qt::Key_Left || e->key() == Qt::Key_Up;
    const bool forward = e->key() == Qt::Key_Right || e->key() == Qt::Key_Down;
    // Keys other than the four arrows, and any key with no options, go to QWidget so Tab and
    // shortcuts still work.
    if (m_options.isEmpty() || (!back && !forward)) {
        QWidget::keyPressEvent(e);
        return;
    }
    // The current position is found through isSelected, so a selection that matches no option is
    // left to steppedOption to resolve.
    const int next = FormStyle::steppedOption(int(m_options.size()), [this](int k) { return isSelected(k); },
                                            forward ? 1 : -1);
    if (next >= 0)
        pick(next);
}

void FormRadios::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QPalette pal = palette();
    const QFont f = FormStyle::font(kSize);
    const qreal symbol = qCeil(FormStyle::symbolBox(kSize));
    p.setFont(f);
    for (int i = 0; i < m_options.size(); ++i) {
        const QRect r = optionRect(i);
        const bool on = isSelected(i);
        // The symbol is centred on the row's middle, one pixel lower; e.g. top 7, height 18,
        // symbol 16: centre y (7 + 24) / 2 = 15, symbol top 8.
        const QRectF s(r.left(), r.center().y() + 1 - symbol / 2, symbol, symbol);
        if (on)
            FormStyle::symbol(p, QStringLiteral("largecircle.fill.circle"), s, FormStyle::accent(pal));
        else
            FormStyle::symbol(p, QStringLiteral("circle"), s, FormStyle::secondary(pal));
        // Disabled titles use primary at 0.4; the symbols keep their colours.
        p.setPen(isEnabled() ? FormStyle::primary(pal) : FormStyle::primary(pal, 0.4));
        p.drawText(QRectF(r.left() + symbol + kInner, r.top(), r.width() - symbol - kInner, r.height()),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_options.at(i).second);
        // The focus ring circles only the selected option, so with no selection focus shows no
        // ring.
        if (on && FormStyle::showsFocus(this))
            FormStyle::focusRing(p, QRectF(r).adjusted(-3, -2, 3, 2), 4, pal);
    }
}

#include "moc_FormRadios.cpp"
