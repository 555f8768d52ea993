#pragma once

#include <QString>

// The chat a newly generated card key is issued into: the seller account,
// the conversation, the buyer's marketplace id and the name shown for them.
struct ChatCardTarget
{
    static constexpr int kNoteLimit = 80;

    QString accountId;
    QString cid;
    QString buyerId;
    QString buyerName;

    // The default note of a key issued to this buyer: "买家：name（id）" in at
    // most 80 user-perceived characters. A long name is shortened; the id and
    // its parentheses stay whole, since the buyer's keys are found by it.
    QString note() const;

    // User-perceived characters (grapheme clusters).
    static qsizetype graphemeCount(const QString &text);
    static QString graphemePrefix(const QString &text, qsizetype count);
    // Whether `note` names `buyerId` as a whole token: not as part of a
    // longer run of letters, digits or "_" (buyer 123 is not in "91234").
    static bool noteNamesBuyer(const QString &note, const QString &buyerId);

    friend bool operator==(const ChatCardTarget &, const ChatCardTarget &) = default;
};
