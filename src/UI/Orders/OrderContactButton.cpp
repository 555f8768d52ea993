/*
 * Paints the "与买家对话" button itself instead of through a style: a rounded accent face, the
 * conversation symbol or the child spinner at the left inset, then the text after a fixed 16-pixel
 * slot, so the text stays put when the spinner replaces the symbol. setOpening switches between
 * symbol and spinner and disables the button while the chat opens.
 */
#include "UI/Orders/OrderContactButton.h"

#include "Platform/Icons.h"
#include "UI/Look/FormStyle.h"
#include "UI/Look/Spinner.h"

#include <QFontMetrics>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace {
constexpr int kIcon = 14;
constexpr int kContactPad = 14;
constexpr int kGap = 6;
} // namespace

OrderContactButton::OrderContactButton(QWidget *parent)
    : QAbstractButton(parent)
    , m_spinner(new Spinner(Spinner::Size::Small, this))
{
    setText(u"与买家对话"_s);
    setFont(FormStyle::font(13, QFont::Medium));
    setToolTip(u"打开和这位买家的聊天（订单里没有会话时会自动创建）"_s);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setFixedHeight(30);
    m_spinner->hide();
}

void OrderContactButton::setOpening(bool opening)
{
    m_opening = opening;
    setEnabled(!opening);
    m_spinner->setVisible(opening);
    // The spinner is placed here so it is centred before the first paint after it appears.
    m_spinner->move(kContactPad, (height() - m_spinner->height()) / 2);
    update();
}

QSize OrderContactButton::sizeHint() const
{
    const QFontMetrics fm(font());
    // The width is 14 pad + 16 symbol slot + 6 gap + the text's advance + 14 pad; for text 65
    // pixels wide, that is 115.
    return QSize(kContactPad + 16 + kGap + fm.horizontalAdvance(text()) + kContactPad, 30);
}

void OrderContactButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor accent = FormStyle::accent(palette());
    // The face is 20% accent while pressed and 12% otherwise.
    FormStyle::fillRounded(p, QRectF(rect()), 7, FormStyle::accent(palette(), isDown() ? 0.2 : 0.12));
    if (!m_opening) {
        const QPixmap icon = Icons::pixmap(u"bubble.left.and.bubble.right"_s, kIcon, accent, devicePixelRatioF());
        // The 14-pixel symbol sits one pixel in from the pad, centred in the 16-pixel slot.
        p.drawPixmap(QPointF(kContactPad + 1, (height() - kIcon) / 2.0), icon);
    } else {
        // The spinner is placed again on each paint, so a height change keeps it centred.
        m_spinner->move(kContactPad, (height() - m_spinner->height()) / 2);
    }
    p.setFont(font());
    p.setPen(accent);
    p.drawText(QRect(kContactPad + 16 + kGap, 0, width() - kContactPad - 16 - kGap, height()), Qt::AlignLeft | Qt::AlignVCenter,
               text());
    if (FormStyle::showsFocus(this))
        FormStyle::focusRing(p, QRectF(rect()), 7, palette());
}
