/*
 * Checks a delivery card before it is saved and builds the JSON body sent for it. The anonymous
 * helpers trim text at both ends, test whether text parses as a JSON object or array, and map a
 * card to the kind used by every rule. `validate` and `payload` trim each field the same way, so
 * the value that is checked is the value that is sent. A card whose type is unknown is handled as
 * fixed text by both, while `payload` still sends the card's own `type` text.
 */
#include "Features/Cards/CardFormRules.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

using namespace Qt::StringLiterals;

namespace {

// Matches a tab or any character of the Unicode space-separator category, such as U+0020, U+00A0
// or U+3000, but no line break.
bool isSpace(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

// Adds line feed, carriage return, vertical tab, form feed, U+0085 and the Unicode line and
// paragraph separators to the characters that `isSpace` accepts.
bool isWhite(QChar c)
{
    return isSpace(c) || c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f' || c == QChar(0x85)
           || c.category() == QChar::Separator_Line || c.category() == QChar::Separator_Paragraph;
}

// Moves `start` forward and `end` back past matching characters. For "  ab\t" this gives start 2
// and end 4, so the result is "ab". When every character matches, `start` reaches `end`, the
// second loop never runs, and the result is empty. When nothing is trimmed, the argument is
// returned as it is.
template <class Pred>
QString trimBy(const QString &text, Pred pred)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && pred(text.at(start)))
        ++start;
    while (end > start && pred(text.at(end - 1)))
        --end;
    return start == 0 && end == text.size() ? text : text.mid(start, end - start);
}

// An object or an array at the top level (a bare value fails).
bool isJsonContainer(const QString &text)
{
    // The parse must succeed and the top-level value must be an object or an array. A parse error
    // alone and a bare top-level value are both rejected.
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    return error.error == QJsonParseError::NoError && (doc.isObject() || doc.isArray());
}

// Every type the app does not know counts as fixed text.
CardType kindOf(const Card &card)
{
    return card.cardType().value_or(CardType::Text);
}

} // namespace

namespace CardFormRules {

QString trimSpaces(const QString &text)
{
    return trimBy(text, isSpace);
}

QString trimWhite(const QString &text)
{
    return trimBy(text, isWhite);
}

std::optional<QString> validate(const Card &card)
{
    // The name is checked first, so its message wins over every later check.
    if (trimSpaces(card.name).isEmpty())
        return u"请输入卡券名称"_s;
    const CardType kind = kindOf(card);
    switch (kind) {
    case CardType::Data:
        // Batch data and fixed text are trimmed of line breaks too, so content made only of blank
        // lines counts as empty.
        if (trimWhite(card.dataContent).isEmpty())
            return u"请输入批量数据"_s;
        break;
    case CardType::Api:
        if (trimSpaces(card.apiUrl).isEmpty())
            return u"请输入 API 地址"_s;
        break;
    // Image cards have no content field that must be filled.
    case CardType::Image:
        break;
    case CardType::Text:
        if (trimWhite(card.textContent).isEmpty())
            return u"请输入固定文字内容"_s;
        break;
    }
    // Both spec fields are needed only when the card is multi-spec. Otherwise they are not checked
    // here, and `payload` does not send them.
    if (card.isMultiSpec && (trimSpaces(card.specName).isEmpty() || trimSpaces(card.specValue).isEmpty()))
        return u"多规格卡券必须填写规格名称和规格值"_s;
    const QString note = trimWhite(card.description);
    // An empty note passes. A non-empty note on any kind except image must contain the
    // placeholder, matched as an exact, case-sensitive substring.
    if (!note.isEmpty() && kind != CardType::Image && !note.contains("{DELIVERY_CONTENT}"_L1))
        return u"非图片类型卡券的备注中必须包含 {DELIVERY_CONTENT} 变量"_s;
    if (kind == CardType::Api) {
        // The label goes in front of the error message. Headers are checked before parameters, so
        // a bad header is the error reported when both are wrong. An empty field passes.
        const std::pair<QString, QString> checks[] = {{u"请求头"_s, card.apiHeaders}, {u"请求参数"_s, card.apiParams}};
        for (const auto &[label, text] : checks) {
            const QString trimmed = trimWhite(text);
            if (!trimmed.isEmpty() && !isJsonContainer(trimmed))
                return label + u"格式错误，请输入有效的 JSON"_s;
        }
    }
    return std::nullopt;
}

QJsonObject payload(const Card &card, bool creating, bool sendData)
{
    const CardType kind = kindOf(card);
    QJsonObject body;
    // `type` is sent as the card's raw text, not as the resolved kind, so an unknown type keeps
    // its own value on the server.
    body.insert(u"name"_s, trimSpaces(card.name));
    body.insert(u"type"_s, card.type);
    body.insert(u"delay_seconds"_s, card.delaySeconds);
    // The no-logistics flag is sent as true only for fixed-text cards. Every other kind sends
    // false, whatever the card holds.
    body.insert(u"use_no_logistics_form"_s, kind == CardType::Text ? card.useNoLogisticsForm : false);
    body.insert(u"is_multi_spec"_s, card.isMultiSpec);
    const QString note = trimWhite(card.description);
    // A note that is empty after trimming is sent as JSON null, not as an empty string.
    body.insert(u"description"_s, note.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(note));
    if (card.isMultiSpec) {
        body.insert(u"spec_name"_s, trimSpaces(card.specName));
        body.insert(u"spec_value"_s, trimSpaces(card.specValue));
    }
    // Edits leave `enabled` out of the body.
    if (creating)
        body.insert(u"enabled"_s, true);
    switch (kind) {
    case CardType::Api: {
        QJsonObject api;
        api.insert(u"url"_s, trimSpaces(card.apiUrl));
        api.insert(u"method"_s, card.apiMethod);
        api.insert(u"timeout"_s, card.apiTimeout);
        // Headers and parameters go as trimmed strings, not as parsed JSON. Each is left out when
        // it is empty, and so is the response field.
        if (const QString headers = trimWhite(card.apiHeaders); !headers.isEmpty())
            api.insert(u"headers"_s, headers);
        if (const QString params = trimWhite(card.apiParams); !params.isEmpty())
            api.insert(u"params"_s, params);
        if (const QString field = trimSpaces(card.apiResponseField); !field.isEmpty())
            api.insert(u"response_field"_s, field);
        body.insert(u"api_config"_s, api);
        break;
    }
    case CardType::Data:
        if (sendData)
            body.insert(u"data_content"_s, trimWhite(card.dataContent));
        break;
    case CardType::Text:
        body.insert(u"text_content"_s, trimWhite(card.textContent));
        break;
    // Image cards send no content field. Their pictures go through `image_urls` below, which is
    // added for any kind that has at least one URL.
    case CardType::Image:
        break;
    }
    if (!card.imageUrls.isEmpty())
        body.insert(u"image_urls"_s, QJsonArray::fromStringList(card.imageUrls));
    return body;
}

} // namespace CardFormRules
