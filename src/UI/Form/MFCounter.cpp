/*
 * A right-aligned "count/limit" label in a fixed-width digit font, red once over the limit. It
 * ignores the mouse so clicks reach the field under it. characterCount() counts user-visible
 * characters (grapheme clusters), not UTF-16 units, for callers to pass to setCount().
 */
#include "UI/Form/MFCounter.h"

#include "UI/Look/MFStyle.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <QtMath>

MFCounter::MFCounter(int limit, QWidget *parent) : QWidget(parent), m_limit(limit)
{
    // Mouse events pass through to the widget below.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

int MFCounter::characterCount(const QString &text)
{
    if (text.isEmpty())
        return 0;
    // A letter plus a combining accent, or an emoji made of a surrogate pair, counts as one
    // character.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    // Each boundary after the start closes one cluster, so "abc" yields three.
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

void MFCounter::setCount(int count)
{
    if (m_count == count)
        return;
    // Only a change in text length changes the size hint: going from 99/100 to 100/100 adds a
    // digit and asks for a relayout.
    const bool wider = text().size() != QString::asprintf("%lld/%lld", qint64(count), qint64(m_limit)).size();
    m_count = count;
    if (wider)
        updateGeometry();
    update();
}

QString MFCounter::text() const
{
    return QString::asprintf("%lld/%lld", qint64(m_count), qint64(m_limit));
}

QColor MFCounter::color() const
{
    return isOver() ? MFStyle::red(palette()) : MFStyle::secondary(palette(), 0.6);
}

QSize MFCounter::sizeHint() const
{
    const QFontMetricsF fm(MFStyle::monoDigitFont(12));
    // One extra pixel keeps the rounded-up advance from clipping the last digit.
    return QSize(qCeil(fm.horizontalAdvance(text())) + 1, qCeil(fm.height()));
}

void MFCounter::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setFont(MFStyle::monoDigitFont(12));
    p.setPen(color());
    p.drawText(rect(), Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, text());
}

#include "moc_MFCounter.cpp"
