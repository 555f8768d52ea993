#pragma once

#include "Models/Chat.h"

#include <QColor>
#include <QDateTime>
#include <QImage>
#include <QRectF>
#include <QString>

#include <optional>

class QPainter;
class QWidget;

// The painting delegate of one buyer conversation in the conversation lists:
// the buyer's avatar (54 px; in the merged list with the seller account's
// badge, ringed in the account's tag colour, over its bottom-right corner),
// the buyer's name with the order-status tag and the time of the last
// message, the last message's summary with the unread pill, the item line
// and the item's thumbnail (46 px). It draws no highlight and takes no input:
// the list draws the row's selection and hover around it.
//
// Every row has the height of a row with all three lines, so a list of any
// length scrolls by arithmetic; a row with fewer lines centres them.
class ConversationRow
{
public:
    static constexpr int kPadY = 6;
    static constexpr int kAvatar = 54;
    static constexpr int kSpacing = 13;
    static constexpr int kThumb = 46;
    static constexpr int kThumbPixels = 160;
    static constexpr int kBadge = 20;
    static constexpr qreal kBadgePad = 1.5;
    static constexpr qreal kBadgeShift = 4;

    // What the row shows besides the conversation: the seller account (merged
    // list only), its tag colour, the pictures the list has at hand (null:
    // placeholder) and the moment the times are told against.
    struct Look
    {
        const ChatAccount *seller = nullptr;
        QColor tagColor;
        QImage avatar;
        QImage sellerAvatar;
        QImage thumb;
        QDateTime now;
        // The time text when the caller already has it (lists keep them).
        std::optional<QString> time;
    };

    // The row's height inside the list row's padding.
    static int contentHeight();
    // Drops the fonts and metrics made on first use (after a font change).
    static void resetStyle();

    static void paint(QPainter &p, const QRectF &rect, const Conversation &conv, const Look &look,
                      const QWidget *widget);

    // Where the pieces go inside `rect`.
    static QRectF avatarRect(const QRectF &rect);
    static QRectF badgeRect(const QRectF &rect);
    static QRectF thumbRect(const QRectF &rect);

    // ---- texts ------------------------------------------------------------------
    // The buyer's name, else the buyer's id.
    static QString nameText(const Conversation &conv);
    // The relative time of the last message; empty when it has none.
    static QString timeText(const Conversation &conv, const QDateTime &now);
    // Line 2: the summary, else the item title.
    static QString summaryText(const Conversation &conv);
    // Line 3 exists when both the summary and the item title do.
    static bool hasItemLine(const Conversation &conv);
    static bool hasThumb(const Conversation &conv) { return !conv.itemImage.isEmpty(); }
    static bool hasPill(const Conversation &conv) { return conv.unreadCount >= 1; }
    static bool hasTag(const Conversation &conv) { return !conv.orderStatusLabel.isEmpty(); }
    static QColor tagColorOf(const Conversation &conv);
};
