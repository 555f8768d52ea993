/*
 * Draws one styled string and reports its size so layouts can place it. In wrap mode, the default,
 * it declares height-for-width, so a layout asks heightForWidth how many lines the text needs at a
 * given width. With wrapping off it sizes to one line and draws the text cut short with an
 * ellipsis at the right. The colour function is called at each paint with the current palette.
 */
#include "UI/Form/FormText.h"

#include "UI/Look/FormStyle.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QtMath>

FormText::FormText(const QString &text, qreal size, ColorFn color, QWidget *parent)
    : QWidget(parent), m_text(text), m_size(size), m_color(std::move(color))
{
    QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Height-for-width is on to match the default m_wrap of true; setWrap keeps the two in step.
    sp.setHeightForWidth(true);
    setSizePolicy(sp);
}

QFont FormText::textFont() const
{
    return FormStyle::font(m_size, m_weight);
}

void FormText::setText(const QString &text)
{
    // An unchanged text skips the relayout and repaint.
    if (m_text == text)
        return;
    m_text = text;
    updateGeometry();
    update();
}

void FormText::setWeight(QFont::Weight weight)
{
    m_weight = weight;
    updateGeometry();
    update();
}

void FormText::setWrap(bool wrap)
{
    m_wrap = wrap;
    QSizePolicy sp = sizePolicy();
    sp.setHeightForWidth(wrap);
    setSizePolicy(sp);
    updateGeometry();
}

QSize FormText::sizeHint() const
{
    const QFontMetricsF fm(textFont());
    // The preferred size is the whole text on one line.
    return QSize(qCeil(fm.horizontalAdvance(m_text)) + 1, qCeil(fm.height()));
}

QSize FormText::minimumSizeHint() const
{
    if (!m_wrap)
        return sizeHint();
    const QFontMetricsF fm(textFont());
    // Wrapping text may be squeezed to 40 wide, or to its own width if that is smaller, and one
    // line high; heightForWidth then supplies the real height.
    return QSize(std::min(sizeHint().width(), 40), qCeil(fm.height()));
}

int FormText::heightForWidth(int w) const
{
    const QFontMetricsF fm(textFont());
    const QRectF b = fm.boundingRect(QRectF(0, 0, std::max(w, 1), 1e6), Qt::TextWordWrap, m_text);
    // The box is 1e6 high so the measured height is never capped, and its width is at least 1; an
    // empty text still returns one line's height.
    return qCeil(std::max(b.height(), fm.height()));
}

QString FormText::shownText() const
{
    if (m_wrap)
        return m_text;
    // The cut is made at the widget's current width, so the result changes with the layout.
    return QFontMetricsF(textFont()).elidedText(m_text, Qt::ElideRight, width());
}

void FormText::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setFont(textFont());
    // Without a colour function the text falls back to the primary colour.
    p.setPen(m_color ? m_color(palette()) : FormStyle::primary(palette()));
    if (m_wrap)
        p.drawText(rect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, m_text);
    else
        p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shownText());
}

#include "moc_FormText.cpp"
