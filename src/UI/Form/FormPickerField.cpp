/*
 * Gives date and time fields a button face that opens a popover picker. A click toggles the open
 * state. Each opening builds fresh content through the subclass hooks and a new FormPopover, held
 * in a QPointer; the popover's closed signal clears it, and isOpen is just whether that pointer is
 * set. openChanged fires on every transition, and painting swaps to the accent border while open.
 */
#include "UI/Form/FormPickerField.h"

#include "UI/Form/FormPopover.h"
#include "UI/Look/FormStyle.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>
#include <QtMath>

FormPickerField::FormPickerField(const QString &symbol, qreal width, QWidget *parent)
    : QAbstractButton(parent)
    , m_symbol(symbol)
    , m_width(qRound(width))
{
    setFixedSize(m_width, kHeight);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    FormStyle::trackKeyboardFocus();
    // While the popover is open, a press on the field is not replayed to it, so that click closes
    // the popup instead of toggling it open again.
    connect(this, &QAbstractButton::clicked, this, [this] { setOpen(!isOpen()); });
}

FormPickerField::~FormPickerField()
{
    // A popover still open goes first, without reporting to a half-gone field.
    if (m_popover) {
        // Disconnecting first stops the closed handler from touching this field during its
        // destruction.
        m_popover->disconnect(this);
        delete m_popover;
    }
}

void FormPickerField::setOpen(bool open)
{
    if (open == isOpen())
        return;
    if (!open) {
        // The handler connected below clears m_popover and emits openChanged(false) when closed
        // arrives, so nothing more is done here.
        m_popover->close(); // reports through `closed`
        return;
    }
    auto *popover = new FormPopover(this, makePopoverContent(), popoverWidth(), 14);
    m_popover = popover;
    // Comparing with the captured popover ignores a late closed from an earlier popover after a
    // newer one has taken its place.
    connect(popover, &FormPopover::closed, this, [this, popover] {
        if (m_popover != popover)
            return;
        m_popover = nullptr;
        update();
        Q_EMIT openChanged(false);
    });
    popover->open();
    update();
    Q_EMIT openChanged(true);
}

void FormPickerField::keyPressEvent(QKeyEvent *event)
{
    // Down, Return and Enter only open; Space falls through to QAbstractButton, which clicks and
    // so toggles.
    if (event->key() == Qt::Key_Down || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        setOpen(true);
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void FormPickerField::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPalette pal = palette();
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // While open, the rect shrinks a further quarter pixel on each side so the 1.5 wide accent
    // stroke stays inside the widget.
    if (isOpen())
        FormStyle::fillRounded(p, r.adjusted(0.25, 0.25, -0.25, -0.25), FormStyle::kFieldRadius, FormStyle::textBackground(pal),
                             FormStyle::accent(pal), 1.5);
    else
        FormStyle::fillRounded(p, r, FormStyle::kFieldRadius, FormStyle::textBackground(pal), FormStyle::border(pal), 1);
    // No focus ring while open, since the accent border already marks the field.
    if (FormStyle::showsFocus(this) && !isOpen())
        FormStyle::focusRing(p, r, FormStyle::kFieldRadius, pal);

    // The symbol at the size and colour of the kit's other field glyphs (the
    // chevron of a select), drawn as vectors so it stays crisp at any scale.
    const int x = 10;
    const qreal glyph = FormStyle::symbolBox(13);
    const QRectF glyphRect(x, (height() - glyph) / 2.0, glyph, glyph);
    // When fieldGlyph reports false, the symbol is drawn by FormStyle::symbol instead.
    if (!FormStyle::fieldGlyph(p, m_symbol, glyphRect, FormStyle::secondary(pal)))
        FormStyle::symbol(p, m_symbol, glyphRect, FormStyle::secondary(pal));
    p.setFont(FormStyle::monoDigitFont(13.5));
    p.setPen(FormStyle::primary(pal));
    // Text starts 7 px after the glyph's rounded-up width (a 13 px glyph gives 30) and stops 10 px
    // from the right edge.
    const int textLeft = x + qCeil(glyph) + 7;
    const QRect textRect(textLeft, 0, width() - textLeft - 10, height());
    p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, QFontMetrics(p.font()).elidedText(valueText(), Qt::ElideRight, textRect.width()));
}

#include "moc_FormPickerField.cpp"
