#pragma once

#include <QString>

#include <optional>

// Text rules shared by the publishing forms.
namespace PublishText {

// Unicode white space and line breaks removed at both ends.
QString trimmed(const QString &text);

// User-perceived characters (grapheme clusters) of a text.
qsizetype graphemeCount(const QString &text);
// The first `count` user-perceived characters (the whole text when shorter).
QString graphemePrefix(const QString &text, qsizetype count);

// A floating-point number written out whole: an optional sign, digits with
// an optional decimal point, an optional exponent ("1e2"); no blanks around
// it. "inf", "infinity" and "nan" (any letter case, with a sign) read as the
// values they name, which callers must refuse where a JSON number is needed.
// Anything else is not a number.
std::optional<double> parseNumber(const QString &text);
// The same, limited to finite values.
std::optional<double> parseFinite(const QString &text);

// A base-10 integer: an optional sign, then digits only; none when it does
// not fit 64 bits.
std::optional<qint64> parseInteger(const QString &text);

// The amounts of a publish form that go out, against the cents rule: the
// price (named `priceLabel`), the original price when one is given and the
// postage when it is fixed. The first refusal, or nothing.
std::optional<QString> amountsRefusal(const QString &price, const QString &priceLabel, const QString &original,
                                      const QString &postage, bool fixedPostage);

} // namespace PublishText
