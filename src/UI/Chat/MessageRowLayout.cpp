/*
 * Turns one chat message and its inputs (width, time mark, read mark, avatar, name) into a list of
 * positioned pieces and a whole-pixel height, all built once in the constructor. build stacks an
 * optional centred time mark, then the bubble for the message's kind, then an optional read mark,
 * advancing y as it goes. Each kind function writes its pieces in row coordinates and returns the
 * height it used. Pictures whose size is not yet known in MessageMedia are laid out in a
 * placeholder box and set m_waitsForMedia. uses() reports whether any piece shows a given address.
 */
#include "UI/Chat/MessageRowLayout.h"

#include "Core/ChatDateText.h"
#include "Core/ThemeStore.h"
#include "UI/Chat/MessageMedia.h"
#include "Platform/Appearance.h"
#include "Platform/Icons.h"

#include <QDateTime>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QWidget>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr qreal kBubbleGap = 8;            // between a row's avatar, column and spacer
constexpr qreal kColumnSpacing = 6;  // between pictures, videos and the text bubble
constexpr qreal kOrdinarySide = 48;  // least free space opposite the avatar
// The least free space kept opposite the avatar for item and status cards.
constexpr qreal kCardSide = 40;
constexpr qreal kFailedMark = 18;
// The read mark's right edge sits this far in from the row's right edge.
constexpr qreal kReadMarkTrailing = 48;
constexpr qreal kTimeMarkTop = 6;
constexpr qreal kTimeMarkGap = 4;
constexpr qreal kStackSpacing = 8;

QFont weighted(qreal size, int weight) { return Appearance::font(size, weight); }

// Plain text laid out in lines no wider than `maxWidth` (at most `maxLines`
// lines when it is above 0); `size` receives the natural size. Line feeds
// break lines; nothing in the text is ever read as markup.
std::shared_ptr<QTextLayout> layoutText(const QString &text, const QFont &font, qreal maxWidth, QSizeF &size,
                                        int maxLines = 0, bool centred = false)
{
    // QTextLayout breaks lines at QChar::LineSeparator. Because one character replaces one, text
    // positions, and so selection offsets, still match the original text.
    QString shown = text;
    shown.replace(u'\n', QChar::LineSeparator);
    auto layout = std::make_shared<QTextLayout>(shown, font);
    // Emoji in the colour font, whatever the interface font holds for them.
    const QList<MessageBubble::Run> runs = MessageBubble::emojiRuns(shown);
    if (!runs.isEmpty()) {
        QFont emoji = font;
        // The emoji family is tried first; the font's own families remain as fallbacks.
        emoji.setFamilies(QStringList{MessageBubble::kEmojiFamily} + font.families());
        QList<QTextLayout::FormatRange> formats;
        for (const MessageBubble::Run &run : runs) {
            QTextLayout::FormatRange range;
            range.start = int(run.start);
            range.length = int(run.length);
            range.format.setFont(emoji);
            formats.append(range);
        }
        layout->setFormats(formats);
    }
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout->setTextOption(option);
    layout->setCacheEnabled(true);
    layout->beginLayout();
    qreal y = 0;
    qreal widest = 0;
    int lines = 0;
    for (;;) {
        QTextLine line = layout->createLine();
        if (!line.isValid())
            break;
        // The width is kept at least 1, so a zero or negative maxWidth still lays out lines, at
        // the narrowest possible width.
        line.setLineWidth(std::max<qreal>(maxWidth, 1));
        line.setPosition(QPointF(0, y));
        y += line.height();
        widest = std::max(widest, line.naturalTextWidth());
        // With a line limit, layout stops there, and any remaining text gets no lines.
        if (maxLines > 0 && ++lines == maxLines)
            break;
    }
    layout->endLayout();
    // The width is rounded up but never exceeds the wrap width: a natural 120.3 with maxWidth 100
    // gives 100.
    widest = std::min(std::ceil(widest), std::max<qreal>(maxWidth, 1));
    if (centred) {
        for (int i = 0; i < layout->lineCount(); ++i) {
            QTextLine line = layout->lineAt(i);
            // Each line is centred within the widest line, on a whole pixel.
            line.setPosition(QPointF(std::floor((widest - line.naturalTextWidth()) / 2), line.y()));
        }
    }
    size = QSizeF(widest, std::ceil(y));
    return layout;
}

} // namespace

QString MessageRowLayout::timeMarkText(qint64 time)
{
    const QDateTime at = ChatDateText::fromChatTime(time);
    // An invalid time gives an empty mark text.
    return at.isValid() ? ChatDateText::messageTimeString(at) : QString();
}

QFont MessageRowLayout::bodyFont() { return Appearance::font(14); }
QFont MessageRowLayout::captionFont() { return Appearance::font(11); }
QFont MessageRowLayout::footnoteFont() { return Appearance::font(12); }
QFont MessageRowLayout::subheadlineFont() { return Appearance::font(12.5); }

MessageRowLayout::MessageRowLayout(const Inputs &inputs, MessageMedia *media)
    : m_inputs(inputs)
{
    build(media);
}

MessageRowLayout::~MessageRowLayout() = default;

bool MessageRowLayout::uses(const QString &url) const
{
    // True when any piece shows the address, so a caller can tell whether a media arrival affects
    // this row.
    return std::any_of(m_pieces.cbegin(), m_pieces.cend(), [&](const Piece &p) { return p.url == url; });
}

void MessageRowLayout::build(MessageMedia *media)
{
    const ChatMessage &m = *m_inputs.message;
    m_kind = MessageBubble::kind(m);
    const qreal width = m_inputs.width;
    qreal y = 0;
    // A time of 0 or less shows no mark. The mark is centred across the full row width, 6 px below
    // the row top.
    if (m_inputs.showTime && m.time >= 1) {
        y += kTimeMarkTop;
        QSizeF size;
        Piece mark;
        mark.kind = Piece::Text;
        mark.text = layoutText(timeMarkText(m.time), captionFont(), width, size);
        mark.colour = Colour::Secondary;
        mark.rect = QRectF((width - size.width()) / 2, y, size.width(), size.height());
        m_pieces.append(mark);
        y += size.height() + kTimeMarkGap;
    }
    y += buildBubble(y, media);
    if (m_inputs.readMark) {
        // 8 - 4 leaves 4 px between the bubble and the read mark.
        y += kStackSpacing - 4;
        QSizeF size;
        Piece mark;
        mark.kind = Piece::Text;
        mark.text = layoutText(*m_inputs.readMark, Appearance::font(11), width, size);
        // Only this exact text takes the secondary colour; any other read-mark text is drawn
        // orange.
        mark.colour = *m_inputs.readMark == u"已读"_s ? Colour::Secondary : Colour::Orange;
        mark.rect = QRectF(width - kReadMarkTrailing - size.width(), y, size.width(), size.height());
        m_pieces.append(mark);
        y += size.height();
    }
    // The row height is rounded up to a whole pixel.
    m_height = int(std::ceil(y));
}

qreal MessageRowLayout::buildBubble(qreal top, MessageMedia *media)
{
    switch (m_kind) {
    case MessageBubble::Kind::Sticker:
        return sticker(top);
    case MessageBubble::Kind::ItemCard:
        return itemCard(top);
    case MessageBubble::Kind::StatusCard:
        return statusCard(top);
    case MessageBubble::Kind::CompactCard:
        return compactCard(top);
    case MessageBubble::Kind::Notice:
        return notice(top);
    case MessageBubble::Kind::Ordinary:
        break;
    }
    // Ordinary is reached by falling through the switch.
    return ordinary(top, media);
}

void MessageRowLayout::avatarAt(qreal x, qreal top)
{
    Piece avatar;
    avatar.kind = Piece::Avatar;
    avatar.rect = QRectF(x, top, kAvatar, kAvatar);
    avatar.url = m_inputs.avatar;
    avatar.name = m_inputs.name;
    m_pieces.append(avatar);
}

// The width left for a row's content between its avatar and the free space
// opposite.
qreal MessageRowLayout::sideWidth(qreal minSpace) const
{
    // The row width less the avatar, two 8 px gaps and the free space kept opposite, with a floor
    // of 40 for very narrow rows.
    return std::max<qreal>(40, m_inputs.width - kAvatar - kBubbleGap - kBubbleGap - minSpace);
}

qreal MessageRowLayout::ordinary(qreal top, MessageMedia *media)
{
    const ChatMessage &m = *m_inputs.message;
    const bool self = m.isSelf;
    const bool failedMark = self && m.failed;
    // The column is capped at the bubble maximum, and loses a further 26 px (18 mark + 8 gap) when
    // the failed mark must fit beside it.
    const qreal columnMax =
        std::min(kBubbleMaxWidth, sideWidth(kOrdinarySide) - (failedMark ? kFailedMark + kBubbleGap : 0));

    // The column's parts, laid out from its top-left corner.
    QList<Piece> parts;
    qreal columnWidth = 0;
    qreal y = 0;
    // place stacks pieces top to bottom with 6 px between them and keeps the widest width seen as
    // the column width.
    auto place = [&](Piece piece) {
        if (!parts.isEmpty())
            y += kColumnSpacing;
        piece.rect.moveTop(y);
        y += piece.rect.height();
        columnWidth = std::max(columnWidth, piece.rect.width());
        parts.append(std::move(piece));
    };

    const std::optional<MessageBubble::Tile> tile = MessageBubble::tile(m);
    const bool isTile = tile.has_value();
    // A tile replaces pictures, videos and text entirely. For example, a 40×40 symbol over a 30
    // wide caption makes a box max(84, 40+28) = 84 wide and 8+40+4+caption+8 high, with both parts
    // centred.
    if (tile) {
        QSizeF captionSize;
        Piece caption;
        caption.kind = Piece::Text;
        caption.text = layoutText(tile->name, captionFont(), columnMax - 28, captionSize);
        caption.colour = Colour::Secondary;
        Piece face;
        QSizeF faceSize;
        if (tile->emoji) {
            face.kind = Piece::Text;
            face.text = layoutText(*tile->emoji, Appearance::font(52), columnMax, faceSize);
            face.colour = Colour::Primary;
        } else {
            face.kind = Piece::Symbol;
            face.symbol = u"face.smiling.inverse"_s;
            face.colour = Colour::Orange;
            faceSize = QSizeF(40, 40);
        }
        const qreal boxWidth = std::max<qreal>(84, std::max(faceSize.width(), captionSize.width()) + 28);
        const qreal boxHeight = 8 + faceSize.height() + 4 + captionSize.height() + 8;
        face.rect = QRectF((boxWidth - faceSize.width()) / 2, 8, faceSize.width(), faceSize.height());
        caption.rect = QRectF((boxWidth - captionSize.width()) / 2, 8 + faceSize.height() + 4,
                              captionSize.width(), captionSize.height());
        // place is not used for a tile, so the parts, the column width and y are set directly.
        parts = {face, caption};
        columnWidth = boxWidth;
        y = boxHeight;
    } else {
        // The picture box is narrowed to the column but keeps its height.
        const QSizeF box(std::min(kImageBox.width(), columnMax), kImageBox.height());
        for (const QString &url : m.images) {
            Piece picture;
            picture.kind = Piece::Picture;
            picture.url = url;
            picture.radius = 10;
            picture.alpha = 0.2;
            const QImage image = media ? media->image(url) : QImage();
            QSizeF size = box;
            // A known picture is fitted inside the box with its aspect kept; for example, a 2:1
            // picture in a square box takes the full width and half the height.
            if (!image.isNull() && image.width() > 0 && image.height() > 0) {
                size = QSizeF(image.size()).scaled(box, Qt::KeepAspectRatio);
            } else {
                // Without the picture's size the full box is used as a placeholder, and the layout
                // records that it waited for media.
                m_waitsForMedia = true;
            }
            // Sizes are floored so pictures land on whole pixels.
            picture.rect = QRectF(QPointF(0, 0), QSizeF(std::floor(size.width()), std::floor(size.height())));
            place(picture);
        }
        for (const QString &url : m.videos) {
            Piece video;
            video.kind = Piece::Video;
            video.url = url;
            video.radius = 10;
            video.rect = QRectF(0, 0, std::min(kVideoTile.width(), columnMax), kVideoTile.height());
            place(video);
        }
        if (!m.text.isEmpty()) {
            QSizeF size;
            Piece bubble;
            bubble.kind = Piece::Fill;
            bubble.radius = 14;
            bubble.colour = self ? Colour::SelfBubble : Colour::OtherBubble;
            Piece text;
            text.kind = Piece::Text;
            text.selectable = true;
            text.colour = self ? Colour::SelfText : Colour::OtherText;
            text.text = layoutText(MessageBubble::replaceEmoji(m.text), bodyFont(), columnMax - 24, size);
            // The bubble pads the text by 12 px left and right and 8 px top and bottom; limiting
            // the text to columnMax - 24 keeps the bubble within the column.
            bubble.rect = QRectF(0, 0, size.width() + 24, size.height() + 16);
            place(bubble);
            text.rect = QRectF(12, bubble.rect.top() + 8, size.width(), size.height());
            // The text is appended without place, so it lies over its bubble instead of stacking
            // below it.
            parts.append(text);
        }
    }

    const qreal columnHeight = y;
    // A row is never shorter than the avatar.
    const qreal rowHeight = std::max<qreal>(kAvatar, columnHeight);
    const qreal width = m_inputs.width;
    qreal columnLeft = 0;
    if (self) {
        avatarAt(width - kAvatar, top);
        // For one's own messages, the column's right edge sits 8 px left of the avatar.
        columnLeft = width - kAvatar - kBubbleGap - columnWidth;
        if (failedMark) {
            Piece mark;
            mark.kind = Piece::Symbol;
            mark.symbol = u"exclamationmark.circle.fill"_s;
            mark.colour = Colour::Red;
            // The failed mark is centred on the shorter of the column and the avatar, and never
            // above the row top.
            const qreal markTop = top + std::max<qreal>(0, (std::min<qreal>(columnHeight, kAvatar) - kFailedMark) / 2);
            mark.rect = QRectF(columnLeft - kBubbleGap - kFailedMark, markTop, kFailedMark, kFailedMark);
            m_pieces.append(mark);
        }
    } else {
        avatarAt(0, top);
        columnLeft = kAvatar + kBubbleGap;
    }
    for (Piece part : parts) {
        // Own pictures, videos and bubbles line up at the column's trailing
        // edge; the text moves with its bubble.
        if (self && !isTile) {
            // The selectable text is 24 px narrower than its bubble, so measuring it with 24 added
            // moves it by the same amount as the bubble. In a 200 column, a 150 bubble and its 126
            // text both shift 50.
            const qreal blockWidth = part.selectable ? part.rect.width() + 24 : part.rect.width();
            part.rect.translate(columnWidth - blockWidth, 0);
        }
        // From column coordinates to row coordinates.
        part.rect.translate(columnLeft, top);
        m_pieces.append(part);
    }
    return rowHeight;
}

qreal MessageRowLayout::sticker(qreal top)
{
    const bool self = m_inputs.message->isSelf;
    const qreal width = m_inputs.width;
    Piece picture;
    picture.kind = Piece::Picture;
    picture.url = m_inputs.message->cardImage;
    // The sticker sits beside the avatar, on the sender's side.
    picture.rect = QRectF(self ? width - kAvatar - kBubbleGap - kStickerSide : kAvatar + kBubbleGap, top, kStickerSide,
                          kStickerSide);
    picture.alpha = 0.12;
    avatarAt(self ? width - kAvatar : 0, top);
    m_pieces.append(picture);
    return std::max<qreal>(kAvatar, kStickerSide);
}

namespace {

// A label on a capsule (no action): the card's button text.
MessageRowLayout::Piece capsuleText(const QString &text, const QFont &font, qreal padX, qreal padY, qreal maxWidth,
                                    QSizeF &outer, MessageRowLayout::Piece &background)
{
    QSizeF size;
    MessageRowLayout::Piece label;
    label.kind = MessageRowLayout::Piece::Text;
    // The label is a single line. The capsule adds padX and padY around it, and its radius of half
    // its height makes the ends round.
    label.text = layoutText(text, font, maxWidth - 2 * padX, size, 1);
    label.colour = MessageRowLayout::Colour::Secondary;
    outer = QSizeF(size.width() + 2 * padX, size.height() + 2 * padY);
    background.kind = MessageRowLayout::Piece::Fill;
    background.colour = MessageRowLayout::Colour::TextBackground;
    background.radius = outer.height() / 2;
    background.rect = QRectF(QPointF(0, 0), outer);
    label.rect = QRectF(padX, padY, size.width(), size.height());
    return label;
}

} // namespace

qreal MessageRowLayout::itemCard(qreal top)
{
    const ChatMessage &m = *m_inputs.message;
    const bool self = m.isSelf;
    // The card takes its fixed width unless the row leaves less room.
    const qreal cardWidth = std::min(kCardWidth, sideWidth(kCardSide));
    const qreal left = self ? m_inputs.width - kAvatar - kBubbleGap - cardWidth : kAvatar + kBubbleGap;
    const qreal pad = 12;
    QList<Piece> inner;
    qreal textLeft = pad;
    qreal imageHeight = 0;
    if (!m.cardImage.isEmpty()) {
        Piece picture;
        picture.kind = Piece::Picture;
        picture.url = m.cardImage;
        picture.fill = true;
        picture.radius = 8;
        picture.alpha = 0.12;
        picture.rect = QRectF(pad, pad, 64, 64);
        inner.append(picture);
        // Text starts after the 64 px picture and a 10 px gap.
        textLeft += 64 + 10;
        imageHeight = 64;
    }
    const qreal textWidth = cardWidth - textLeft - pad;
    qreal y = pad;
    QSizeF size;
    Piece title;
    title.kind = Piece::Text;
    // The title is cut to two lines.
    title.text = layoutText(m.text, subheadlineFont(), textWidth, size, 2);
    title.rect = QRectF(textLeft, y, size.width(), size.height());
    inner.append(title);
    y += size.height();
    if (!m.cardDesc.isEmpty()) {
        Piece price;
        price.kind = Piece::Text;
        price.colour = Colour::Red;
        price.text = layoutText(m.cardDesc, weighted(12.5, QFont::DemiBold), textWidth, size);
        price.rect = QRectF(textLeft, y + 6, size.width(), size.height());
        inner.append(price);
        y += 6 + size.height();
    }
    // The text block below the top padding is at least as tall as the picture, so the button never
    // overlaps it.
    y = std::max(y, pad + imageHeight);
    if (!m.cardButton.isEmpty()) {
        QSizeF outer;
        Piece background;
        Piece label = capsuleText(m.cardButton, footnoteFont(), 14, 5, cardWidth - 2 * pad, outer, background);
        // The button is right-aligned, 10 px under the text.
        const QPointF at(cardWidth - pad - outer.width(), y + 10);
        background.rect.translate(at);
        label.rect.translate(at);
        inner.append(background);
        inner.append(label);
        y += 10 + outer.height();
    }
    const qreal height = y + pad;
    Piece card;
    card.kind = Piece::Fill;
    card.colour = Colour::Primary;
    card.alpha = 0.065;
    card.radius = 14;
    card.rect = QRectF(left, top, cardWidth, height);
    m_pieces.append(card);
    for (Piece p : inner) {
        // The inner pieces were laid out in card coordinates and are moved to the card's place in
        // the row.
        p.rect.translate(left, top);
        m_pieces.append(p);
    }
    avatarAt(self ? m_inputs.width - kAvatar : 0, top);
    return std::max<qreal>(kAvatar, height);
}

qreal MessageRowLayout::statusCard(qreal top)
{
    const ChatMessage &m = *m_inputs.message;
    const bool self = m.isSelf;
    const qreal cardWidth = std::min(kCardWidth, sideWidth(kCardSide));
    const qreal left = self ? m_inputs.width - kAvatar - kBubbleGap - cardWidth : kAvatar + kBubbleGap;
    const qreal pad = 14;
    const qreal inside = cardWidth - 2 * pad;
    QList<Piece> inner;
    qreal y = pad;
    // Consecutive texts get 10 px between them, with none before the first.
    auto addText = [&](const QString &text, const QFont &font, Colour colour) {
        if (inner.size() > 0)
            y += 10;
        QSizeF size;
        Piece piece;
        piece.kind = Piece::Text;
        piece.colour = colour;
        piece.text = layoutText(text, font, inside, size);
        piece.rect = QRectF(pad, y, size.width(), size.height());
        inner.append(piece);
        y += size.height();
    };
    if (!m.cardTag.isEmpty())
        addText(m.cardTag, captionFont(), Colour::Secondary);
    addText(m.text, weighted(16, QFont::DemiBold), Colour::Primary);
    // The divider sits 10 px under the title. A description then adds another 10 px, because
    // addText sees the list is not empty.
    y += 10;
    Piece line;
    line.kind = Piece::Line;
    line.colour = Colour::Separator;
    line.rect = QRectF(pad, y, inside, 1);
    inner.append(line);
    y += 1;
    if (!m.cardDesc.isEmpty())
        addText(m.cardDesc, subheadlineFont(), Colour::Secondary);
    if (!m.cardButton.isEmpty()) {
        QSizeF outer;
        Piece background;
        Piece label = capsuleText(m.cardButton, footnoteFont(), 14, 6, inside, outer, background);
        const QPointF at(cardWidth - pad - outer.width(), y + 10);
        background.rect.translate(at);
        label.rect.translate(at);
        inner.append(background);
        inner.append(label);
        y += 10 + outer.height();
    }
    const qreal height = y + pad;
    Piece card;
    card.kind = Piece::Fill;
    card.colour = Colour::Primary;
    card.alpha = 0.065;
    card.radius = 14;
    card.rect = QRectF(left, top, cardWidth, height);
    m_pieces.append(card);
    for (Piece p : inner) {
        p.rect.translate(left, top);
        m_pieces.append(p);
    }
    avatarAt(self ? m_inputs.width - kAvatar : 0, top);
    return std::max<qreal>(kAvatar, height);
}

qreal MessageRowLayout::compactCard(qreal top)
{
    const ChatMessage &m = *m_inputs.message;
    // The compact card has no avatar; it is centred and at most the bubble's maximum width.
    const qreal cardWidth = std::min<qreal>(kBubbleMaxWidth, m_inputs.width);
    const qreal left = (m_inputs.width - cardWidth) / 2;
    const qreal padX = 16;
    const qreal padY = 14;
    QList<Piece> inner;
    // The button first: the texts take what it leaves.
    QSizeF buttonSize(0, 0);
    Piece buttonBack;
    Piece buttonLabel;
    if (!m.cardButton.isEmpty()) {
        // The button may take at most half the inner width.
        buttonLabel = capsuleText(m.cardButton, weighted(15, QFont::Medium), 16, 9, (cardWidth - 2 * padX) / 2,
                                  buttonSize, buttonBack);
        buttonLabel.colour = Colour::Primary;
    }
    // When a button exists, the texts give up its width plus 16 px.
    const qreal textWidth = cardWidth - 2 * padX - (buttonSize.width() > 0 ? buttonSize.width() + 12 + 4 : 0);
    QSizeF size;
    Piece title;
    title.kind = Piece::Text;
    title.text = layoutText(m.text, weighted(17, QFont::DemiBold), textWidth, size);
    title.rect = QRectF(padX, 0, size.width(), size.height());
    qreal textHeight = size.height();
    inner.append(title);
    if (!m.cardDesc.isEmpty()) {
        Piece desc;
        desc.kind = Piece::Text;
        desc.colour = Colour::Secondary;
        desc.text = layoutText(m.cardDesc, subheadlineFont(), textWidth, size);
        desc.rect = QRectF(padX, textHeight + 4, size.width(), size.height());
        textHeight += 4 + size.height();
        inner.append(desc);
    }
    const qreal contentHeight = std::max(textHeight, buttonSize.height());
    for (Piece &p : inner)
        p.rect.translate(0, padY + (contentHeight - textHeight) / 2);
    if (buttonSize.width() > 0) {
        const QPointF at(cardWidth - padX - buttonSize.width(), padY + (contentHeight - buttonSize.height()) / 2);
        buttonBack.rect.translate(at);
        buttonLabel.rect.translate(at);
        // The outline is a copy of the capsule, with the same rectangle and radius, stroked in the
        // separator colour.
        Piece outline = buttonBack;
        outline.kind = Piece::Outline;
        outline.colour = Colour::Separator;
        inner.append(buttonBack);
        inner.append(outline);
        inner.append(buttonLabel);
    }
    const qreal height = contentHeight + 2 * padY;
    Piece card;
    card.kind = Piece::Fill;
    card.colour = Colour::Primary;
    card.alpha = 0.065;
    card.radius = 14;
    card.rect = QRectF(left, top, cardWidth, height);
    m_pieces.append(card);
    for (Piece p : inner) {
        p.rect.translate(left, top);
        m_pieces.append(p);
    }
    // Unlike the other cards, no avatar minimum applies to the height.
    return height;
}

qreal MessageRowLayout::notice(qreal top)
{
    // A message with no notice text still gets an empty label in a box.
    const QString text = MessageBubble::noticeText(*m_inputs.message).value_or(QString());
    QSizeF size;
    Piece label;
    label.kind = Piece::Text;
    label.colour = Colour::Secondary;
    // The lines are centred, and wrap 24 px narrower than the row to leave 12 px of padding on
    // each side.
    label.text = layoutText(text, footnoteFont(), std::max<qreal>(1, m_inputs.width - 24), size, 0, true);
    // The box is at least one footnote line tall, so an empty notice keeps its shape; the 10 px
    // add 5 above and 5 below the text.
    const QSizeF outer(size.width() + 24, std::max<qreal>(size.height(), QFontMetricsF(footnoteFont()).height()) + 10);
    const qreal left = (m_inputs.width - outer.width()) / 2;
    Piece back;
    back.kind = Piece::Fill;
    back.colour = Colour::Primary;
    back.alpha = 0.065;
    back.radius = 6;
    back.rect = QRectF(QPointF(left, top), outer);
    label.rect = QRectF(left + 12, top + 5, size.width(), size.height());
    m_pieces.append(back);
    m_pieces.append(label);
    return outer.height();
}
