#pragma once

#include <QList>
#include <QSet>
#include <QString>

// The rules of the multi-pick sheet: its options, and how a check list that
// works on a set of id texts reads and writes an ordered list of integer ids.
namespace MultiPickSelection {

struct Option
{
    qint64 id = 0;
    QString title;
    QString detail; // shown after the title; may be empty

    friend bool operator==(const Option &, const Option &) = default;
};

// The check list's row text: the title alone when the detail is empty, else
// the title, one ideographic space (U+3000) and the detail.
QString rowTitle(const Option &option);

// The decimal texts of the selected ids.
QSet<QString> idTexts(const QList<qint64> &selected);

// The list after the check list changed its set: the entries still in the
// set keep their order, then the new ids (texts that read as integers and
// are not listed yet) in ascending order. So a tick appends, an untick
// removes only that id, and ids that are no option's stay where they are.
QList<qint64> written(const QList<qint64> &selected, const QSet<QString> &set);

// "已选 N 个".
QString countText(const QList<qint64> &selected);

} // namespace MultiPickSelection
