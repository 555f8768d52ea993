#pragma once

#include "Models/Chat.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// How one chat message is drawn, decided from its fields alone: which of six
// looks its row takes, the marketplace's bracketed emoji tokens ("[微笑]")
// and the bracketed platform notices ("[买家已付款]"). Pure functions; the
// message list lays the rows out and paints them from these answers.
class MessageBubble
{
public:
    enum class Kind {
        Sticker,     // a sticker picture, 110 × 110, beside the avatar
        ItemCard,    // an item: picture, title, price, button label
        CompactCard, // a centred card without avatar
        StatusCard,  // a card with a tag, a title, a line and a description
        Notice,      // a centred grey notice without avatar
        Ordinary,    // pictures, videos and a text bubble (or an emoji tile)
    };

    // A bracketed token shown as a tile: the emoji (none for an unknown
    // name: a generic face is drawn) above the name.
    struct Tile
    {
        QString name;
        std::optional<QString> emoji;
    };

    static Kind kind(const ChatMessage &message);
    // The text inside "[…]" of a message without pictures or videos.
    static std::optional<QString> bracketInner(const ChatMessage &message);
    static std::optional<QString> noticeText(const ChatMessage &message);
    // A text naming no emoji that holds one of the notice keywords.
    static bool isNoticeLike(const QString &text);
    // The tile of an ordinary row whose text is one short token.
    static std::optional<Tile> tile(const ChatMessage &message);
    // Every known "[name]" replaced by its emoji, case-sensitively.
    static QString replaceEmoji(const QString &text);

    // The 41 names and their emoji.
    static const QHash<QString, QString> &emojiMap();
    static const QStringList &noticeKeywords();
    // User-perceived characters.
    static qsizetype characterCount(const QString &text);

    // The colour emoji font, drawn for emoji before the interface font (whose
    // own outline glyphs for some emoji would otherwise win).
    static inline const QString kEmojiFamily = QStringLiteral("Noto Color Emoji");
    struct Run
    {
        qsizetype start = 0;
        qsizetype length = 0;
    };
    // The stretches of a text that are emoji (with their selectors, joiners
    // and skin tones), in UTF-16 positions.
    static QList<Run> emojiRuns(const QString &text);
};
