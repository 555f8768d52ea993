/*
 * Converts between an ordered list of integer ids and the set of decimal texts that a check list
 * works on, and builds the row and count texts. idTexts gives the check list its ticked state, and
 * written turns the set it hands back into the new ordered list.
 */
#include "Features/ImagePacks/MultiPickSelection.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace MultiPickSelection {

QString rowTitle(const Option &option)
{
    if (option.detail.isEmpty())
        return option.title;
    return option.title + QChar(0x3000) + option.detail;
}

QSet<QString> idTexts(const QList<qint64> &selected)
{
    QSet<QString> out;
    out.reserve(selected.size());
    for (qint64 id : selected)
        out.insert(QString::number(id));
    return out;
}

QList<qint64> written(const QList<qint64> &selected, const QSet<QString> &set)
{
    QList<qint64> out;
    for (qint64 id : selected) {
        if (set.contains(QString::number(id)))
            out.append(id);
    }
    // New ids go in ascending numeric order, not in set iteration order. For example, selected {5}
    // and set {"5","12","3"} give 5, 3, 12, and a text that does not parse, such as "x", is
    // skipped.
    QList<qint64> added;
    for (const QString &text : set) {
        bool ok = false;
        const qint64 id = text.toLongLong(&ok, 10);
        if (ok && !selected.contains(id) && !added.contains(id))
            added.append(id);
    }
    std::sort(added.begin(), added.end());
    out.append(added);
    return out;
}

QString countText(const QList<qint64> &selected)
{
    return u"已选 "_s + QString::number(selected.size()) + u" 个"_s;
}

} // namespace MultiPickSelection
