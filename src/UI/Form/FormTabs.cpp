/*
 * Paints a row of tab titles and handles clicks and the Left and Right keys itself, with no child
 * widgets. tabRect works out the geometry each time it is called, walking the titles from the left
 * inset and adding each title's width plus the spacing; the selected title is set in a bolder
 * font, so the rectangles depend on m_selection. setSelection only repaints, while pick also emits
 * selectionChanged, so only user input reports a change.
 */
#include "UI/Form/FormTabs.h"

#include "UI/Look/FormStyle.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QtMath>

namespace {
constexpr qreal kSize = 14;
constexpr int kInsetX = 28;
constexpr int kInsetTop = 14;
constexpr int kSpacing = 30;
constexpr int kBarGap = 9;
constexpr int kBar = 2;
} // namespace

FormTabs::FormTabs(const QStringList &titles, qint64 selection, QWidget *parent)
    : QWidget(parent), m_titles(titles), m_selection(selection)
{
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void FormTabs::setTitles(const QStringList &titles)
{
    m_titles = titles;
    updateGeometry();
    update();
}

void FormTabs::setSelection(qint64 selection)
{
    if (m_selection == selection)
        return;
    m_selection = selection;
    update();
}

QFont FormTabs::titleFont(bool selected) const
{
    return FormStyle::font(kSize, selected ? QFont::DemiBold : QFont::Normal);
}

int FormTabs::labelHeight() const
{
    // The label height uses the bold font for every tab, so all tabs are the same height and the
    // bars line up.
    return qCeil(QFontMetricsF(titleFont(true)).height()) + kBarGap + kBar;
}

QRect FormTabs::tabRect(int i) const
{
    int x = kInsetX;
    for (int k = 0; k < m_titles.size(); ++k) {
        // Each width is measured in the font that tab is drawn with; titles 56 and 42 wide with
        // the first one selected give rects at x 28 and 28 + 56 + 30 = 114.
        const int w = qCeil(QFontMetricsF(titleFont(k == m_selection)).horizontalAdvance(m_titles.at(k)));
        if (k == i)
            return QRect(x, kInsetTop, w, labelHeight());
        x += w + kSpacing;
    }
    // An index outside the titles gives an empty rectangle.
    return {};
}

QSize FormTabs::sizeHint() const
{
    // The width runs to the last tab's right edge plus the same 28 inset on the right; with no
    // titles it is 28 + 28 = 56.
    const QRect last = m_titles.isEmpty() ? QRect(kInsetX, 0, 0, 0) : tabRect(int(m_titles.size()) - 1);
    return QSize(last.right() + 1 + kInsetX, kInsetTop + labelHeight());
}

QSize FormTabs::minimumSizeHint() const
{
    return sizeHint();
}

void FormTabs::pick(qint64 i)
{
    // Unlike setSelection there is no equality check here, so clicking the current tab still
    // emits.
    m_selection = i;
    update();
    Q_EMIT selectionChanged(i);
}

void FormTabs::mousePressEvent(QMouseEvent *e)
{
    for (int i = 0; i < m_titles.size(); ++i) {
        if (tabRect(i).contains(e->position().toPoint())) {
            pick(i);
            return;
        }
    }
    // Clicks between or below the tabs fall through to the base handler.
    QWidget::mousePressEvent(e);
}

void FormTabs::keyPressEvent(QKeyEvent *e)
{
    const qint64 n = m_titles.size();
    if (n > 0 && (e->key() == Qt::Key_Left || e->key() == Qt::Key_Right)) {
        qint64 i = m_selection;
        // With no valid selection, either arrow lands on the first tab; otherwise the step is
        // clamped, so Left on tab 0 changes nothing and emits nothing.
        if (i < 0 || i >= n)
            i = 0;
        else
            i = std::clamp<qint64>(i + (e->key() == Qt::Key_Right ? 1 : -1), 0, n - 1);
        if (i != m_selection)
            pick(i);
        // Left and Right are consumed whenever there are tabs, even at either end, so they never
        // move focus away.
        return;
    }
    QWidget::keyPressEvent(e);
}

void FormTabs::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QPalette pal = palette();
    for (int i = 0; i < m_titles.size(); ++i) {
        const bool on = i == m_selection;
        const QRect r = tabRect(i);
        const QFont f = titleFont(on);
        p.setFont(f);
        p.setPen(on ? FormStyle::accent(pal) : FormStyle::primary(pal, 0.8));
        // The title is centred in a box one line high at the top of its rect; the bar uses the
        // rect's bottom kBar pixels.
        const QRectF title(r.left(), r.top(), r.width(), QFontMetricsF(f).height());
        p.drawText(title, Qt::AlignCenter | Qt::TextSingleLine, m_titles.at(i));
        if (on)
            p.fillRect(QRectF(r.left(), r.bottom() + 1 - kBar, r.width(), kBar), FormStyle::accent(pal));
        if (on && FormStyle::showsFocus(this))
            FormStyle::focusRing(p, QRectF(r).adjusted(-6, -4, 6, -kBar - 2), 4, pal);
    }
    // The rule lies over the bottom edge, above the tabs.
    p.fillRect(QRectF(0, height() - 1, width(), 1), FormStyle::primary(pal, 0.08));
}

#include "moc_FormTabs.cpp"
