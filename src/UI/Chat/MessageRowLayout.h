#pragma once

#include "Features/Chat/ChatTimeline.h"
#include "Features/Chat/MessageBubble.h"

#include <QList>
#include <QColor>
#include <QImage>
#include <QRectF>
#include <QString>

#include <memory>
#include <optional>

class MessageMedia;
class QPainter;
class QTextLayout;
class QWidget;

// The laid-out row of one message in the message list, for one width: the
// time mark above, the bubble in the look `MessageBubble` chooses, the read
// mark below. Built once per message, width and inputs, kept by the list
// while the row is near the screen, and painted from its pieces. Message
// text is always laid out as plain text.
class MessageRowLayout
{
public:
    static constexpr int kAvatar = 38;
    static constexpr qreal kBubbleMaxWidth = 560;
    static constexpr QSizeF kImageBox{300, 360};
    static constexpr QSizeF kVideoTile{200, 150};
    static constexpr qreal kStickerSide = 110;
    static constexpr qreal kCardWidth = 300;

    struct Inputs
    {
        MessageRef message;
        bool showTime = false;
        std::optional<QString> readMark;
        QString avatar;
        QString name;
        int width = 0; // the list's content width
        friend bool operator==(const Inputs &, const Inputs &) = default;
    };

    // What lies under a point of the row.
    struct Hit
    {
        enum Kind { None, Image, Video, Text } kind = None;
        QString url;
        int cursor = -1; // Text: the character position
    };

    enum class Colour {
        Primary, Secondary, Red, Orange, White, Grey, Black,
        SelfBubble, SelfText, OtherBubble, OtherText, TextBackground, Separator
    };

    struct Piece
    {
        enum Kind { Fill, Outline, Text, Picture, Avatar, Symbol, Video, Spinner, Line } kind = Fill;
        QRectF rect;
        qreal radius = 0;
        Colour colour = Colour::Primary;
        qreal alpha = 1;
        std::shared_ptr<QTextLayout> text;
        QString url;    // Picture, Avatar, Video
        QString symbol; // Symbol
        QString name;   // Avatar: its placeholder initial
        bool fill = false;       // Picture: cropped to fill (else fitted)
        bool selectable = false; // Text: the message text, selectable
        int maxPixel = 900;
    };

    MessageRowLayout(const Inputs &inputs, MessageMedia *media);
    ~MessageRowLayout();

    const Inputs &inputs() const { return m_inputs; }
    MessageBubble::Kind kind() const { return m_kind; }
    int height() const { return m_height; }
    const QList<Piece> &pieces() const { return m_pieces; }
    // A picture was drawn as a placeholder: the row is laid out again when
    // pictures arrive (their size decides the row's height).
    bool waitsForMedia() const { return m_waitsForMedia; }
    bool uses(const QString &url) const;

    // Paints the row with its top-left corner at `origin`. `selection` is a
    // character range of the selectable text (empty for none).
    void paint(QPainter &p, QPointF origin, const QWidget *widget, MessageMedia *media, int selectionStart = 0,
               int selectionEnd = 0) const;
    Hit hitTest(QPointF local) const;
    // The character of the selectable text nearest to a point (clamped to
    // its start and end), or -1 when the row has none.
    int textCursorAt(QPointF local) const;
    // The selectable text (emoji replaced) and where it lies.
    QString selectableText() const;
    // Pictures scaled for the screen are kept until this is called.

    // The text of a time mark: "HH:mm" today, else "M月d日 HH:mm"; a time up
    // to 100,000,000,000 is read as seconds.
    static QString timeMarkText(qint64 time);

    // The fonts of the list, in logical pixels.
    static QFont bodyFont();
    static QFont captionFont();
    static QFont footnoteFont();
    static QFont subheadlineFont();

private:
    void build(MessageMedia *media);
    qreal buildBubble(qreal top, MessageMedia *media);
    qreal ordinary(qreal top, MessageMedia *media);
    qreal sticker(qreal top);
    qreal itemCard(qreal top);
    qreal statusCard(qreal top);
    qreal compactCard(qreal top);
    qreal notice(qreal top);
    void avatarAt(qreal x, qreal top);
    qreal sideWidth(qreal minSpace) const;

    QColor colour(Colour c, const QWidget *widget) const;
    void drawPicture(QPainter &p, const Piece &piece, const QRectF &r, const QWidget *widget,
                     MessageMedia *media) const;
    // A picture in `r`, from the media's copy scaled to the shown size.
    static void drawScaled(QPainter &p, MessageMedia *media, const QString &key, const QImage &image, const QRectF &r,
                           bool fill);

    Inputs m_inputs;
    MessageBubble::Kind m_kind = MessageBubble::Kind::Ordinary;
    QList<Piece> m_pieces;
    int m_height = 0;
    bool m_waitsForMedia = false;
};
