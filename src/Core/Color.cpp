#include "Core/Color.h"

#include "Platform/Appearance.h"

#include <cmath>

namespace {

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    return -1;
}

bool trimmable(QChar c) { return c == QLatin1Char('#') || c == QLatin1Char(' '); }

} // namespace

QColor Color::parse(const QString &hex)
{
    qsizetype begin = 0;
    qsizetype end = hex.size();
    while (begin < end && trimmable(hex.at(begin)))
        ++begin;
    while (end > begin && trimmable(hex.at(end - 1)))
        --end;
    QString text = hex.mid(begin, end - begin).toUpper();
    if (text.size() == 3) {
        QString doubled;
        for (QChar c : text) {
            doubled.append(c);
            doubled.append(c);
        }
        text = doubled;
    }

    qsizetype i = 0;
    if (text.size() > 2 && text.at(0) == QLatin1Char('0') && text.at(1) == QLatin1Char('X')
        && hexDigit(text.at(2)) >= 0)
        i = 2;
    // Only the low 24 bits survive, so accumulating modulo 2^24 equals
    // reading the whole number and keeping its last six digits.
    quint32 value = 0;
    for (; i < text.size(); ++i) {
        const int d = hexDigit(text.at(i));
        if (d < 0)
            break;
        value = ((value << 4) | quint32(d)) & 0xFFFFFFu;
    }
    return QColor::fromRgb(int((value >> 16) & 0xFF), int((value >> 8) & 0xFF), int(value & 0xFF));
}

QString Color::hexString(const QColor &color)
{
    if (!color.isValid())
        return QStringLiteral("000000");
    const QColor rgb = color.toRgb();
    auto component = [](float f) {
        const long v = std::lround(double(f) * 255.0);
        return int(std::clamp(v, 0L, 255L));
    };
    return QStringLiteral("%1%2%3")
        .arg(component(rgb.redF()), 2, 16, QLatin1Char('0'))
        .arg(component(rgb.greenF()), 2, 16, QLatin1Char('0'))
        .arg(component(rgb.blueF()), 2, 16, QLatin1Char('0'))
        .toUpper();
}

QColor Color::DynamicColor::resolve(bool isDark) const
{
    return parse(isDark ? dark : light);
}

QColor Color::DynamicColor::resolve(const QWidget *widget) const
{
    return resolve(Appearance::isDark(widget));
}
