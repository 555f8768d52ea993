/*
 * Trims operator input at both ends with one shared scanner; the two public functions differ only
 * in whether line breaks count as blanks.
 */
#include "Models/Blanks.h"

namespace {

template<class Pred>
QString trimmedBy(const QString &text, Pred drop)
{
    // An all-blank text meets at begin == end and yields an empty string.
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && drop(text.at(begin)))
        ++begin;
    while (end > begin && drop(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

} // namespace

namespace Blanks {

QString trimmed(const QString &text)
{
    return trimmedBy(text, [](QChar c) { return c == u' ' || c == u'\t'; });
}

QString trimmedWithBreaks(const QString &text)
{
    return trimmedBy(text, [](QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; });
}

} // namespace Blanks
