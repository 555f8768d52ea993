#pragma once

#include "Core/MoneyCents.h"

#include <QString>

#include <optional>
#include <variant>

// Text rules shared by the publishing forms.
namespace PublishText {

// Unicode white space and line breaks removed at both ends.
QString trimmed(const QString &text);

// User-perceived characters (grapheme clusters) of a text.
qsizetype graphemeCount(const QString &text);
// The first `count` user-perceived characters (the whole text when shorter).
QString graphemePrefix(const QString &text, qsizetype count);

// A base-10 integer: an optional sign, then digits only; none when it does
// not fit 64 bits.
std::optional<qint64> parseInteger(const QString &text);

// The amounts of a publish form that go out, each in exact cents.
struct Amounts {
    qint64 price = 0;
    std::optional<qint64> original; // none when the field is empty
    std::optional<qint64> postage;  // only with a fixed postage
};

// The amounts of a publish form read by the money rule: the price (refused
// with `priceField`'s lines), the original price when one is typed (an empty
// one means none; anything else is above 0 or refused) and the postage when
// it is fixed (0 or more). The first refusal, or the amounts.
std::variant<Amounts, QString> amounts(const QString &price, const MoneyCents::Field &priceField,
                                       const QString &original, const QString &postage, bool fixedPostage);

} // namespace PublishText
