#pragma once

#include <QString>

#include <optional>

// The one rule every form that sends a price or an amount keeps: the server
// holds money in cents, so a typed value with more than two decimals
// ("0.001", "9.999", "1e-3") is refused before any request instead of being
// rounded by the server (0.001 would become 0.00: an item on sale for
// nothing). Trailing zeros do not count ("1.500" is 1.5), and an exponent
// moves the point ("1.234e1" is 12.34).
namespace MoneyCents {

// Whether `text`, read as a decimal number (blanks around it ignored), has
// at most two decimals. A text that is no decimal number at all passes: the
// form's own number rule judges it.
bool fits(const QString &text);
// The line a form shows for a field named `label` ("价格"): "价格最多保留两位小数".
QString refusal(const QString &label);
// The refusal when `text` has more than two decimals, else nothing.
std::optional<QString> check(const QString &text, const QString &label);

} // namespace MoneyCents
