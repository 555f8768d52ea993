/*
 * Sizes and paints the check box: a 16-pixel square, then, when there is a title, an 8-pixel gap
 * and the title on one line. The checked state, clicking and toggling all come from
 * QAbstractButton; this code lays out and draws only.
 */
#include "UI/Form/FormCheckbox.h"

#include "UI/Look/FocusRing.h"
#include "UI/Look/FormStyle.h"
#include "UI/Look/PlainText.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QtMath>

namespace {
constexpr int kBox = 16;
constexpr int kCheckboxSpacing = 8;
constexpr qreal kCheckboxSize = 13.5;
} // namespace

FormCheckbox::FormCheckbox(const QString &title, bool isOn, QWidget *parent)
    : QAbstractButton(parent), m_title(title)
{
    // Titles name accounts and items: "&" is shown, never a mnemonic.
    setText(PlainText::buttonText(title));
    setCheckable(true);
    setChecked(isOn);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Outside the box and its title: a ring drawn on the box itself was lost
    // on the accent fill of a checked box.
    FocusRing::attach(this, 4.5);
}

QSize FormCheckbox::sizeHint() const
{
    // Without a title the widget is exactly the box.
    if (m_title.isEmpty())
        return QSize(kBox, kBox);
    const QFontMetricsF fm(FormStyle::font(kCheckboxSize));
    // The width is box plus gap plus the title's advance rounded up, and the height is the larger
    // of the box and the line. For example, an 18-high line gives a height of 18.
    return QSize(kBox + kCheckboxSpacing + qCeil(fm.horizontalAdvance(m_title)), std::max(kBox, qCeil(fm.height())));
}

void FormCheckbox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QPalette pal = palette();
    const bool on = isChecked();
    // The box is centred vertically in whatever height the layout gives the widget.
    const QRectF box(0, (height() - kBox) / 2.0, kBox, kBox);
    if (on) {
        FormStyle::fillRounded(p, box, 4.5, FormStyle::accent(pal));
        const qreal g = FormStyle::symbolBox(9.5);
        FormStyle::checkmark(p, QRectF(box.center().x() - g / 2, box.center().y() - g / 2, g, g), FormStyle::onAccent(palette()), 1.8);
    } else {
        FormStyle::fillRounded(p, box, 4.5, FormStyle::textBackground(pal), FormStyle::primary(pal, 0.28), 1);
    }
    // When disabled, a 40% veil in the background colour fades the box in either state.
    if (!isEnabled())
        FormStyle::fillRounded(p, box, 4.5, FormStyle::withAlpha(FormStyle::textBackground(pal), 0.4));
    if (!m_title.isEmpty()) {
        p.setFont(FormStyle::font(kCheckboxSize));
        p.setPen(isEnabled() ? FormStyle::primary(pal) : FormStyle::primary(pal, 0.4));
        // The title takes the rest of the width on one line, without eliding.
        p.drawText(QRectF(kBox + kCheckboxSpacing, 0, width() - kBox - kCheckboxSpacing, height()),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_title);
    }
}

#include "moc_FormCheckbox.cpp"
