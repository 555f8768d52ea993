/*
 * Keeps the operator's category order as one comma-joined string in QSettings and applies it to
 * category lists. apply reads the setting on each call and moves the named categories to the
 * front. move rebuilds the whole string from the list as shown, so keys of categories no longer in
 * that list drop out of the setting.
 */
#include "Features/QuickReply/PhraseCategoryOrder.h"

#include <QHash>
#include <QLatin1StringView>
#include <QSet>
#include <QSettings>
#include <QStringList>

namespace PhraseCategoryOrder {

QList<QString> savedKeys()
{
    const QString stored = QSettings().value(QLatin1StringView(kSettingsKey)).toString();
    // Empty pieces are skipped: "a,,b" gives [a, b], and an unset value gives an empty list.
    return stored.split(QLatin1Char(','), Qt::SkipEmptyParts);
}

QList<QuickPhraseCategory> apply(const QList<QuickPhraseCategory> &categories)
{
    const QList<QString> saved = savedKeys();
    if (saved.isEmpty())
        return categories;

    QHash<QString, qsizetype> firstByKey;
    for (qsizetype i = 0; i < categories.size(); ++i) {
        // Only the first index of each key is recorded.
        if (!firstByKey.contains(categories.at(i).key))
            firstByKey.insert(categories.at(i).key, i);
    }

    QList<QuickPhraseCategory> out;
    out.reserve(categories.size());
    QSet<QString> named;
    for (const QString &key : saved) {
        // For example, saved "b,a,b" with categories a, b, c yields b, a, c.
        if (named.contains(key))
            continue;
        named.insert(key);
        const auto it = firstByKey.constFind(key);
        if (it != firstByKey.cend())
            out.append(categories.at(*it));
    }
    for (const QuickPhraseCategory &c : categories) {
        if (!named.contains(c.key))
            out.append(c);
    }
    return out;
}

void move(const QString &key, const std::optional<QString> &target, const QList<QuickPhraseCategory> &categories)
{
    QStringList keys;
    keys.reserve(categories.size() + 1);
    for (const QuickPhraseCategory &c : categories) {
        if (c.key != key)
            keys.append(c.key);
    }
    // A missing target, or one not in the list, leaves the position at 0, which puts the key
    // first.
    qsizetype at = 0;
    if (target) {
        const qsizetype found = keys.indexOf(*target);
        if (found >= 0)
            at = found;
    }
    keys.insert(at, key);
    QSettings().setValue(QLatin1StringView(kSettingsKey), keys.join(QLatin1Char(',')));
}

} // namespace PhraseCategoryOrder
