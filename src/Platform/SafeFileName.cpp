/*
 * Cleans an outside name into a file-name stem by dropping characters.
 */
#include "Platform/SafeFileName.h"

namespace SafeFileName {

QString stem(const QString &name)
{
    QString clean;
    clean.reserve(name.size());
    for (const QChar c : name) {
        if (c == u'/' || c == u'\\' || c.category() == QChar::Other_Control)
            continue;
        clean.append(c);
    }
    // Dots are stripped after the slashes go, so "/.hidden" becomes "hidden".
    qsizetype lead = 0;
    while (lead < clean.size() && clean.at(lead) == u'.')
        ++lead;
    clean.remove(0, lead);
    return clean;
}

} // namespace SafeFileName
