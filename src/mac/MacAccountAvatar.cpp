/*
 * Paints an account avatar with a connection-status dot. Without an account it draws a generic
 * person symbol. With one it draws a translucent grey disc, the first character of the title, and
 * a dot at the bottom right coloured by the store's status level. The static `paint` lets other
 * painters draw the same picture. The widget centres a circle of its fixed size, repaints when the
 * store's connection state changes, and lets mouse events pass through.
 */
#include "mac/MacAccountAvatar.h"

#include "Core/ChatStore.h"
#include "mac/Form/MFStyle.h"
#include "platform/Appearance.h"
#include "platform/Icons.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

MacAccountAvatar::MacAccountAvatar(ChatStore *store, int size, QWidget *parent)
    : QWidget(parent)
    , m_store(store)
    , m_size(size)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    if (store)
        connect(store, &ChatStore::connectionStateChanged, this, qOverload<>(&QWidget::update));
}

void MacAccountAvatar::setAccount(std::optional<ChatAccount> account)
{
    // An unchanged account skips the repaint.
    if (m_account == account)
        return;
    m_account = std::move(account);
    update();
}

// Level 0 is green, 1 is orange, 2 and 4 are red, and every other level is grey, including the 3
// used when there is no store.
QColor MacAccountAvatar::levelColor(int level, const QWidget *widget)
{
    switch (level) {
    case 0:
        return Appearance::systemGreen(widget);
    case 1:
        return QColor(0xFF, 0x95, 0x00);
    case 2:
    case 4:
        return Appearance::systemRed(widget);
    default:
        return QColor(0x8E, 0x8E, 0x93);
    }
}

void MacAccountAvatar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF circle((width() - m_size) / 2.0, (height() - m_size) / 2.0, m_size, m_size);
    paint(p, circle, m_account, m_store, this);
}

void MacAccountAvatar::paint(QPainter &p, const QRectF &circle, const std::optional<ChatAccount> &account,
                             const ChatStore *store, const QWidget *widget)
{
    const QPalette &pal = widget->palette();
    const qreal size = circle.width();
    if (!account) {
        const QPixmap pm = Icons::pixmap(QStringLiteral("person.crop.circle.fill"), qRound(size),
                                         MFStyle::secondary(pal), widget->devicePixelRatioF());
        p.drawPixmap(circle.topLeft(), pm);
        return;
    }

    QPainterPath clip;
    clip.addEllipse(circle);
    p.fillPath(clip, MFStyle::withAlpha(QColor(0x8E, 0x8E, 0x93), 0.25));
    const QString title = account->title();
    if (!title.isEmpty()) {
        p.setFont(Appearance::font(size * 0.42, QFont::DemiBold));
        p.setPen(MFStyle::secondary(pal));
        // A title starting with a high surrogate takes two code units, so a character outside the
        // basic plane is not cut in half. The empty check above makes `at(0)` valid.
        const QString first = title.left(QChar::isHighSurrogate(title.at(0).unicode()) ? 2 : 1);
        p.drawText(circle, Qt::AlignCenter, first);
    }

    const int level = store ? store->statusText(account->accountId).level : 3;
    // The dot is a quarter of the circle but never below 8 pixels: a 40-pixel avatar gets a
    // 10.4-pixel dot.
    const qreal dot = std::max<qreal>(8, size * 0.26);
    const QRectF dotRect(circle.right() - dot, circle.bottom() - dot, dot, dot);
    p.save();
    p.setPen(QPen(MFStyle::textBackground(pal), 1.5));
    p.setBrush(levelColor(level, widget));
    // Pulling the rect in by half the 1.5 pen keeps the background-coloured outline inside
    // `dotRect`.
    p.drawEllipse(dotRect.adjusted(0.75, 0.75, -0.75, -0.75));
    p.restore();
}

#include "moc_MacAccountAvatar.cpp"
