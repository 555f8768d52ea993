#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

// The four kinds of delivery card.
enum class CardType { Text, Data, Api, Image };

namespace CardTypes {
// The kind named by a raw text, compared exactly; none for anything else.
std::optional<CardType> fromRaw(const QString &raw);
QString rawValue(CardType type);  // "text", "data", "api", "image"
QString label(CardType type);     // "固定文字", "批量数据", "API 接口", "图片"
QString subtitle(CardType type);  // the subtitle of the form's type picker
inline constexpr CardType all[] = {CardType::Text, CardType::Data, CardType::Api, CardType::Image};
} // namespace CardTypes

// A delivery card: the stock the server sends to a buyer after payment.
struct Card
{
    qint64 id = 0;
    QString name;
    QString type; // the raw kind as received; see CardTypes::fromRaw
    QString description;
    bool enabled = false;
    qint64 delaySeconds = 0;
    bool useNoLogisticsForm = false;
    qint64 deliveryCount = 0;
    bool isMultiSpec = false;
    QString specName;
    QString specValue;
    QString textContent;
    QString dataContent;
    QStringList imageUrls;
    QString apiUrl;
    QString apiMethod = QStringLiteral("GET");
    qint64 apiTimeout = 10;
    QString apiHeaders; // JSON text
    QString apiParams;  // JSON text
    QString apiResponseField;
    bool isDockable = false;

    // Builds a card from one decoded JSON object; never fails.
    static Card fromJson(const QJsonObject &obj);
    // The card of a new, unsaved form: an enabled fixed-text card.
    static Card blank();

    std::optional<CardType> cardType() const { return CardTypes::fromRaw(type); }
    // The batch-data lines that still hold something.
    qint64 remaining() const;

    friend bool operator==(const Card &, const Card &) = default;
};

size_t qHash(const Card &c, size_t seed = 0);
