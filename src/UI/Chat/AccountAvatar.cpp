/*
 * Draws a chat account's avatar as a fixed-size circle with a status dot and keeps its picture
 * current. The picture address comes from the ChatStore's accountAvatars map and is fetched
 * through the shared ImageStore. loadPicture requests the image on a cache miss and returns its
 * cache key; the widget keeps that key in m_pictureKey, and an imageLoaded for that key repaints
 * it. The static paint only reads the cache, using the store and account passed to it.
 */
#include "UI/Chat/AccountAvatar.h"

#include "Core/ChatStore.h"
#include "Core/ImageStore.h"
#include "UI/Look/AvatarView.h"
#include "UI/Look/FormStyle.h"
#include "Platform/Appearance.h"
#include "Platform/Icons.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

AccountAvatar::AccountAvatar(ChatStore *store, int size, QWidget *parent)
    : QWidget(parent)
    , m_store(store)
    , m_size(size)
{
    // The size is fixed, and clicks pass through to the widget beneath.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    if (store) {
        connect(store, &ChatStore::connectionStateChanged, this, qOverload<>(&QWidget::update));
        // A changed avatar map re-requests the picture; a connection change only repaints.
        connect(store, &ChatStore::accountAvatarsChanged, this, &AccountAvatar::requestPicture);
    }
    connect(&ImageStore::shared(), &ImageStore::imageLoaded, this, [this](const QString &key) {
        if (key == m_pictureKey)
            update();
    });
}

QString AccountAvatar::loadPicture(const ChatStore *store, const std::optional<ChatAccount> &account)
{
    // Returns an empty key when there is no account, no store or no address for the account.
    const QString url = account && store ? store->accountAvatars().value(account->accountId) : QString();
    if (url.isEmpty())
        return {};
    if (ImageStore::shared().cached(url, ImageStore::kDefaultMaxPixel).isNull())
        ImageStore::shared().image(url, ImageStore::kDefaultMaxPixel);
    return ImageStore::cacheKey(ImageStore::normalize(url), ImageStore::kDefaultMaxPixel);
}

void AccountAvatar::requestPicture()
{
    // Computes the key without requesting the image, so an unchanged address does no work.
    const QString url = m_account && m_store ? m_store->accountAvatars().value(m_account->accountId) : QString();
    const QString key = url.isEmpty() ? QString() : ImageStore::cacheKey(ImageStore::normalize(url), ImageStore::kDefaultMaxPixel);
    if (key == m_pictureKey)
        return;
    m_pictureKey = loadPicture(m_store, m_account);
    update();
}

void AccountAvatar::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Shown again after a failed load (a network blip): ask once more.
    m_pictureKey = loadPicture(m_store, m_account);
}

void AccountAvatar::setAccount(std::optional<ChatAccount> account)
{
    // An equal account keeps the current key and skips the repaint.
    if (m_account == account)
        return;
    m_account = std::move(account);
    requestPicture();
    update();
}

QColor AccountAvatar::levelColor(int level, const QWidget *widget)
{
    // Level 0 is the system green, 1 is a fixed orange, and 2 and 4 share the system red; 3 and
    // any other level are gray.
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

void AccountAvatar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The circle is m_size across and centered in the widget, whatever the widget's actual size.
    const QRectF circle((width() - m_size) / 2.0, (height() - m_size) / 2.0, m_size, m_size);
    paint(p, circle, m_account, m_store, this);
}

void AccountAvatar::paint(QPainter &p, const QRectF &circle, const std::optional<ChatAccount> &account,
                             const ChatStore *store, const QWidget *widget)
{
    const QPalette &pal = widget->palette();
    const qreal size = circle.width();
    // With no account, a generic person icon fills the circle and no status dot is drawn.
    if (!account) {
        const QPixmap pm = Icons::pixmap(QStringLiteral("person.crop.circle.fill"), qRound(size),
                                         FormStyle::secondary(pal), widget->devicePixelRatioF());
        p.drawPixmap(circle.topLeft(), pm);
        return;
    }

    // The account's picture when the image store has it, else the gray
    // circle with the title's first character.
    const QString url = store ? store->accountAvatars().value(account->accountId) : QString();
    const QImage picture = url.isEmpty() ? QImage() : ImageStore::shared().cached(url, ImageStore::kDefaultMaxPixel).image;
    const QString title = account->title();
    if (!picture.isNull()) {
        AvatarView::paintAvatar(p, circle, picture, title, widget);
    } else {
        QPainterPath clip;
        clip.addEllipse(circle);
        p.fillPath(clip, FormStyle::withAlpha(QColor(0x8E, 0x8E, 0x93), 0.25));
        if (!title.isEmpty()) {
            // The initial's font is 0.42 of the side, about 17 px in a 40 px circle.
            p.setFont(Appearance::font(size * 0.42, QFont::DemiBold));
            p.setPen(FormStyle::secondary(pal));
            p.drawText(circle, Qt::AlignCenter, AvatarView::initial(title));
        }
    }

    // The status dot: a circle of 0.28 of the side, ringed 2 px in the text
    // background.
    const int level = store ? store->statusText(account->accountId).level : 3;
    const qreal dot = size * 0.28;
    // For a 40 px side the dot is 11.2 px across, flush with the bottom-right corner of the
    // circle's bounding square.
    const QRectF dotRect(circle.right() - dot, circle.bottom() - dot, dot, dot);
    p.save();
    p.setPen(QPen(FormStyle::textBackground(pal), 2));
    p.setBrush(levelColor(level, widget));
    p.drawEllipse(dotRect);
    p.restore();
}

#include "moc_AccountAvatar.cpp"
