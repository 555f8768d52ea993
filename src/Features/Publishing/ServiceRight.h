#pragma once

#include <QJsonArray>
#include <QJsonValue>
#include <QList>
#include <QSet>
#include <QString>

// The service promises a listing can carry: five fixed codes with their
// labels, in the order of the check boxes and of every request body. The
// promises are independent: any of them may be ticked together.
namespace ServiceRight {

struct Entry
{
    QString code;
    QString label;
};

// The table, in order.
const QList<Entry> &all();

// The promise codes stored on a material: a list whose texts are taken as
// they are and whose numbers as their decimal text; empty texts and other
// elements dropped; anything but a list (absent, a text, a number, a
// dictionary, null) gives the empty set. Codes the table does not know stay.
QSet<QString> parse(const QJsonValue &value);

// The ticked codes in table order; codes the table does not know are left
// out. An empty list when nothing is ticked.
QJsonArray codes(const QSet<QString> &selection);

} // namespace ServiceRight
