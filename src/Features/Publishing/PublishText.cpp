#include "Features/Publishing/PublishText.h"

#include "Core/MoneyCents.h"

#include <QLocale>
#include <QRegularExpression>
#include <QTextBoundaryFinder>

#include <cmath>
#include <limits>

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
        if (next < 0)
            return text;
        end = next;
        ++seen;
    }
    return text.left(end);
}

std::optional<double> parseNumber(const QString &text)
{
    static const QRegularExpression decimal(
        QStringLiteral("^[+-]?(?:[0-9]+\\.?[0-9]*|\\.[0-9]+)(?:[eE][+-]?[0-9]+)?$"));
    static const QRegularExpression special(QStringLiteral("^([+-]?)(inf|infinity|nan)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    if (decimal.match(text).hasMatch()) {
        bool ok = false;
        const double value = QLocale::c().toDouble(text, &ok);
        if (ok)
            return value;
        // Out of range: the value the digits stand for is infinite.
        return text.startsWith(u'-') ? -std::numeric_limits<double>::infinity()
                                     : std::numeric_limits<double>::infinity();
    }
    const QRegularExpressionMatch m = special.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    if (m.captured(2).compare(QLatin1String("nan"), Qt::CaseInsensitive) == 0)
        return std::numeric_limits<double>::quiet_NaN();
    return m.captured(1) == QLatin1String("-") ? -std::numeric_limits<double>::infinity()
                                               : std::numeric_limits<double>::infinity();
}

std::optional<double> parseFinite(const QString &text)
{
    const std::optional<double> value = parseNumber(text);
    if (!value || !std::isfinite(*value))
        return std::nullopt;
    return value;
}

std::optional<qint64> parseInteger(const QString &text)
{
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
