/*
 * Builds and recognises the default note of a card key issued into a chat. Lengths are counted in
 * grapheme clusters through QTextBoundaryFinder. note() spends what is left of the 80-cluster
 * limit on the buyer's name, and noteNamesBuyer finds the id only where it stands as a separate
 * token.
 */
#include "Core/CardKeys/ChatCardTarget.h"

#include <QTextBoundaryFinder>

using namespace Qt::StringLiterals;

namespace {

bool chatCardTokenChar(QChar c)
{
    // QChar::isDigit also accepts non-ASCII decimal digits, but non-ASCII letters are not token
    // characters, so "张123" still names buyer 123.
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_'
        || c.isDigit();
}

} // namespace

qsizetype ChatCardTarget::graphemeCount(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    // The start boundary 0 is never returned here, so each boundary counted closes one cluster. An
    // empty text counts 0.
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

QString ChatCardTarget::graphemePrefix(const QString &text, qsizetype count)
{
    if (count <= 0)
        return QString();
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype seen = 0;
    qsizetype end = 0;
    while (seen < count) {
        const qsizetype next = finder.toNextBoundary();
        // The text has fewer clusters than asked for, so all of it is the prefix.
        if (next < 0)
            return text;
        end = next;
        ++seen;
    }
    return text.left(end);
}

QString ChatCardTarget::note() const
{
    const QString head = u"买家："_s;
    const QString tail = u"（"_s + buyerId + u"）"_s;
    // For example, an id "12345" makes the tail 7 clusters and the head is 3, leaving room for 70
    // clusters of name.
    const qsizetype room = kNoteLimit - graphemeCount(head) - graphemeCount(tail);
    QString name = buyerName;
    if (graphemeCount(name) > room)
        name = graphemePrefix(name, std::max<qsizetype>(0, room));
    return head + name + tail;
}

bool ChatCardTarget::noteNamesBuyer(const QString &note, const QString &buyerId)
{
    if (buyerId.isEmpty())
        return false;
    qsizetype from = 0;
    while (true) {
        const qsizetype at = note.indexOf(buyerId, from);
        if (at < 0)
            return false;
        const qsizetype end = at + buyerId.size();
        const bool before = at == 0 || !chatCardTokenChar(note.at(at - 1));
        const bool after = end >= note.size() || !chatCardTokenChar(note.at(end));
        if (before && after)
            return true;
        // The search resumes one character later, so overlapping hits are still checked: buyer
        // "11" is found in "111 11" at its second occurrence.
        from = at + 1;
    }
}
