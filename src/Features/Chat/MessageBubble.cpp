/*
 * Classifies chat messages for display and rewrites bracketed tokens in text. bracketInner
 * extracts the inner text of a text-only message that consists of a single bracketed token.
 * noticeText, kind and tile use that text, the message type and the card fields to choose how the
 * message is shown. emojiMap names the tokens that become emoji, and noticeKeywords the words that
 * make a token notice-like. characterCount measures in grapheme clusters, while emojiRuns and
 * replaceEmoji work in UTF-16 units.
 */
#include "Features/Chat/MessageBubble.h"

#include <QTextBoundaryFinder>

using namespace Qt::StringLiterals;

namespace {
// A bracket token longer than this many graphemes counts as a notice for others' messages; up to
// this length it can be a tile.
constexpr qsizetype kShortToken = 8;

bool isEmojiScalar(char32_t c)
{
    return (c >= 0x1F000 && c <= 0x1FAFF) || (c >= 0x2600 && c <= 0x27BF) || (c >= 0x2B00 && c <= 0x2BFF)
           || (c >= 0x2300 && c <= 0x23FF);
}

// These code points only extend a run that ends right before them; they never start one.
bool joinsEmoji(char32_t c) { return c == 0xFE0F || c == 0x200D || c == 0x20E3 || (c >= 0x1F3FB && c <= 0x1F3FF); }
} // namespace

QList<MessageBubble::Run> MessageBubble::emojiRuns(const QString &text)
{
    QList<Run> runs;
    qsizetype i = 0;
    bool afterJoiner = false;
    while (i < text.size()) {
        char32_t c = text.at(i).unicode();
        qsizetype width = 1;
        // A surrogate pair is read as one scalar of width 2, and a lone surrogate is kept as a
        // single unit with its own value.
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            width = 2;
        }
        // Any character between two emoji breaks the run. For example, "a" followed by one
        // surrogate-pair emoji gives the single run {1, 2}.
        const bool inRun = !runs.isEmpty() && runs.last().start + runs.last().length == i;
        if (isEmojiScalar(c) || (inRun && (joinsEmoji(c) || afterJoiner))) {
            if (inRun)
                runs.last().length += width;
            else
                runs.append(Run{i, width});
            // Inside a run, the scalar right after 0x200D joins the run even when it is not itself
            // in the emoji ranges.
            afterJoiner = c == 0x200D;
        } else {
            afterJoiner = false;
        }
        i += width;
    }
    return runs;
}

const QHash<QString, QString> &MessageBubble::emojiMap()
{
    // Built once on the first call. Keys are the text inside the brackets, matched exactly and
    // case-sensitively, which is why both "ok" and "OK" are listed.
    static const QHash<QString, QString> map = {
        {u"捂脸哭"_s, u"🤦"_s},   {u"流泪"_s, u"😢"_s},   {u"尴尬"_s, u"😅"_s},     {u"破涕为笑"_s, u"😂"_s},
        {u"握手"_s, u"🤝"_s},     {u"滴泪"_s, u"💧"_s},   {u"送花"_s, u"💐"_s},     {u"感动"_s, u"🥹"_s},
        {u"大哭"_s, u"😭"_s},     {u"谁懂啊"_s, u"🥲"_s}, {u"微笑"_s, u"🙂"_s},     {u"激推"_s, u"👏"_s},
        {u"比心"_s, u"🫰"_s},     {u"撇嘴"_s, u"😒"_s},   {u"跪了"_s, u"🙇"_s},     {u"暗中观察"_s, u"🫣"_s},
        {u"感谢"_s, u"🙏"_s},     {u"爱心"_s, u"❤️"_s},   {u"裂开"_s, u"🫠"_s},     {u"ok"_s, u"👌"_s},
        {u"OK"_s, u"👌"_s},       {u"笑哭"_s, u"😂"_s},   {u"偷笑"_s, u"🤭"_s},     {u"呲牙"_s, u"😁"_s},
        {u"害羞"_s, u"😊"_s},     {u"色"_s, u"😍"_s},     {u"亲亲"_s, u"😘"_s},     {u"酷"_s, u"😎"_s},
        {u"发怒"_s, u"😡"_s},     {u"惊讶"_s, u"😮"_s},   {u"睡"_s, u"😴"_s},       {u"思考"_s, u"🤔"_s},
        {u"赞"_s, u"👍"_s},       {u"鼓掌"_s, u"👏"_s},   {u"抱拳"_s, u"🙏"_s},     {u"玫瑰"_s, u"🌹"_s},
        {u"心碎"_s, u"💔"_s},     {u"再见"_s, u"👋"_s},   {u"加油"_s, u"💪"_s},     {u"庆祝"_s, u"🎉"_s},
        {u"尊嘟假嘟"_s, u"🥺"_s},
    };
    return map;
}

const QStringList &MessageBubble::noticeKeywords()
{
    static const QStringList words = {
        u"退款"_s, u"钱款"_s, u"交易"_s, u"发货"_s, u"收货"_s, u"付款"_s, u"拍下"_s, u"关闭"_s,
        u"评价"_s, u"理赔"_s, u"订单"_s, u"系统"_s, u"卡片"_s, u"买家"_s, u"卖家"_s, u"平台"_s,
        u"超时"_s, u"确认"_s, u"小蜜"_s, u"及时"_s, u"规则"_s, u"消息"_s, u"进入"_s, u"完成"_s,
    };
    return words;
}

qsizetype MessageBubble::characterCount(const QString &text)
{
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    // Each boundary after the start ends one grapheme, so "ab" gives 2 and an empty text gives 0.
    while (graphemes.toNextBoundary() >= 0)
        ++count;
    return count;
}

std::optional<QString> MessageBubble::bracketInner(const ChatMessage &m)
{
    // Only text-only messages can be a bracket token.
    if (!m.images.isEmpty() || !m.videos.isEmpty())
        return std::nullopt;
    const QString trimmed = m.text.trimmed();
    // At least three graphemes, so "[]" is rejected and "[a]" passes.
    if (characterCount(trimmed) < 3 || !trimmed.startsWith(u'[') || !trimmed.endsWith(u']'))
        return std::nullopt;
    const QString inner = trimmed.mid(1, trimmed.size() - 2).trimmed();
    // Several tokens or nested brackets are rejected: "[a][b]" has the inner text "a][b".
    if (inner.isEmpty() || inner.contains(u'[') || inner.contains(u']'))
        return std::nullopt;
    return inner;
}

bool MessageBubble::isNoticeLike(const QString &text)
{
    // An exact emoji key is never notice-like, even when it contains a keyword.
    if (emojiMap().contains(text))
        return false;
    for (const QString &word : noticeKeywords()) {
        if (text.contains(word))
            return true;
    }
    return false;
}

std::optional<QString> MessageBubble::noticeText(const ChatMessage &m)
{
    // System and card messages are always notices, showing the token's inner text when there is
    // one and the whole text otherwise.
    if (m.type == "system"_L1 || m.type == "card"_L1)
        return bracketInner(m).value_or(m.text);
    const std::optional<QString> inner = bracketInner(m);
    if (!inner || m.isSelf)
        return std::nullopt;
    // Other messages qualify only when they are from someone else and their token is notice-like
    // or longer than kShortToken.
    if (isNoticeLike(*inner) || characterCount(*inner) > kShortToken)
        return inner;
    return std::nullopt;
}

MessageBubble::Kind MessageBubble::kind(const ChatMessage &m)
{
    // The first test that matches decides the kind, so a sticker card takes precedence over item
    // and status cards.
    if (m.cardKind == "sticker"_L1 && !m.cardImage.isEmpty())
        return Kind::Sticker;
    if (m.cardKind == "item"_L1)
        return Kind::ItemCard;
    if (m.type == "card"_L1 && (!m.cardDesc.isEmpty() || !m.cardButton.isEmpty()))
        return m.cardCompact ? Kind::CompactCard : Kind::StatusCard;
    if (noticeText(m))
        return Kind::Notice;
    return Kind::Ordinary;
}

std::optional<MessageBubble::Tile> MessageBubble::tile(const ChatMessage &m)
{
    const std::optional<QString> inner = bracketInner(m);
    if (!inner || characterCount(*inner) > kShortToken || isNoticeLike(*inner))
        return std::nullopt;
    const auto it = emojiMap().constFind(*inner);
    // A short token that is not notice-like always gives a tile; it carries an emoji only when the
    // token is a key of the map.
    return Tile{*inner, it == emojiMap().cend() ? std::nullopt : std::optional<QString>(*it)};
}

QString MessageBubble::replaceEmoji(const QString &text)
{
    // Text without '[' is returned unchanged, with no copy.
    if (!text.contains(u'['))
        return text;
    const QHash<QString, QString> &map = emojiMap();
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        if (text.at(i) == u'[') {
            const qsizetype close = text.indexOf(u']', i + 1);
            // With no later ']', no further token can match, so the rest is copied verbatim.
            if (close < 0) {
                out.append(QStringView(text).mid(i));
                break;
            }
            const auto it = map.constFind(text.mid(i + 1, close - i - 1));
            if (it != map.cend()) {
                out.append(*it);
                i = close + 1;
                continue;
            }
        }
        // An unmatched '[' is copied alone and the scan resumes after it, so "[x[ok]" becomes "[x"
        // followed by the emoji for "ok".
        out.append(text.at(i));
        ++i;
    }
    return out;
}
