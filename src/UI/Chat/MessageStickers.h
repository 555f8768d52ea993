#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QRect>
#include <QString>

struct ChatMessage;
class StickerImage;
class QWidget;

// The stickers of the message list's rows on screen. The list paints its
// rows itself; each sticker row in view gets a StickerImage laid over its
// sticker square (gray until the picture is there, an animated one playing
// its frames and repainting only its square). A row that leaves the view
// loses its sticker, so nothing off screen plays; when the room is hidden
// its stickers are hidden with it and pause.
class MessageStickers : public QObject
{
    Q_OBJECT

public:
    struct Placement
    {
        const ChatMessage *message = nullptr;
        QString url;
        QRect rect; // in the viewport
    };

    explicit MessageStickers(QWidget *viewport);

    // The stickers on screen now: new ones made, moved ones moved, the rest
    // dropped.
    void place(const QList<Placement> &placements);
    // Every sticker moved by `dy` (the viewport's pixels scrolled).
    void shift(int dy);

    StickerImage *sticker(const ChatMessage *message) const { return m_shown.value(message); }
    int count() const { return int(m_shown.size()); }

private:
    QWidget *m_viewport;
    QHash<const ChatMessage *, StickerImage *> m_shown;
};
