/*
 * Draws a text in the Appearance font for the stored size and weight, either as one elided line or
 * wrapped over several lines with the last allowed line elided. The size hints and heightForWidth
 * measure with the same font as paintEvent, so layouts reserve the space that is drawn. Setters
 * that change the text, weight or line limit call updateGeometry; colour and alignment changes
 * only repaint.
 */
#include "UI/Look/ChatText.h"

#include "Platform/Appearance.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

ChatText::ChatText(const QString &text, qreal size, ColorFn color, QWidget *parent)
    : QWidget(parent)
    , m_text(text)
    , m_size(size)
    , m_color(std::move(color))
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void ChatText::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    updateGeometry();
    update();
}

void ChatText::setColor(ColorFn color)
{
    m_color = std::move(color);
    update();
}

void ChatText::setWeight(QFont::Weight weight)
{
    m_weight = weight;
    updateGeometry();
    update();
}

void ChatText::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

void ChatText::setMaxLines(int lines)
{
    m_maxLines = lines;
    // A single line gets a fixed height. Wrapped text stays Preferred so the layout can give it
    // the height that heightForWidth reports.
    setSizePolicy(QSizePolicy::Preferred, lines == 1 ? QSizePolicy::Fixed : QSizePolicy::Preferred);
    updateGeometry();
    update();
}

QFont ChatText::textFont() const { return Appearance::font(m_size, m_weight); }

QSize ChatText::sizeHint() const
{
    const QFontMetricsF fm(textFont());
    // One pixel is added on top of the rounded-up advance.
    const int width = int(std::ceil(fm.horizontalAdvance(m_text))) + 1;
    return QSize(width, m_maxLines == 1 ? int(std::ceil(fm.height())) : heightForWidth(width));
}

QSize ChatText::minimumSizeHint() const
{
    const QFontMetricsF fm(textFont());
    // One line may shrink to zero width because it elides. Wrapped text keeps at least one line
    // height in width as well as in height.
    return QSize(m_maxLines == 1 ? 0 : int(std::ceil(fm.height())), int(std::ceil(fm.height())));
}

int ChatText::heightForWidth(int width) const
{
    const QFontMetricsF fm(textFont());
    if (m_maxLines == 1 || m_text.isEmpty())
        return int(std::ceil(fm.height()));
    // The box is tall enough to leave the height unbounded, and its width is at least 1 so that a
    // zero width can still be measured. The line count is the rounded quotient of the height by
    // the spacing: 47 px over a 15.6 px spacing gives 3 lines, which is then capped by m_maxLines
    // when that is above 0.
    const QRectF bounds = fm.boundingRect(QRectF(0, 0, std::max(1, width), 100000),
                                          Qt::TextWordWrap | Qt::TextWrapAnywhere, m_text);
    int lines = std::max(1, int(std::lround(bounds.height() / fm.lineSpacing())));
    if (m_maxLines > 0)
        lines = std::min(lines, m_maxLines);
    return int(std::ceil(lines * fm.lineSpacing()));
}

void ChatText::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QFont font = textFont();
    const QFontMetricsF fm(font);
    p.setFont(font);
    p.setPen(m_color ? m_color(palette()) : palette().color(QPalette::WindowText));
    if (m_maxLines == 1) {
        p.drawText(rect(), int(m_alignment) | Qt::TextSingleLine,
                   fm.elidedText(m_text, Qt::ElideRight, width()));
        return;
    }
    // Wrapped lines, the last allowed one elided, each aligned on its own.
    QTextLayout layout(m_text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width());
        // When the line being laid out is the last one allowed, all the remaining text goes into
        // it, elided at the width. With m_maxLines 3 the third line takes the rest; with 0 this
        // never happens.
        if (m_maxLines > 0 && lines.size() == m_maxLines - 1) {
            lines << fm.elidedText(m_text.mid(line.textStart()), Qt::ElideRight, width());
            break;
        }
        lines << m_text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    const qreal total = lines.size() * fm.lineSpacing();
    // The block is centred only when AlignVCenter is set; otherwise the first line starts at the
    // top.
    qreal y = (m_alignment & Qt::AlignVCenter) ? (height() - total) / 2 : 0;
    const int horizontal = int(m_alignment & Qt::AlignHorizontal_Mask);
    for (const QString &line : std::as_const(lines)) {
        p.drawText(QRectF(0, y, width(), fm.lineSpacing()), horizontal | Qt::AlignVCenter | Qt::TextSingleLine, line);
        y += fm.lineSpacing();
    }
}

#include "moc_ChatText.cpp"
