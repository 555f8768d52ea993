/*
 * Wraps the quick-phrase, phrase-category and quick-image endpoints under three base paths. Lists
 * go through list, which decodes the DataList envelope and returns its rows. Creates, renames and
 * reorders go through ok with a fallback text of their own. Deletes and the image upload decode a
 * BasicResponse and, when success is false, throw through JsonReply::refuse. An id always enters
 * an address as one encoded path segment.
 */
#include "Core/Services/QuickReplyServices.h"

#include "Core/APIEnvelopes.h"
#include "Core/RequestPath.h"
#include "Core/Services/JsonReply.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace API {

namespace {

// Base paths: an item's address appends "/" and its id, a reorder appends "/reorder".
const QString kPhrases = u"/api/v1/chat-new/quick-phrases"_s;
const QString kCategories = u"/api/v1/chat-new/quick-phrase-categories"_s;
const QString kImages = u"/api/v1/chat-new/quick-images"_s;

// T is the row model shared by the three list reads; the rows are the envelope's "data".
template<class T>
QCoro::Task<QList<T>> list(QString path, CancelToken cancel)
{
    const QByteArray bytes = co_await APIClient::shared().send(HTTPMethod::GET, path, {}, std::nullopt,
                                                               JsonReply::kJsonType, std::nullopt, cancel);
    co_return APIClient::decode<DataList<T>>(bytes).data;
}

// Keeps the given order, which is what the reorder calls save; for example ids 3 and 1 give
// {"ids":[3,1]}, and an empty list sends an empty array.
QJsonObject idsBody(const QList<qint64> &ids)
{
    QJsonArray array;
    for (qint64 id : ids)
        array.append(id);
    return QJsonObject{{u"ids"_s, array}};
}

// A DELETE with no body; a success of false throws the server's message, or `fallback` when that
// message is empty.
QCoro::Task<void> removeItem(QString path, QString fallback, CancelToken cancel)
{
    const QByteArray bytes = co_await APIClient::shared().send(HTTPMethod::DELETE, path, {}, std::nullopt,
                                                               JsonReply::kJsonType, std::nullopt, cancel);
    const BasicResponse reply = APIClient::decode<BasicResponse>(bytes);
    if (!reply.success)
        JsonReply::refuse(reply.message, fallback);
}

} // namespace

QCoro::Task<QList<QuickPhrase>> quickPhrases(CancelToken cancel)
{
    return list<QuickPhrase>(kPhrases, std::move(cancel));
}

QCoro::Task<QList<QuickPhraseCategory>> quickPhraseCategories(CancelToken cancel)
{
    return list<QuickPhraseCategory>(kCategories, std::move(cancel));
}

QCoro::Task<QList<QuickImage>> quickImages(CancelToken cancel)
{
    return list<QuickImage>(kImages, std::move(cancel));
}

QCoro::Task<void> reorderPhrases(QList<qint64> ids, CancelToken cancel)
{
    // Phrases and images reorder with the same body shape and the same failure text.
    return ok(HTTPMethod::POST, kPhrases + u"/reorder"_s, idsBody(ids), u"保存顺序失败"_s, std::move(cancel));
}

QCoro::Task<void> reorderQuickImages(QList<qint64> ids, CancelToken cancel)
{
    return ok(HTTPMethod::POST, kImages + u"/reorder"_s, idsBody(ids), u"保存顺序失败"_s, std::move(cancel));
}

QCoro::Task<void> createPhrase(QJsonObject body, CancelToken cancel)
{
    return ok(HTTPMethod::POST, kPhrases, std::move(body), u"保存失败"_s, std::move(cancel));
}

QCoro::Task<void> updatePhrase(qint64 id, QJsonObject body, CancelToken cancel)
{
    // With an id the phrase is changed by PUT at its own address; createPhrase POSTs to the base
    // path instead.
    return ok(HTTPMethod::PUT, kPhrases + u"/"_s + RequestPath::segment(id), std::move(body), u"保存失败"_s,
              std::move(cancel));
}

QCoro::Task<void> createPhraseCategory(QString name, CancelToken cancel)
{
    return ok(HTTPMethod::POST, kCategories, QJsonObject{{u"name"_s, name}}, u"添加分类失败"_s, std::move(cancel));
}

QCoro::Task<void> renamePhraseCategory(qint64 id, QString name, CancelToken cancel)
{
    return ok(HTTPMethod::PUT, kCategories + u'/' + RequestPath::segment(id), QJsonObject{{u"name"_s, name}},
              u"修改分类失败"_s, std::move(cancel));
}

QCoro::Task<void> deletePhraseCategory(qint64 id, CancelToken cancel)
{
    // Deleting a category and deleting a phrase differ only in base path and failure text.
    return removeItem(kCategories + u'/' + RequestPath::segment(id), u"删除分类失败"_s, std::move(cancel));
}

QCoro::Task<void> deletePhrase(qint64 id, CancelToken cancel)
{
    return removeItem(kPhrases + u'/' + RequestPath::segment(id), u"删除失败"_s, std::move(cancel));
}

QCoro::Task<void> renameQuickImage(qint64 id, QString title, CancelToken cancel)
{
    return ok(HTTPMethod::PUT, kImages + u'/' + RequestPath::segment(id), QJsonObject{{u"title"_s, title}},
              u"修改名称失败"_s, std::move(cancel));
}

QCoro::Task<void> deleteQuickImage(qint64 id, CancelToken cancel)
{
    return removeItem(kImages + u'/' + RequestPath::segment(id), u"删除失败"_s, std::move(cancel));
}

QCoro::Task<void> uploadQuickImage(QByteArray data, QString fileName, QString mimeType, QString title,
                                   CancelToken cancel)
{
    // The title goes in as a text field even when empty, ahead of the image.
    MultipartForm form;
    form.addField(u"title"_s, title);
    form.addFile(u"image"_s, UploadFile{fileName, mimeType, data});
    // The form supplies its own content type in place of JSON, and the upload gets the longer
    // kQuickImageUploadTimeout instead of the default.
    const QByteArray bytes = co_await APIClient::shared().send(HTTPMethod::POST, kImages, {}, form.body(),
                                                               form.contentType(), kQuickImageUploadTimeout, cancel);
    const BasicResponse reply = APIClient::decode<BasicResponse>(bytes);
    // A success of false throws the server's message, or "保存快捷图片失败" when it is empty.
    if (!reply.success)
        JsonReply::refuse(reply.message, u"保存快捷图片失败"_s);
}

} // namespace API
