/*
 * Paints the current account's avatar through AccountAvatar, centred in a 48 px square, with an
 * optional unread dot and a round focus ring. The picture key comes from
 * AccountAvatar::loadPicture, which reruns on show, on an account change and when the store
 * reports new avatars. A repaint follows the store's connection-state changes and any ImageStore
 * load whose key matches.
 */
#include "UI/Shell/RailAccountButton.h"

#include "Core/ChatStore.h"
#include "Core/ImageStore.h"
#include "UI/Look/FormStyle.h"
#include "UI/Chat/AccountAvatar.h"
#include "Platform/Appearance.h"

#include <QPainter>

namespace {
constexpr qreal kAccountDot = 10;
constexpr qreal kDotShift = 2;
constexpr int kMargin = 4; // room for the dot's shift and the focus ring
} // namespace

RailAccountButton::RailAccountButton(ChatStore *store, QWidget *parent)
    : QAbstractButton(parent)
    , m_store(store)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    if (store) {
        connect(store, &ChatStore::connectionStateChanged, this, qOverload<>(&QWidget::update));
        connect(store, &ChatStore::accountAvatarsChanged, this, &RailAccountButton::loadPicture);
    }
    connect(&ImageStore::shared(), &ImageStore::imageLoaded, this, [this](const QString &key) {
        // An empty key means no picture is awaited, so no load can match.
        if (!m_pictureKey.isEmpty() && key == m_pictureKey)
            update();
    });
}

void RailAccountButton::loadPicture()
{
    m_pictureKey = AccountAvatar::loadPicture(m_store, m_account);
    update();
}

void RailAccountButton::showEvent(QShowEvent *event)
{
    QAbstractButton::showEvent(event);
    loadPicture();
}

void RailAccountButton::setAccount(std::optional<ChatAccount> account)
{
    // refreshAccount passes the account on every store change; an equal account skips the reload.
    if (m_account == account)
        return;
    m_account = std::move(account);
    loadPicture();
}

void RailAccountButton::setShowsDot(bool on)
{
    if (m_dot == on)
        return;
    m_dot = on;
    update();
}

QSize RailAccountButton::sizeHint() const
{
    return {kAvatarSize + 2 * kMargin, kAvatarSize + 2 * kMargin};
}

QRectF RailAccountButton::avatarRect() const
{
    return QRectF((width() - kAvatarSize) / 2.0, (height() - kAvatarSize) / 2.0, kAvatarSize, kAvatarSize);
}

void RailAccountButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF avatar = avatarRect();
    AccountAvatar::paint(p, avatar, m_account, m_store, this);
    if (m_dot) {
        // In the 48 px button the avatar spans 4 to 44. The dot's square starts at 44 − 10 + 2 =
        // 36 across and 4 − 2 = 2 down, reaching 2 px past the avatar into the margin.
        const QRectF dot(avatar.right() - kAccountDot + kDotShift, avatar.top() - kDotShift, kAccountDot, kAccountDot);
        p.setPen(QPen(FormStyle::withAlpha(Qt::white, 0.9), 1.5));
        p.setBrush(Appearance::systemRed(this));
        // Shrinking by half the 1.5 px pen keeps the stroke inside the 10 px square.
        p.drawEllipse(dot.adjusted(0.75, 0.75, -0.75, -0.75));
    }
    if (FormStyle::showsFocus(this))
        FormStyle::focusRing(p, avatar.adjusted(-2, -2, 2, 2), avatar.width() / 2 + 2, palette());
}

#include "moc_RailAccountButton.cpp"
