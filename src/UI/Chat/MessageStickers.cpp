/*
 * Keeps one StickerImage, a child of the viewport, for each message row on screen, looked up by
 * the message pointer. place() gets the full list of rows in view on each call and makes, remakes,
 * moves and deletes stickers until they match it. shift() moves every current sticker by a scroll
 * delta between two place() calls.
 */
#include "UI/Chat/MessageStickers.h"

#include "UI/Look/StickerImage.h"

#include <QSet>
#include <QWidget>

#include <utility>

MessageStickers::MessageStickers(QWidget *viewport)
    : QObject(viewport)
    , m_viewport(viewport)
{
}

void MessageStickers::place(const QList<Placement> &placements)
{
    // The messages named in this call: the second loop deletes every sticker whose message is not
    // among them, so an empty list deletes all of them.
    QSet<const ChatMessage *> wanted;
    for (const Placement &placement : placements) {
        wanted.insert(placement.message);
        StickerImage *sticker = m_shown.value(placement.message);
        // A row whose url changed gets a new StickerImage instead of reusing the old one.
        if (sticker && sticker->url() != placement.url) {
            delete sticker;
            sticker = nullptr;
        }
        if (!sticker) {
            sticker = new StickerImage(placement.url, m_viewport);
            sticker->setObjectName(QStringLiteral("messageSticker"));
            // The list answers the mouse over the whole row (menu, selection).
            sticker->setAttribute(Qt::WA_TransparentForMouseEvents);
            m_shown.insert(placement.message, sticker);
        }
        // Geometry and visibility are set only when they differ, so a sticker that is already in
        // place is left untouched.
        if (sticker->geometry() != placement.rect)
            sticker->setGeometry(placement.rect);
        if (sticker->isHidden())
            sticker->show();
    }
    for (auto it = m_shown.begin(); it != m_shown.end();) {
        if (wanted.contains(it.key())) {
            ++it;
            continue;
        }
        delete it.value();
        it = m_shown.erase(it);
    }
}

void MessageStickers::shift(int dy)
{
    // Zero scroll moves nothing.
    if (dy == 0)
        return;
    for (StickerImage *sticker : std::as_const(m_shown))
        sticker->move(sticker->pos() + QPoint(0, dy));
}

#include "moc_MessageStickers.cpp"
