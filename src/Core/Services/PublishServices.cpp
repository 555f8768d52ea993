#include "Core/Services/PublishServices.h"

#include "Core/APIClient.h"
#include "Core/APIEnvelopes.h"
#include "Core/APIError.h"
#include "Core/Services/JsonReply.h"
#include "Models/Lenient.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

using namespace Qt::StringLiterals;

namespace API {

QCoro::Task<ProductImageUpload> uploadProductImage(QByteArray data, CancelToken cancel)
{
    const PreparedImage image = co_await API::prepareImage(std::move(data));
    MultipartForm form;
    form.addFile(u"files"_s, UploadFile{u"product."_s + image.ext, image.mime, image.bytes});
    const Query none;
    const QByteArray bytes = co_await API::c().send(HTTPMethod::POST, u"/api/v1/product-publish/upload/images"_s, none,
                                                    form.body(), form.contentType(), JsonReply::kImageUploadTimeout,
                                                    std::move(cancel));
    const QJsonValue parsed = APIClient::parseJson(bytes);
    if (!parsed.isObject())
        throw APIError(u"数据解析失败：应为 JSON 对象"_s);
    const QJsonObject reply = parsed.toObject();
    const bool ok = Lenient::boolean(reply, u"success", false);
    const QString message = Lenient::str(reply, u"message");
    const QJsonObject payload = reply.value("data"_L1).toObject();
    const QJsonArray paths = payload.value("paths"_L1).toArray();
    const QJsonArray urls = payload.value("urls"_L1).toArray();
    ProductImageUpload out;
    out.path = paths.isEmpty() ? QString() : Lenient::str(paths.first());
    out.url = urls.isEmpty() ? QString() : Lenient::str(urls.first());
    if (ok && !out.url.isEmpty())
        co_return out;
    throw APIError(message.isEmpty() ? u"图片上传失败"_s : message);
}

QCoro::Task<QList<CategoryCandidate>> recommendCategory(QString title, QString description,
                                                        std::optional<QString> accountId, CancelToken cancel)
{
    QJsonObject body{{"title", title}, {"description", description}};
    if (accountId && !accountId->isEmpty())
        body.insert("account_id", *accountId);
    const Query none;
    const QByteArray json = QJsonDocument(body).toJson(QJsonDocument::Compact);
    const QByteArray bytes = co_await API::c().send(HTTPMethod::POST, u"/api/v1/product-publish/category/recommend"_s,
                                                    none, json,
                                                    JsonReply::kJsonType, std::nullopt, std::move(cancel));
    const QJsonObject reply = JsonReply::object(bytes);
    if (!Lenient::boolean(reply, u"success", false))
        throw APIError(JsonReply::shownMessage(reply, u"分类推荐失败"_s));
    const QJsonObject payload = reply.value("data"_L1).toObject();
    QList<CategoryCandidate> out;
    for (const QJsonValue &v : payload.value("candidates"_L1).toArray()) {
        if (v.isObject())
            out.append(CategoryCandidate::fromJson(v.toObject()));
    }
    co_return out;
}

} // namespace API
