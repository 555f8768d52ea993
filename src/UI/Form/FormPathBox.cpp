/*
 * Paints a read-only value box: the path elided in the middle, or the placeholder elided at the
 * right in a fainter pen, inside a 34-high strip. An optional trailing widget becomes the box's
 * child and is placed at its right edge on each resize. The text area stops short of that widget
 * by its size-hint width plus a 4 px gap. Setters store the value and schedule a repaint; plain
 * mode drops the field fill, the border and the left padding.
 */
#include "UI/Form/FormPathBox.h"

#include "UI/Look/FormStyle.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {
constexpr qreal kPathTextSize = 13.5;
constexpr int kPathPad = 10;
constexpr int kPathGap = 4;
} // namespace

FormPathBox::FormPathBox(const QString &path, const QString &placeholder, qreal width, QWidget *trailing,
                     QWidget *parent)
    : QWidget(parent), m_path(path), m_placeholder(placeholder), m_width(qRound(width)), m_trailing(trailing)
{
    FormFieldWidth::shrinkable(this);
    if (m_trailing)
        m_trailing->setParent(this);
}

void FormPathBox::setPath(const QString &path)
{
    m_path = path;
    update();
}

void FormPathBox::setPlainValue(bool plain)
{
    if (m_plain == plain)
        return;
    m_plain = plain;
    update();
}

void FormPathBox::resizeEvent(QResizeEvent *)
{
    if (!m_trailing)
        return;
    const QSize s = m_trailing->sizeHint();
    // Right-aligned with a kPathPad margin and centred vertically, using the size hint; a trailing
    // widget whose hint changes is not moved until the next resize.
    m_trailing->setGeometry(width() - kPathPad - s.width(), (height() - s.height()) / 2, s.width(), s.height());
}

void FormPathBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QPalette pal = palette();
    // The drawn box is 34 high whatever the widget's height, matching sizeHint.
    const QRectF box(0, 0, width(), 34);
    if (!m_plain)
        FormStyle::fillRounded(p, box, FormStyle::kFieldRadius, FormStyle::primary(pal, 0.03), FormStyle::border(pal), 1);
    const QFont f = FormStyle::font(kPathTextSize);
    p.setFont(f);
    const QFontMetricsF fm(f);
    // Example: width 300 and a trailing hint 24 wide give right = 300 - 10 - 24 - 4 = 262; left is
    // 10, so the text is 252 wide (262 in plain mode).
    qreal right = box.width() - kPathPad;
    if (m_trailing)
        right -= m_trailing->sizeHint().width() + kPathGap;
    const qreal left = m_plain ? 0 : kPathPad;
    // std::max keeps the width from going negative when the box is narrower than its padding plus
    // the trailing widget.
    const QRectF tr(left, 0, std::max<qreal>(0, right - left), box.height());
    if (!m_path.isEmpty()) {
        p.setPen(FormStyle::primary(pal));
        // Middle elision keeps both the start and the end of a long path in view.
        p.drawText(tr, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   fm.elidedText(m_path, Qt::ElideMiddle, tr.width()));
    } else {
        p.setPen(FormStyle::tertiary(pal));
        p.drawText(tr, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   fm.elidedText(m_placeholder, Qt::ElideRight, tr.width()));
    }
}

#include "moc_FormPathBox.cpp"
