#pragma once

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>

class QMimeData;

// The drag of image tiles onto folder rows. The payload travels under a MIME
// type of our own, tagged with a token made once per process, so a row moves
// only images dragged out of this very process: a text dropped by another
// application (even one that reads "ipitem:1,2") moves nothing.
namespace ImagePackDrag {

inline const QString kMimeType = QStringLiteral("application/x-velmora-image-pack-items");

// "ipitem:" followed by the ids joined by ",".
QString payloadText(const QList<qint64> &ids);
// The ids of a payload text: after "ipitem:", the parts between commas that
// read as whole numbers above 0, empty parts and others left out. A text
// without the prefix gives none.
QList<qint64> parsePayload(const QString &text);

// This process's token.
QByteArray processToken();
// The drag data: the token, a line break, the payload text.
QMimeData *mimeData(const QList<qint64> &ids);
// The ids of drag data, when it carries our type with this process's token;
// none otherwise.
QList<qint64> idsFrom(const QMimeData *mime);

} // namespace ImagePackDrag
