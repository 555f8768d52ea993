/*
 * Implements the order calls declared in the header. Each call builds a path under
 * "/api/v1/orders" or one of the statistics endpoints and sends it through the shared APIClient.
 * The reply bytes become a model, or the call throws APIError carrying the server's message or a
 * Chinese fallback text. Bodies that carry numbers pass JsonReply::requireFinite before anything
 * is sent. orderAction is the common road for the action posts, and resendCard is simply the
 * manual-delivery action with "resend_card" set. OrderPage can be read from an already parsed
 * object or in one pass from the raw bytes; both readers drop non-object elements and count them.
 */
#include "Core/Services/OrderServices.h"

#include "Core/APIEnvelopes.h"
#include "Core/RequestPath.h"
#include "Core/Services/JsonReply.h"
#include "Models/Account.h"
#include "Models/JsonReader.h"
#include "Models/Lenient.h"

#include <QJsonArray>

#include <cmath>

using namespace Qt::StringLiterals;

namespace API {

namespace {

// The trailing slash lets kOrders + segment give "/api/v1/orders/<segment>"; the list call in
// orders() spells "/api/v1/orders" without it.
const QString kOrders = u"/api/v1/orders/"_s;

// "success" defaults to true here, so a reply lacking that key is judged by chatId alone.
struct ChatIdReply
{
    bool success = true;
    QString message;
    QString chatId;

    static ChatIdReply fromJson(const QJsonObject &obj)
    {
        ChatIdReply r;
        r.success = Lenient::boolean(obj, u"success", true);
        r.message = Lenient::str(obj, u"message");
        const QJsonValue data = obj.value("data"_L1);
        // chat_id is read only when "data" is an object; otherwise chatId stays empty, which
        // orderChatId treats as a failure.
        if (data.isObject())
            r.chatId = Lenient::str(data.toObject(), u"chat_id");
        return r;
    }
};

// Missing or wrongly typed fields fall back to an empty date, an amount of 0.0 and a count of 0.
// The count is truncated toward zero first, so 3.9 gives 3, and it stays 0 when Lenient::toInt64
// yields none.
TrendPoint trendPoint(const QJsonObject &obj)
{
    TrendPoint p;
    const QJsonValue date = obj.value("date"_L1);
    p.date = date.isString() ? date.toString() : QString();
    const QJsonValue amount = obj.value("amount"_L1);
    p.amount = amount.isDouble() ? amount.toDouble() : 0.0;
    const QJsonValue count = obj.value("count"_L1);
    if (count.isDouble())
        p.count = Lenient::toInt64(std::trunc(count.toDouble())).value_or(0);
    return p;
}

// A decimal number as the text of a price: no blanks around it.
std::optional<double> priceNumber(const QString &text)
{
    if (text.isEmpty() || text.trimmed() != text)
        return std::nullopt;
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

QJsonObject descriptionBody(const QString &title, const QString &description, const QString &category,
                            const QString &brand, const QString &condition, const QString &price,
                            const QString &instruction)
{
    QJsonObject body;
    body.insert(u"title"_s, title);
    // Pointers to the parameters avoid copying the strings. Each of these keys is sent only when
    // its text is not empty, while "title" above always goes out, even when empty.
    const std::pair<const char *, const QString *> optional[] = {{"instruction", &instruction},
                                                                {"description", &description},
                                                                {"category", &category},
                                                                {"brand", &brand},
                                                                {"condition", &condition}};
    for (const auto &[key, value] : optional) {
        if (!value->isEmpty())
            body.insert(QLatin1String(key), *value);
    }
    // A price that does not parse, such as "abc", is left out entirely rather than sent as text.
    if (const std::optional<double> number = priceNumber(price))
        body.insert(u"price"_s, *number);
    return body;
}

} // namespace

QCoro::Task<std::optional<Order>> orderDetail(QString orderNo, bool refresh, CancelToken cancel)
{
    Query query;
    // The refresh flag travels as the query text "true" or "false", not as a JSON boolean.
    query.insert(u"refresh"_s, refresh ? u"true"_s : u"false"_s);
    const QByteArray bytes = co_await APIClient::shared().send(HTTPMethod::GET, kOrders + RequestPath::segment(orderNo),
                                                               query, std::nullopt, JsonReply::kJsonType, std::nullopt,
                                                               cancel);
    // The result is the decoded response's data member, returned without further checks.
    co_return APIClient::decode<OrderDetailResponse>(bytes).data;
}

QCoro::Task<QString> orderAction(QString action, QJsonObject body, std::chrono::milliseconds timeout,
                                 CancelToken cancel)
{
    JsonReply::requireFinite(body);
    const QByteArray bytes = co_await APIClient::shared().send(HTTPMethod::POST, kOrders + RequestPath::segment(action),
                                                               {}, JsonReply::body(body), JsonReply::kJsonType,
                                                               timeout, cancel);
    const BasicResponse reply = APIClient::decode<BasicResponse>(bytes);
    // When success is false the call throws with the server's message, or "操作失败" if there is none.
    // When success is true the message is returned even if it is empty.
    if (!reply.success)
        JsonReply::refuse(reply.message, u"操作失败"_s);
    co_return reply.message;
}

QCoro::Task<QString> resendCard(QString orderNo, CancelToken cancel)
{
    QJsonObject body;
    body.insert(u"order_no"_s, orderNo);
    body.insert(u"resend_card"_s, true);
    // This is not a coroutine; it returns orderAction's task directly, so the body is built before
    // that task starts.
    return orderAction(kManualDelivery, body, kOrderActionTimeout, std::move(cancel));
}

QCoro::Task<QString> orderChatId(QString orderNo, CancelToken cancel)
{
    // A POST with no body to "<orderNo>/chat".
    const QByteArray bytes = co_await APIClient::shared().send(
        HTTPMethod::POST, kOrders + RequestPath::segment(orderNo) + u"/chat"_s, {}, std::nullopt, JsonReply::kJsonType,
        std::nullopt, cancel);
    const ChatIdReply reply = APIClient::decode<ChatIdReply>(bytes);
    // Both conditions are needed: a reply with success true but an empty chat_id still falls
    // through to the refusal with the fallback "无法获取会话".
    if (reply.success && !reply.chatId.isEmpty())
        co_return reply.chatId;
    JsonReply::refuse(reply.message, u"无法获取会话"_s);
}

QCoro::Task<QList<TrendPoint>> orderTrend(CancelToken cancel)
{
    const QByteArray bytes = co_await APIClient::shared().send(HTTPMethod::GET, u"/api/v1/cookies/stats/order-trend"_s,
                                                               {}, std::nullopt, JsonReply::kJsonType, std::nullopt,
                                                               cancel);
    const QJsonObject obj = JsonReply::object(bytes);
    const QJsonValue data = obj.value("data"_L1);
    // The trend is taken from data.trend. When "data" is not an object, or "trend" yields no list,
    // the call throws with the server's message or "获取订单趋势失败".
    const auto trend = data.isObject() ? JsonReply::objects(data.toObject().value("trend"_L1)) : std::nullopt;
    if (!trend)
        throw APIError(JsonReply::stringMessage(obj, u"获取订单趋势失败"_s));
    QList<TrendPoint> points;
    for (const QJsonObject &o : *trend)
        points.append(trendPoint(o));
    co_return points;
}

QCoro::Task<OrderSummary> orderSummary(qint64 accountPk, QString dateType, QString range, CancelToken cancel)
{
    QJsonObject body;
    body.insert(u"account_id"_s, accountPk);
    body.insert(u"date_type"_s, dateType);
    body.insert(u"date_range"_s, range);
    const QJsonValue reply =
        co_await APIClient::shared().jsonAny(HTTPMethod::POST, u"/api/v1/data-analysis/order-summary"_s, body, cancel);
    const QJsonObject obj = JsonReply::object(reply);
    const QJsonValue data = obj.value("data"_L1);
    // Three cases fail with the server's message or "获取订单统计失败": an explicit false flag, an empty
    // reply object, or a "data" that is not an object.
    if (JsonReply::isFalse(obj) || obj.isEmpty() || !data.isObject())
        throw APIError(JsonReply::stringMessage(obj, u"获取订单统计失败"_s));
    co_return OrderSummary::fromJson(data.toObject());
}

QCoro::Task<QString> generateProductDescription(QString title, QString description, QString category,
                                                QString brand, QString condition, QString price,
                                                QString instruction, CancelToken cancel)
{
    const QJsonObject body = descriptionBody(title, description, category, brand, condition, price, instruction);
    JsonReply::requireFinite(body);

    const QJsonValue reply = co_await APIClient::shared().jsonAny(
        HTTPMethod::POST, u"/api/v1/custom-ai-material/description/generate"_s, body, cancel);
    const QJsonObject obj = JsonReply::object(reply);
    const QJsonValue data = obj.value("data"_L1);
    // Success needs a non-empty reply without a false flag, a "data" object, and a non-empty
    // "description" string. An empty description also ends in the throw with the fallback "AI
    // 生成失败".
    if (!obj.isEmpty() && !JsonReply::isFalse(obj) && data.isObject()) {
        const QJsonValue text = data.toObject().value("description"_L1);
        if (text.isString() && !text.toString().isEmpty())
            co_return text.toString();
    }
    throw APIError(JsonReply::stringMessage(obj, u"AI 生成失败"_s));
}

// Elements are kept only when they are objects. For example, [{…}, 5, {…}] gives 2 orders and
// skipped = 1, and a "data" that is not a list gives an empty page. The total and total pages are
// read separately, through the PageDetail helpers.
OrderPage OrderPage::fromJson(const QJsonObject &obj)
{
    OrderPage page;
    const QJsonValue data = PageDetail::dataValue(obj);
    if (data.isArray()) {
        const QJsonArray list = data.toArray();
        page.data.reserve(list.size());
        for (const QJsonValue &element : list) {
            if (element.isObject())
                page.data.append(Order::fromJson(element.toObject()));
            else
                ++page.skipped;
        }
    }
    page.total = PageDetail::readTotal(obj);
    page.totalPages = PageDetail::readTotalPages(obj);
    return page;
}

namespace {
// The position of each key must match the OrderPageField value handled in the switch, because the
// callback receives the matched key's index as `field`.
constexpr Key kOrderPageKeys[] = {Key("data"), Key("total"), Key("total_pages")};
enum OrderPageField { OrderPageData, OrderPageTotal, OrderPageTotalPages };
} // namespace

std::optional<OrderPage> OrderPage::fromJsonBytes(const QByteArray &bytes)
{
    JsonReader reader(bytes);
    OrderPage page;
    RecordJson::readKeys(reader, kOrderPageKeys, [&](qsizetype field, JsonReader &in) {
        switch (field) {
        case OrderPageData:
            // A "data" that is not an array is skipped and yields no orders, the same as in
            // fromJson.
            if (in.peek() != QJsonValue::Array) {
                in.skip();
                break;
            }
            in.enterArray();
            while (in.nextElement()) {
                if (in.peek() == QJsonValue::Object) {
                    page.data.append(Order::read(in));
                } else {
                    in.skip();
                    ++page.skipped;
                }
            }
            break;
        // Unreadable values fall back to a total of 0 and a total page count of 1.
        case OrderPageTotal: page.total = Lenient::integer(in.value(), 0); break;
        case OrderPageTotalPages: page.totalPages = Lenient::integer(in.value(), 1); break;
        }
    });
    // If the reader fails, the partly filled page is thrown away and none is returned.
    if (!reader.finish())
        return std::nullopt;
    return page;
}

QCoro::Task<OrderPage> orders(QString accountId, QString status, QString search, int page, int pageSize,
                              CancelToken cancel)
{
    Query query{{u"page"_s, QString::number(page)}, {u"page_size"_s, QString::number(pageSize)}};
    if (!accountId.isEmpty())
        query.insert(u"cookie_id"_s, accountId);
    if (!status.isEmpty())
        query.insert(u"status"_s, status);
    if (!search.isEmpty())
        query.insert(u"search"_s, search);
    const QByteArray reply = co_await c().send(HTTPMethod::GET, u"/api/v1/orders"_s, std::move(query),
                                               std::nullopt, {}, std::nullopt, std::move(cancel));
    co_return APIClient::decode<OrderPage>(reply);
}

} // namespace API
