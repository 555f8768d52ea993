/*
 * Counts user-perceived characters by grapheme boundaries and paints "count/limit" right-aligned
 * in a fixed-size widget that lets mouse events pass through. The width follows the text's length,
 * so geometry is recomputed only when that length changes.
 */
#include "UI/Form/FormCounter.h"

#include "UI/Look/FormStyle.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <QtMath>

FormCounter::FormCounter(int limit, QWidget *parent) : QWidget(parent), m_limit(limit)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

int FormCounter::characterCount(const QString &text)
{
    if (text.isEmpty())
        return 0;
    // Each step to the next boundary closes one grapheme, so "e" followed by a combining accent
    // counts 1.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

void FormCounter::setCount(int count)
{
    if (m_count == count)
        return;
    // Geometry is re-asked only when the text's length changes, as from 9/100 to 10/100. With
    // tabular digits, equal lengths mean equal widths, so those changes only repaint.
    const bool wider = text().size() != QString::asprintf("%lld/%lld", qint64(count), qint64(m_limit)).size();
    m_count = count;
    if (wider)
        updateGeometry();
    update();
}

QString FormCounter::text() const
{
    return QString::asprintf("%lld/%lld", qint64(m_count), qint64(m_limit));
}

QColor FormCounter::color() const
{
    return isOver() ? FormStyle::red(palette()) : FormStyle::secondary(palette(), 0.6);
}

QSize FormCounter::sizeHint() const
{
    const QFontMetricsF fm(FormStyle::monoDigitFont(12));
    // One extra pixel keeps rounding from clipping the right-aligned text.
    return QSize(qCeil(fm.horizontalAdvance(text())) + 1, qCeil(fm.height()));
}

void FormCounter::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setFont(FormStyle::monoDigitFont(12));
    p.setPen(color());
    p.drawText(rect(), Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, text());
}

#include "moc_FormCounter.cpp"
