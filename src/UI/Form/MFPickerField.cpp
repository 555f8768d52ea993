/*
 * A button-like field that toggles a popover on click or key. Derived classes supply the popover
 * content, its width and the value text. Each opening builds a new MFPopover; the field learns
 * that it closed only through the popover's `closed` signal, which clears m_popover and reports
 * openChanged(false).
 */
#include "UI/Form/MFPickerField.h"

#include "UI/Form/MFPopover.h"
#include "UI/Look/MFStyle.h"
#include "Platform/Icons.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>

MFPickerField::MFPickerField(const QString &symbol, qreal width, QWidget *parent)
    : QAbstractButton(parent)
    , m_symbol(symbol)
    , m_width(qRound(width))
{
    setFixedSize(m_width, kHeight);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    MFStyle::trackKeyboardFocus();
    // A click flips between open and closed.
    connect(this, &QAbstractButton::clicked, this, [this] { setOpen(!isOpen()); });
}

MFPickerField::~MFPickerField()
{
    // A popover still open goes first, without reporting to a half-gone field.
    if (m_popover) {
        // Disconnecting first keeps the `closed` handler from touching this field while it is
        // being destroyed.
        m_popover->disconnect(this);
        delete m_popover;
    }
}

void MFPickerField::setOpen(bool open)
{
    // Asking for the current state does nothing, so repeated opens never stack popovers.
    if (open == isOpen())
        return;
    if (!open) {
        m_popover->close(); // reports through `closed`
        return;
    }
    auto *popover = new MFPopover(this, makePopoverContent(), popoverWidth(), 14);
    m_popover = popover;
    connect(popover, &MFPopover::closed, this, [this, popover] {
        // A `closed` that arrives from an older popover after a newer one replaced it is ignored.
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

void MFPickerField::keyPressEvent(QKeyEvent *event)
{
    // Down, Return and Enter only open. Other keys go to the button's own handling, which may
    // click and so toggle.
    if (event->key() == Qt::Key_Down || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        setOpen(true);
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void MFPickerField::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPalette pal = palette();
    // A half-pixel inset puts the 1-pixel border on pixel centres.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // The wider accent stroke is inset a further quarter pixel so it stays inside the widget.
    if (isOpen())
        MFStyle::fillRounded(p, r.adjusted(0.25, 0.25, -0.25, -0.25), MFStyle::kFieldRadius, MFStyle::textBackground(pal),
                             MFStyle::accent(pal), 1.5);
    else
        MFStyle::fillRounded(p, r, MFStyle::kFieldRadius, MFStyle::textBackground(pal), MFStyle::border(pal), 1);
    // The focus ring is left out while open, since the accent border already marks the field.
    if (MFStyle::showsFocus(this) && !isOpen())
        MFStyle::focusRing(p, r, MFStyle::kFieldRadius, pal);

    const int x = 10;
    const QPixmap glyph = Icons::pixmap(m_symbol, 13, MFStyle::secondary(pal), devicePixelRatioF());
    p.drawPixmap(QPointF(x, (height() - 13) / 2.0), glyph);
    p.setFont(MFStyle::monoDigitFont(13.5));
    p.setPen(MFStyle::primary(pal));
    // The text starts at 10 + 13 + 8 = 31, after the icon and a gap, and ends 10 before the right
    // edge.
    const QRect textRect(x + 13 + 8, 0, width() - (x + 13 + 8) - 10, height());
    p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, QFontMetrics(p.font()).elidedText(valueText(), Qt::ElideRight, textRect.width()));
}

#include "moc_MFPickerField.cpp"
