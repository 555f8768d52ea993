#pragma once

#include "Core/APIClient.h"
#include "Models/Chat.h"

#include <QByteArray>
#include <QString>

#include <QCoroTask>

#include <chrono>
#include <optional>

// The messages of one conversation: paging, sending text and images,
// recalling, and the two image routines of the chat room.
namespace API {

// Bytes ready for `sendImage` with the file name and type to announce.
struct ChatImagePayload
{
    QByteArray data;
    QString fileName;
    QString mimeType;
};

inline constexpr std::chrono::milliseconds kChatImageTimeout{120'000};
inline constexpr std::chrono::milliseconds kImageDownloadTimeout{60'000};

// One page of messages (30 per page) before `cursor`, or the latest page.
QCoro::Task<ChatCursorPage<ChatMessage>> messages(QString accountId, QString cid, std::optional<qint64> cursor,
                                                  CancelToken cancel = {});

// Sends a text to the buyer `to` in conversation `cid`, unchanged.
QCoro::Task<void> sendText(QString accountId, QString cid, QString to, QString text, CancelToken cancel = {});

// Sends an image (the bytes of a ChatImagePayload; PNG too, despite the name).
QCoro::Task<void> sendImage(QString accountId, QString cid, QString to, QByteArray jpeg, QString fileName,
                            QString mimeType, CancelToken cancel = {});

// Recalls an own message.
QCoro::Task<void> recall(QString accountId, QString messageId, qint64 time, CancelToken cancel = {});

// JPEG and PNG bytes unchanged; any other image the decoder reads re-encoded as
// JPEG (quality 0.95); bytes that are no image give none.
std::optional<ChatImagePayload> chatImagePayload(const QByteArray &data);

// The address of a stored server image: an "http…" address as is (trimmed),
// else a server path below the configured address ("uploads/…" and
// "static/…" under "/static/").
QString serverImageAddress(const QString &path);

// Fetches a stored server image (a quick image) without the session's token.
// Every failure is an APIError: "图片地址无效", "快捷图片读取失败" for any
// status but 200, "网络错误：…" for the transport (cancelled when the token
// aborted it).
QCoro::Task<QByteArray> downloadImage(QString path, CancelToken cancel = {});

} // namespace API
