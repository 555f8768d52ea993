#pragma once

#include "Core/CancelToken.h"
#include "Models/Publish.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <QCoroTask>

#include <optional>

// The publishing endpoints the form kit's image and category fields use.
namespace API {

// One stored product picture: its server path and its address.
struct ProductImageUpload
{
    QString path;
    QString url;
};

// Uploads one picture file for a listing (prepared like every upload: over
// 5 MiB re-encoded as JPEG, else "图片大小不能超过 5MB" before sending) as the
// form field "files" named "product.<ext>", 120 s. The first path and address
// of the reply when it says "success" and the address is not empty;
// otherwise its "message", or "图片上传失败".
QCoro::Task<ProductImageUpload> uploadProductImage(QByteArray data, CancelToken cancel = {});

// Marketplace categories suggested for a title and description, in the
// server's order. "account_id" goes along only when given and not empty.
QCoro::Task<QList<CategoryCandidate>> recommendCategory(QString title, QString description,
                                                        std::optional<QString> accountId, CancelToken cancel = {});

} // namespace API
