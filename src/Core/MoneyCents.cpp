#include "Core/MoneyCents.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace MoneyCents {

bool fits(const QString &text)
{
    static const QRegularExpression number(u"^[+-]?([0-9]*)(?:\\.([0-9]*))?(?:[eE]([+-]?[0-9]+))?$"_s);
    const QRegularExpressionMatch m = number.match(text.trimmed());
    if (!m.hasMatch() || (m.captured(1).isEmpty() && m.captured(2).isEmpty()))
        return true;
    QString fraction = m.captured(2);
    while (fraction.endsWith(u'0'))
        fraction.chop(1);
    qint64 decimals = fraction.size();
    if (const QString exponent = m.captured(3); !exponent.isEmpty()) {
        bool ok = false;
        const qint64 shift = exponent.toLongLong(&ok);
        if (!ok)
            return false; // an exponent past any range: no amount in cents
        // Digits before the point that are all zero add nothing; the shift
        // only moves the point.
        decimals -= shift;
        if (decimals > 2) {
            // "0e-5" is 0: no digit at all carries a value.
            const QString digits = m.captured(1) + fraction;
            bool anyValue = false;
            for (QChar c : digits)
                anyValue = anyValue || c != u'0';
            return !anyValue;
        }
    }
    return decimals <= 2;
}

QString refusal(const QString &label)
{
    return label + u"最多保留两位小数"_s;
}

std::optional<QString> check(const QString &text, const QString &label)
{
    if (fits(text))
        return std::nullopt;
    return refusal(label);
}

} // namespace MoneyCents
