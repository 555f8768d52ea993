/*
 * Text helpers for the publishing forms: trimming, counting and cutting by user-perceived
 * characters through QTextBoundaryFinder, strict integer parsing, and turning the form's price,
 * original price and postage strings into cents through MoneyCents. Each function stands alone and
 * keeps no state.
 */
#include "Features/Publishing/PublishText.h"

#include "Core/MoneyCents.h"

#include <QLocale>
#include <QRegularExpression>
#include <QTextBoundaryFinder>

namespace PublishText {

QString trimmed(const QString &text)
{
    return text.trimmed();
}

qsizetype graphemeCount(const QString &text)
{
    if (text.isEmpty())
        return 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    // Each toNextBoundary call moves past one grapheme and returns -1 after the last, so the loop
    // counts clusters; a letter followed by a combining accent counts once.
    while (finder.toNextBoundary() >= 0)
        ++count;
    return count;
}

QString graphemePrefix(const QString &text, qsizetype count)
{
    if (count <= 0)
        return {};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype seen = 0;
    qsizetype end = 0;
    while (seen < count) {
        const qsizetype next = finder.toNextBoundary();
        // The text has fewer clusters than asked for, so it ends first and is returned whole.
        if (next < 0)
            return text;
        end = next;
        ++seen;
    }
    return text.left(end);
}

std::optional<qint64> parseInteger(const QString &text)
{
    // The pattern refuses blanks, decimals and grouping before any conversion: " 12" and "1,000"
    // give none, while "+12" gives 12. toLongLong then fails only on values beyond 64 bits.
    static const QRegularExpression digits(QStringLiteral("^[+-]?[0-9]+$"));
    if (!digits.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 value = QLocale::c().toLongLong(text, &ok);
    if (!ok)
        return std::nullopt;
    return value;
}

std::variant<Amounts, QString> amounts(const QString &price, const MoneyCents::Field &priceField,
                                       const QString &original, const QString &postage, bool fixedPostage)
{
    Amounts out;
    // Fields are read in a fixed order (price, original, postage), and the first refusal returns
    // at once, so later fields are never read. A blank original leaves `original` unset, and
    // postage is read only when it is fixed.
    const std::variant<qint64, QString> p = MoneyCents::read(price, priceField);
    if (const QString *refused = std::get_if<QString>(&p))
        return *refused;
    out.price = std::get<qint64>(p);
    if (!MoneyCents::isBlank(original)) {
        const std::variant<qint64, QString> o =
            MoneyCents::read(original, {QStringLiteral("原价"), QStringLiteral("请填写有效原价")});
        if (const QString *refused = std::get_if<QString>(&o))
            return *refused;
        out.original = std::get<qint64>(o);
    }
    if (fixedPostage) {
        const std::variant<qint64, QString> f =
            MoneyCents::read(postage, {QStringLiteral("邮费"), QStringLiteral("请填写有效邮费"), true});
        if (const QString *refused = std::get_if<QString>(&f))
            return *refused;
        out.postage = std::get<qint64>(f);
    }
    return out;
}

} // namespace PublishText
