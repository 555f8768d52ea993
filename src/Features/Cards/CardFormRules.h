#pragma once

#include "Models/Card.h"

#include <QJsonObject>
#include <QString>

#include <optional>

// The rules of the delivery-card form: what a card must hold before it is
// saved, and the body sent for it. A type text the app does not know is
// checked and saved as fixed text, keeping its own "type".
namespace CardFormRules {

// Tabs and Unicode space separators removed at both ends; line breaks stay.
QString trimSpaces(const QString &text);
// The same, line breaks included.
QString trimWhite(const QString &text);

// The first failing check's message, in order: name, the content of the
// card's type, the variant when it has several, the "{DELIVERY_CONTENT}"
// placeholder in a non-image note, then (interface cards) the headers and
// the parameters as JSON objects or arrays. None when the card may be saved.
std::optional<QString> validate(const Card &card);

// The body of a save. `creating` adds "enabled": true. `sendData` says
// whether a batch-data card's lines go with it: an edit that left them alone
// must not send them back, or codes delivered meanwhile would return to stock.
QJsonObject payload(const Card &card, bool creating, bool sendData);

} // namespace CardFormRules
