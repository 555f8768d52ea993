#pragma once

#include <QString>

#include <optional>

// The strict number rule of the item editors' stock fields. Texts are taken
// exactly as typed: a blank before or after the number fails. (Prices go
// through Core/MoneyCents.)
namespace ItemNumbers {

// A base-10 integer (optional "+" or "-", digits only, no overflow) of 0 or
// more.
std::optional<qint64> stock(const QString &text);

} // namespace ItemNumbers
