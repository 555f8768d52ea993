#include "Features/Accounts/PlainImageLoader.h"

#include "Core/MediaURL.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QUrl>

#include <QCoroNetworkReply>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

constexpr int kFetchTimeoutMs = 60'000;

// One manager for these plain fetches, apart from the API client's, so no
// Authorization or device header ever goes with them. It lives as long as the
// process; a fetch whose caller went away is aborted through its token.
QNetworkAccessManager &loader()
{
    static QNetworkAccessManager *manager = new QNetworkAccessManager;
    return *manager;
}

} // namespace

namespace PlainImageLoader {

std::optional<QByteArray> dataURLBytes(const QString &reference)
{
    if (!reference.startsWith("data:"_L1))
        return std::nullopt;
    const qsizetype comma = reference.indexOf(u',');
    if (comma < 0)
        return std::nullopt;
    return QByteArray::fromBase64(reference.mid(comma + 1).toLatin1());
}

QCoro::Task<QImage> load(QString reference, CancelToken cancel)
{
    if (const std::optional<QByteArray> bytes = dataURLBytes(reference))
        co_return QImage::fromData(*bytes);

    const QUrl url(serverAbsoluteURL(reference), QUrl::StrictMode);
    if (!url.isValid() || url.isRelative() || cancel.isCancelled())
        co_return QImage();
    QNetworkRequest request(url);
    request.setTransferTimeout(kFetchTimeoutMs);
    QPointer<QNetworkReply> reply = loader().get(request);
    QMetaObject::Connection abort;
    if (CancelToken::State *state = cancel.state()) {
        QNetworkReply *raw = reply;
        abort = QObject::connect(state, &CancelToken::State::cancelRequested, raw, [raw] { raw->abort(); });
    }
    co_await reply.get();
    QObject::disconnect(abort);
    if (!reply)
        co_return QImage();
    reply->deleteLater();
    // Only a transport failure gives nothing; the bytes of any HTTP answer are tried.
    if (!reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
        co_return QImage();
    co_return QImage::fromData(reply->readAll());
}

} // namespace PlainImageLoader
