#pragma once

#include <QString>

#include <variant>

// The one rule every form that sends a price or an amount keeps: the server
// holds money in cents, so a typed text is read into whole cents exactly, or
// refused with the field's own line. Nothing is rounded, cleared or zeroed on
// the way, and no floating-point number takes part in the reading.
//
// What reads as an amount, after full-width characters (digits, point, sign,
// "e") became their ASCII forms and blanks around the text went:
//  - digits with at most one point, a digit on at least one side of it
//    ("12", "12.5", ".5", "5."); the ideographic full stop "。" counts as the
//    point (a Chinese keyboard types it for "."), a comma never does ("1,5");
//  - an optional "+" in front ("+1" is 1); a "-" is refused;
//  - an optional exponent, kept when the value it gives is whole cents
//    ("1e2" is 100, "150e-3" is 0.15, "1e-3" is a third decimal);
//  - trailing zeros do not count as decimals ("1.500" is 1.5).
namespace MoneyCents {

// The largest amount the server stores: 99 999 999.99 yuan.
inline constexpr qint64 kMaxCents = 9'999'999'999;

enum class Problem {
    Empty,         // nothing but blanks
    NotAnAmount,   // no number as above
    Negative,      // a minus sign
    ThirdDecimal,  // more than two decimals
    TooLarge,      // past kMaxCents
};

// The exact amount in cents, or why the text is none.
std::variant<qint64, Problem> parse(const QString &text);

// `text` with full-width ASCII forms made ASCII, "。" made ".", and blanks at
// both ends removed.
QString normalized(const QString &text);

// Whether the text holds nothing but blanks.
bool isBlank(const QString &text);

// How one form field refuses.
struct Field {
    QString label;   // "价格": names the field in the third-decimal line
    QString invalid; // "请填写有效价格": every other refusal
    bool zeroAllowed = false;
};

// The exact cents `text` stands for, or the field's refusal: the
// third-decimal line for a third decimal, the field's own line for anything
// else (blank, no number, negative, zero where zero is no amount, too large).
std::variant<qint64, QString> read(const QString &text, const Field &field);

// The line a form shows for a field named `label` ("价格"): "价格最多保留两位小数".
QString refusal(const QString &label);

// Cents as the yuan text a screen shows and a text field sends: "100.00".
QString text(qint64 cents);
// Cents as the yuan number a JSON body carries; exact to the cent within
// kMaxCents (written back out it reads as the same two-decimal text).
double yuan(qint64 cents);

} // namespace MoneyCents
