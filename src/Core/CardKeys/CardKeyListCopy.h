#pragma once

#include "Models/CardKey.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// The disk copy of the card-key list's unfiltered first page. It holds
// redeemable codes, so it is sealed with this machine's key (AES-256-GCM, as
// the encrypted store) before it reaches the list cache; a copy that does not
// open reads as no copy.
namespace CardKeyListCopy {

// The plain form: a JSON array of the rows' seventeen-member objects.
QByteArray encode(const QList<CardKey> &rows);
// The rows of a plain form; none unless it is an array of objects.
std::optional<QList<CardKey>> decode(const QByteArray &json);

QByteArray seal(const QByteArray &plain);
std::optional<QByteArray> open(const QByteArray &sealed);

// Seals and hands the rows to the list cache under `key`.
void write(const QString &key, const QList<CardKey> &rows);
// The rows stored under `key`; none when missing, unsealable or malformed.
std::optional<QList<CardKey>> read(const QString &key);

} // namespace CardKeyListCopy
