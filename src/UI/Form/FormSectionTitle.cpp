/*
 * Paints a one-line section title followed by a horizontal rule that runs to the right edge. The
 * widget expands horizontally; sizeHint asks for 40 extra pixels of rule, while minimumSizeHint
 * allows the rule to shrink to nothing. The title and rule share the area below the top margin.
 */
#include "UI/Form/FormSectionTitle.h"

#include "UI/Look/FormStyle.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QtMath>

namespace {
constexpr qreal kTitleTextSize = 14;
constexpr int kTop = 8;
constexpr int kTitleSpacing = 10;
} // namespace

FormSectionTitle::FormSectionTitle(const QString &title, QWidget *parent) : QWidget(parent), m_title(title)
{
    // Expanding lets the rule take whatever width the layout offers.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize FormSectionTitle::sizeHint() const
{
    const QFontMetricsF fm(FormStyle::font(kTitleTextSize, QFont::DemiBold));
    // Title, gap, then room for a 40-wide rule.
    return QSize(qCeil(fm.horizontalAdvance(m_title)) + kTitleSpacing + 40, kTop + qCeil(fm.height()));
}

QSize FormSectionTitle::minimumSizeHint() const
{
    const QFontMetricsF fm(FormStyle::font(kTitleTextSize, QFont::DemiBold));
    // Without the 40, the rule may shrink to zero but the title is never cut.
    return QSize(qCeil(fm.horizontalAdvance(m_title)) + kTitleSpacing, kTop + qCeil(fm.height()));
}

void FormSectionTitle::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QFont f = FormStyle::font(kTitleTextSize, QFont::DemiBold);
    const QFontMetricsF fm(f);
    p.setFont(f);
    p.setPen(FormStyle::primary(palette()));
    // The top kTop pixels stay empty; the title is centred vertically in the rest.
    const QRectF line(0, kTop, width(), height() - kTop);
    p.drawText(line, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_title);
    // The rule starts 10 after the title; e.g. a 56-wide title starts it at 66 and runs to the
    // right edge.
    const qreal x = fm.horizontalAdvance(m_title) + kTitleSpacing;
    // A 1-pixel fill centred on the text line's middle.
    p.fillRect(QRectF(x, line.center().y() - 0.5, width() - x, 1), FormStyle::primary(palette(), 0.08));
}

#include "moc_FormSectionTitle.cpp"
