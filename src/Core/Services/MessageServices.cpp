/*
 * Chat operations of a seller account over APIClient::shared(): loading a cursor page of messages,
 * sending text or an image, and recalling a message. Writes decode a BasicResponse and refuse when
 * it reports failure; messages checks its decoded page the same way. chatImagePayload prepares
 * bytes for sendImage. serverImageAddress builds a full address from a stored path, and
 * downloadImage fetches it through a separate QNetworkAccessManager rather than the API client.
 */
#include "Core/Services/MessageServices.h"

#include "Core/APIEnvelopes.h"
#include "Core/AuthStore.h"
#include "Core/ImageJPEG.h"
#include "Core/NetworkErrorText.h"
#include "Core/RequestPath.h"
#include "Core/Services/JsonReply.h"
#include "Models/Blanks.h"

#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

#include <QCoroNetworkReply>

using namespace Qt::StringLiterals;

namespace API {

namespace {

// Every chat path extends this base, with account and conversation ids escaped by
// RequestPath::segment.
const QString kChatBase = u"/api/v1/chat-new/"_s;

void requireSuccess(const QByteArray &bytes, const QString &fallback)
{
    // When "success" is false, this throws the server's message, or `fallback` when that message
    // is empty.
    const BasicResponse reply = APIClient::decode<BasicResponse>(bytes);
    if (!reply.success)
        JsonReply::refuse(reply.message, fallback);
}

// A plain loader for server images: no token, no device headers, no refresh.
QNetworkAccessManager &imageLoader()
{
    // The loader is created on first use and parented to the shared client. If it has been
    // destroyed, the QPointer reads null and a new loader is made.
    static QPointer<QNetworkAccessManager> loader;
    if (!loader) {
        loader = new QNetworkAccessManager(&APIClient::shared());
        loader->setObjectName(u"serverImageLoader"_s);
    }
    return *loader;
}

} // namespace

QCoro::Task<ChatCursorPage<ChatMessage>> messages(QString accountId, QString cid, std::optional<qint64> cursor,
                                                  CancelToken cancel)
{
    Query query;
    // The page size is fixed at 30. Without a cursor, no cursor key is sent.
    query.insert(u"limit"_s, u"30"_s);
    if (cursor)
        query.insert(u"cursor"_s, QString::number(*cursor));
    const QString path =
        kChatBase + u"messages/"_s + RequestPath::segment(accountId) + u"/"_s + RequestPath::segment(cid);
    const QByteArray bytes = co_await APIClient::shared().send(HTTPMethod::GET, path, query, std::nullopt,
                                                               JsonReply::kJsonType, std::nullopt, cancel);
    ChatCursorPage<ChatMessage> page = APIClient::decode<ChatCursorPage<ChatMessage>>(bytes);
    if (!page.success)
        JsonReply::refuse(page.message, u"加载消息失败"_s);
    co_return page;
}

QCoro::Task<void> sendText(QString accountId, QString cid, QString to, QString text, CancelToken cancel)
{
    QJsonObject body;
    body.insert(u"cid"_s, cid);
    body.insert(u"toUserId"_s, to);
    body.insert(u"text"_s, text);
    const QByteArray bytes = co_await APIClient::shared().send(
        HTTPMethod::POST, kChatBase + u"send-message/"_s + RequestPath::segment(accountId), {},
        JsonReply::body(body), JsonReply::kJsonType, std::nullopt, cancel);
    requireSuccess(bytes, u"发送失败"_s);
}

QCoro::Task<void> sendImage(QString accountId, QString cid, QString to, QByteArray jpeg, QString fileName,
                            QString mimeType, CancelToken cancel)
{
    MultipartForm form;
    form.addField(u"cid"_s, cid);
    form.addField(u"toUserId"_s, to);
    form.addFile(u"image"_s, UploadFile{fileName, mimeType, jpeg});
    const QByteArray bytes = co_await APIClient::shared().send(
        HTTPMethod::POST, kChatBase + u"send-image/"_s + RequestPath::segment(accountId), {}, form.body(),
        form.contentType(), kChatImageTimeout, cancel);
    requireSuccess(bytes, u"发送失败"_s);
}

QCoro::Task<void> recall(QString accountId, QString messageId, qint64 time, CancelToken cancel)
{
    QJsonObject body;
    body.insert(u"messageId"_s, messageId);
    // The message id goes as a string and the time as a JSON number.
    body.insert(u"messageTime"_s, time);
    const QByteArray bytes = co_await APIClient::shared().send(
        HTTPMethod::POST, kChatBase + u"recall-message/"_s + RequestPath::segment(accountId), {},
        JsonReply::body(body), JsonReply::kJsonType, std::nullopt, cancel);
    requireSuccess(bytes, u"撤回失败"_s);
}

std::optional<ChatImagePayload> chatImagePayload(const QByteArray &data)
{
    // JPEG and PNG data, recognised by their leading signature bytes, pass through unchanged. Any
    // other format is decoded and re-encoded as JPEG at quality 0.95.
    if (data.startsWith("\xFF\xD8\xFF"))
        return ChatImagePayload{data, u"image.jpg"_s, u"image/jpeg"_s};
    if (data.startsWith("\x89PNG"))
        return ChatImagePayload{data, u"image.png"_s, u"image/png"_s};
    const QImage image = QImage::fromData(data);
    // Data that QImage cannot decode, or a failed JPEG encode, gives nullopt.
    if (image.isNull())
        return std::nullopt;
    std::optional<QByteArray> encoded = jpeg(image, 0.95);
    if (!encoded)
        return std::nullopt;
    return ChatImagePayload{std::move(*encoded), u"image.jpg"_s, u"image/jpeg"_s};
}

QString serverImageAddress(const QString &path)
{
    // For example, "uploads\a.png" becomes "uploads/a.png" and then "/static/uploads/a.png", and
    // "x/static/b.jpg" becomes "/static/b.jpg". Without a base URL only the path is returned.
    QString p = Blanks::trimmed(path);
    p.replace(u'\\', u'/');
    // Any text starting with "http", in any case, is treated as a full address and returned as it
    // is.
    if (p.toLower().startsWith("http"_L1))
        return p;
    if (const qsizetype at = p.indexOf("/static/"_L1); at >= 0)
        p = p.mid(at);
    else if (p.startsWith("static/"_L1))
        p.prepend(u'/');
    else if (p.startsWith("/uploads/"_L1))
        p.prepend("/static"_L1);
    else if (p.startsWith("uploads/"_L1))
        p.prepend("/static/"_L1);
    else if (!p.startsWith(u'/'))
        p.prepend(u'/');
    const std::optional<QUrl> base = AuthStore::shared().baseURL();
    return (base ? base->toString() : QString()) + p;
}

QCoro::Task<QByteArray> downloadImage(QString path, CancelToken cancel)
{
    const QUrl url(serverImageAddress(path));
    // An invalid address is refused before any request is made.
    if (!url.isValid() || url.isEmpty())
        throw APIError(u"图片地址无效"_s);
    // An already-cancelled token throws before a request is created.
    if (cancel.isCancelled())
        throw APIError(u"网络错误：已取消"_s, true);

    QNetworkRequest request(url);
    request.setTransferTimeout(int(kImageDownloadTimeout.count()));
    QNetworkReply *reply = imageLoader().get(request);
    bool aborted = false;
    QMetaObject::Connection abort;
    if (CancelToken::State *state = cancel.state()) {
        // The connection is removed right after the await, while `aborted` is still in scope.
        // Using `reply` as the context also ends the connection if the reply is destroyed first.
        abort = QObject::connect(state, &CancelToken::State::cancelRequested, reply, [reply, &aborted] {
            aborted = true;
            reply->abort();
        });
    }
    co_await reply;
    QObject::disconnect(abort);
    // deleteLater keeps the reply alive, so it can still be read later in this call.
    reply->deleteLater();

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // The cancellation is checked before the status, because an aborted reply carries no HTTP
    // status.
    if (aborted)
        throw APIError(u"网络错误：已取消"_s, true);
    // No HTTP status means a network-level failure. The error string is attached as detail unless
    // the error is a cancellation.
    if (!status.isValid()) {
        APIError failure(u"网络错误："_s + NetworkErrorText::describe(reply->error()));
        if (reply->error() != QNetworkReply::OperationCanceledError)
            failure.detail = reply->errorString();
        throw failure;
    }
    // Only a status of exactly 200 counts as success; any other status, including other 2xx codes,
    // fails.
    if (status.toInt() != 200)
        throw APIError(u"快捷图片读取失败"_s);
    co_return reply->readAll();
}

} // namespace API
