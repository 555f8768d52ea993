#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One folder of the image library as the server lists it. Built from one
// JSON object; every key is optional and building never fails.
struct ImagePack
{
    qint64 id = 0;
    QString name;
    QString description;
    qint64 imageCount = 0;    // images in the folder
    qint64 materialCount = 0; // materials linked to the folder
    QString coverURL;         // exactly as the server sends it
    QStringList previews;     // preview addresses, empty texts left out

    static ImagePack fromJson(const QJsonObject &obj);

    friend bool operator==(const ImagePack &, const ImagePack &) = default;
};

// One image of a folder.
struct ImagePackItem
{
    qint64 id = 0;
    qint64 packId = 0;
    QString imageURL;
    QString thumbURL;         // "thumb_url", else the image's own address
    QString name;             // the file name it was uploaded under
    qint64 fileSize = 0;
    qint64 width = 0;
    qint64 height = 0;
    qint64 usedCount = 0;     // how often the server counts it as used
    std::optional<qint64> promptId; // the generation prompt it came from (only above 0)

    static ImagePackItem fromJson(const QJsonObject &obj);

    friend bool operator==(const ImagePackItem &, const ImagePackItem &) = default;
};

size_t qHash(const ImagePack &pack, size_t seed = 0);
size_t qHash(const ImagePackItem &item, size_t seed = 0);
