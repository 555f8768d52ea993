/*
 * Paints and drives a framed check list in which each option gets a fixed-height row, and rows are
 * stacked one pixel apart to leave room for a divider. The same row geometry from rowRect serves
 * painting, hit testing and the size hint, so the three stay aligned. Selection is one set of ids.
 * A click or Space goes through flip, which toggles a single id, moves the keyboard focus row
 * there, repaints and emits selectedChanged. setSelected replaces the set without emitting.
 */
#include "UI/Form/FormCheckList.h"

#include "UI/Look/FormStyle.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QtMath>

namespace {
constexpr int kPadX = 14;
constexpr int kPadY = 10;
constexpr int kSpacing = 12;
constexpr qreal kSymbol = 17;
constexpr int kEmptyInset = 16;
} // namespace

FormCheckList::FormCheckList(QList<Option> options, const QSet<QString> &selected, qreal width, QWidget *parent)
    : QWidget(parent), m_options(std::move(options)), m_selected(selected), m_width(qRound(width))
{
    // An empty list has nothing to toggle, so it takes no focus and its keys fall through.
    setFocusPolicy(m_options.isEmpty() ? Qt::NoFocus : Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void FormCheckList::setSelected(const QSet<QString> &selected)
{
    m_selected = selected;
    update();
}

int FormCheckList::rowHeight() const
{
    // A row is as tall as the tallest of the check symbol, a 14-point title line and an 11-point
    // tag capsule (line plus 2), rounded up and padded by kPadY above and below.
    const qreal h = std::max({FormStyle::symbolBox(kSymbol), QFontMetricsF(FormStyle::font(14)).height(),
                              QFontMetricsF(FormStyle::font(11)).height() + 2});
    return qCeil(h) + 2 * kPadY;
}

QRect FormCheckList::rowRect(int i) const
{
    // Rows are spaced rowHeight()+1 apart, and the extra pixel holds the divider under each row.
    // For example, with a row height of 40, row 2 starts at 82.
    return QRect(0, i * (rowHeight() + 1), m_width, rowHeight());
}

QSize FormCheckList::sizeHint() const
{
    // With no options, the list is just tall enough for one 13-point placeholder line with
    // kEmptyInset above and below it.
    if (m_options.isEmpty())
        return QSize(m_width, kEmptyInset * 2 + qCeil(QFontMetricsF(FormStyle::font(13)).height()));
    // n rows plus n-1 one-pixel dividers. For example, 3 rows of 40 give 122, which equals
    // rowRect(2).bottom()+1.
    return QSize(m_width, int(m_options.size()) * rowHeight() + dividerCount());
}

qreal FormCheckList::textLeft() const
{
    // paintEvent reaches the same x from the symbol rect's right edge, so titles and dividers line
    // up.
    return kPadX + FormStyle::symbolBox(kSymbol) + kSpacing;
}

QRectF FormCheckList::dividerRect(int i) const
{
    const QRect r = rowRect(i);
    // The left edge is rounded so the one-pixel divider lands on whole pixels. The divider fills
    // the gap pixel below the row and stops one pixel short of the frame's right edge.
    const qreal left = qRound(textLeft());
    return QRectF(left, r.bottom() + 1, m_width - 1 - left, 1);
}

qreal FormCheckList::titleRight(int i) const
{
    // Measured on the whole, unelided title, so a long title can push the tag past the row;
    // paintEvent pulls the tag back.
    return textLeft() + QFontMetricsF(FormStyle::font(14)).horizontalAdvance(m_options.at(i).title);
}

QRectF FormCheckList::tagRect(int i) const
{
    const Option &o = m_options.at(i);
    // Only a null tag means none; an empty but non-null tag still gets a 12-wide capsule.
    if (o.tag.isNull())
        return {};
    const QFontMetricsF fm(FormStyle::font(11));
    const QRect r = rowRect(i);
    // The capsule has 6 pixels of padding on either side of the text and is centred on the row the
    // same way as the check symbol.
    const qreal w = fm.horizontalAdvance(o.tag) + 12;
    const qreal h = fm.height() + 2;
    return QRectF(titleRight(i) + kSpacing, r.center().y() + 0.5 - h / 2, w, h);
}

void FormCheckList::flip(int i)
{
    const QString id = m_options.at(i).id;
    // Only the flipped id changes; ids in the set that match no option are kept.
    QSet<QString> next = m_selected;
    if (next.contains(id))
        next.remove(id);
    else
        next.insert(id);
    m_selected = next;
    // The clicked row becomes the focus row, so Space after a click flips the same row again.
    m_focusRow = i;
    update();
    Q_EMIT selectedChanged(m_selected);
}

void FormCheckList::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton)
        return;
    // The release point is tested against each row; a release on a divider pixel lies between rows
    // and does nothing.
    for (int i = 0; i < m_options.size(); ++i)
        if (rowRect(i).contains(e->position().toPoint())) {
            flip(i);
            return;
        }
}

void FormCheckList::keyPressEvent(QKeyEvent *e)
{
    const int n = int(m_options.size());
    if (n == 0) {
        QWidget::keyPressEvent(e);
        return;
    }
    switch (e->key()) {
    case Qt::Key_Up:
        // Up and Down stop at the first and last rows instead of wrapping, and they only move the
        // focus ring.
        m_focusRow = std::max(0, m_focusRow - 1);
        update();
        return;
    case Qt::Key_Down:
        m_focusRow = std::min(n - 1, m_focusRow + 1);
        update();
        return;
    case Qt::Key_Space:
        flip(std::clamp(m_focusRow, 0, n - 1));
        return;
    default:
        QWidget::keyPressEvent(e);
    }
}

void FormCheckList::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QPalette pal = palette();
    const QRectF frame(0, 0, m_width, height());
    // The whole frame is filled and stroked first, and the rows are drawn on top of it.
    FormStyle::fillRounded(p, frame, FormStyle::kFieldRadius, FormStyle::textBackground(pal), FormStyle::border(pal), 1);
    if (m_options.isEmpty()) {
        p.setFont(FormStyle::font(13));
        p.setPen(FormStyle::tertiary(pal));
        p.drawText(frame.adjusted(0, kEmptyInset, 0, -kEmptyInset), Qt::AlignCenter, QStringLiteral("暂无可选项"));
        return;
    }
    const qreal symbol = FormStyle::symbolBox(kSymbol);
    const QFont tf = FormStyle::font(14);
    const QFont gf = FormStyle::font(11);
    for (int i = 0; i < m_options.size(); ++i) {
        const Option &o = m_options.at(i);
        const QRect r = rowRect(i);
        const bool on = m_selected.contains(o.id);
        // The +0.5 centres on the row's true middle: for a 40-high row at top 0,
        // QRect::center().y() is 19, and 19.5 is the exact midpoint.
        const QRectF s(kPadX, r.center().y() + 0.5 - symbol / 2, symbol, symbol);
        if (on)
            FormStyle::symbol(p, QStringLiteral("checkmark.square.fill"), s, FormStyle::accent(pal));
        else
            FormStyle::symbol(p, QStringLiteral("square"), s, FormStyle::secondary(pal, 0.55));
        const qreal x = s.right() + kSpacing;
        p.setFont(tf);
        p.setPen(FormStyle::primary(pal));
        const QRectF tag = tagRect(i);
        // The title gets the space from x to the right padding, minus the capsule and one spacing
        // when there is a tag. The width is clamped at zero, and the title is elided at the right
        // to fit.
        const qreal titleLimit = (tag.isEmpty() ? r.right() - kPadX : r.right() - kPadX - tag.width() - kSpacing) - x;
        p.drawText(QRectF(x, r.top(), std::max<qreal>(0, titleLimit), r.height()),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   QFontMetricsF(tf).elidedText(o.title, Qt::ElideRight, std::max<qreal>(0, titleLimit)));
        if (!tag.isEmpty()) {
            QRectF t = tag;
            // A capsule pushed past the padding by a long title is moved back to end at it, which
            // places it in the space the title limit reserved.
            if (t.right() > r.right() - kPadX)
                t.moveRight(r.right() - kPadX);
            // save and restore keep the antialiasing, the absent pen and the gray brush from
            // leaking into the text and divider drawing that follow.
            p.save();
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(FormStyle::gray(0.15));
            p.drawRoundedRect(t, t.height() / 2, t.height() / 2);
            p.restore();
            p.setFont(gf);
            p.setPen(FormStyle::secondary(pal));
            p.drawText(t, Qt::AlignCenter | Qt::TextSingleLine, o.tag);
        }
        // Dividers go only between rows; the frame closes the last one.
        if (i + 1 < m_options.size())
            p.fillRect(dividerRect(i), FormStyle::primary(pal, 0.1));
        // The ring is drawn only when the style shows focus, and it is inset 2 pixels inside the
        // focused row.
        if (FormStyle::showsFocus(this) && i == m_focusRow)
            FormStyle::focusRing(p, QRectF(r).adjusted(2, 2, -2, -2), 5, pal);
    }
}

#include "moc_FormCheckList.cpp"
