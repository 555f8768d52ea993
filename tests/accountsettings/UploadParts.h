/*
 * Pulls the file name, content type and bytes of the single file part out of a multipart body that
 * the fake server recorded. The boundary is read from the request's content-type after its first
 * '='. When the body has no filename, the part comes back empty.
 */
#pragma once

#include "FakeServer.h"

#include <QByteArray>
#include <QString>

// The one file part of a multipart upload the fake server received.
struct UploadPart
{
    QString fileName;
    QByteArray contentType;
    QByteArray bytes;

    static UploadPart of(const FakeServer::Request &r)
    {
        UploadPart part;
        const QByteArray type = r.header("content-type");
        const QByteArray boundary = "--" + type.mid(type.indexOf('=') + 1);
        const qsizetype nameAt = r.body.indexOf("filename=\"");
        if (nameAt < 0)
            return part;
        const qsizetype nameEnd = r.body.indexOf('"', nameAt + 10);
        part.fileName = QString::fromUtf8(r.body.mid(nameAt + 10, nameEnd - nameAt - 10));
        const qsizetype typeAt = r.body.indexOf("Content-Type: ", nameEnd);
        const qsizetype typeEnd = r.body.indexOf("\r\n", typeAt);
        part.contentType = r.body.mid(typeAt + 14, typeEnd - typeAt - 14);
        // The offset skips the CRLF that ends the Content-Type line and the blank line after it,
        // so Content-Type must be the part's last header. The data stops before
        // "\r\n--boundary--".
        const qsizetype start = typeEnd + 4;
        const qsizetype end = r.body.lastIndexOf("\r\n" + boundary + "--");
        part.bytes = r.body.mid(start, end - start);
        return part;
    }
};
