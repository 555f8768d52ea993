#pragma once

#include <QString>

#include <optional>

// The strict number rules of the item editors. Texts are taken exactly as
// typed: a blank before or after the number fails.
namespace ItemNumbers {

// A decimal number (optional sign, digits with an optional point, optional
// exponent: "1e2" is 100) that is finite and greater than 0. "inf", "nan",
// hexadecimal and out-of-range values fail.
std::optional<double> price(const QString &text);
// A base-10 integer (optional "+" or "-", digits only, no overflow) of 0 or
// more.
std::optional<qint64> stock(const QString &text);

} // namespace ItemNumbers
