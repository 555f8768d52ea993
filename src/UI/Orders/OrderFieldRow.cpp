/*
 * Places one label/value pair by hand rather than through a layout. frames() computes the label,
 * value and optional copy-button rectangles for a given width. Both heightForWidth and resizeEvent
 * use it, so the height the grid reserves matches what is placed. The value is only as wide as its
 * text, up to the room left, so the copy button follows the text, not the row's right edge.
 */
#include "UI/Orders/OrderFieldRow.h"

#include "UI/Look/FormStyle.h"
#include "UI/Look/PlainText.h"
#include "UI/Orders/OrderGridLayout.h"
#include "UI/Orders/OrderIconButton.h"
#include "UI/Orders/OrderPaneParts.h"

#include <QAbstractButton>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>

#include <algorithm>

using namespace Qt::StringLiterals;

OrderFieldRow::OrderFieldRow(const OrderDetailText::Field &field, QWidget *parent)
    : QWidget(parent)
    , m_field(field)
{
    m_label = new QLabel(field.label + u"："_s, this);
    m_label->setTextFormat(Qt::PlainText);
    m_label->setFont(FormStyle::font(13));
    m_value = new QLabel(field.shown(), this);
    m_value->setTextFormat(Qt::PlainText);
    m_value->setFont(FormStyle::font(13.5));
    m_value->setWordWrap(true);
    m_value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_value->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_label->setForegroundRole(QPalette::WindowText);
    m_value->setForegroundRole(QPalette::WindowText);
    if (!field.hint.isEmpty())
        m_value->setToolTip(PlainText::toolTip(field.hint));
    // The button copies `field.value`, the raw value, not the text shown.
    if (field.copyable())
        m_copy = OrderPaneParts::copyButton(field.value, this);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Height-for-width lets the grid ask for the row's height at the width it gives the column.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    applyColours();
}

void OrderFieldRow::applyColours() { FormStyle::setTextColor(m_label, FormStyle::secondary(palette())); }

void OrderFieldRow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColours();
}

OrderFieldRow::Frames OrderFieldRow::frames(int width) const
{
    Frames f;
    const QSize label = m_label->sizeHint();
    const QSize copy = m_copy ? m_copy->sizeHint() : QSize();
    // The value starts after the label and one gap, and room for a gap plus the copy button is
    // held back at the right.
    const int valueX = label.width() + kGap;
    const int reserved = m_copy ? kGap + copy.width() : 0;
    // The value never gets less than 40 px, even when that runs past `width`. E.g. width 260,
    // label 60, copy 20: valueX 66, reserved 26, room 168.
    const int room = std::max(40, width - valueX - reserved);
    const QFontMetrics fm(m_value->font());
    const int oneLine = fm.horizontalAdvance(m_value->text()) + 2;
    // A short value takes just its one-line advance plus 2 px; a longer one is held to `room` and
    // wraps, and heightForWidth gives its wrapped height.
    const int valueWidth = std::min(room, oneLine);
    // Kept to at least one line, even for an empty value.
    const int valueHeight = std::max(fm.height(), m_value->heightForWidth(valueWidth));
    // The label sits on the value's first line (baselines together).
    const int labelY = std::max(0, fm.ascent() - QFontMetrics(m_label->font()).ascent());
    f.label = QRect(0, labelY, label.width(), label.height());
    f.value = QRect(valueX, 0, valueWidth, valueHeight);
    if (m_copy)
        f.copy = QRect(valueX + valueWidth + kGap, (fm.height() - copy.height()) / 2, copy.width(), copy.height());
    // The row is as tall as the lowest of the label, the value and the button.
    f.height = std::max({f.label.bottom() + 1, valueHeight, f.copy.isNull() ? 0 : f.copy.bottom() + 1});
    return f;
}

QSize OrderFieldRow::sizeHint() const
{
    // Preferred width is the grid's minimum column width.
    const int width = OrderGridLayout::kMinColumn;
    return QSize(width, heightForWidth(width));
}

QSize OrderFieldRow::minimumSizeHint() const
{
    // Label, gap and the 40 px floor of frames(), plus the copy button and its gap when there is
    // one.
    const int width = m_label->sizeHint().width() + kGap + 40 + (m_copy ? kGap + m_copy->sizeHint().width() : 0);
    return QSize(width, heightForWidth(width));
}

int OrderFieldRow::heightForWidth(int width) const { return frames(width).height; }

void OrderFieldRow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The rectangles are recomputed from the new width on every resize.
    const Frames f = frames(width());
    m_label->setGeometry(f.label);
    m_value->setGeometry(f.value);
    if (m_copy)
        m_copy->setGeometry(f.copy);
}
