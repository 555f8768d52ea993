#include "Features/Accounts/SettingsText.h"

using namespace Qt::StringLiterals;

namespace {

template<class Pred>
QString trimmed(const QString &text, Pred drop)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && drop(text.at(begin)))
        ++begin;
    while (end > begin && drop(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

} // namespace

namespace SettingsText {

QString trimBlanks(const QString &text)
{
    return trimmed(text, [](QChar c) { return c == u' ' || c == u'\t'; });
}

QString trimBlanksAndBreaks(const QString &text)
{
    return trimmed(text, [](QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; });
}

bool isWebAddress(const QString &text)
{
    const QString lower = text.toLower();
    return lower.startsWith("http://"_L1) || lower.startsWith("https://"_L1);
}

} // namespace SettingsText
