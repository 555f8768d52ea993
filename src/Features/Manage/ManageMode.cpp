/*
 * Builds the editor identity: a kind letter followed by the record id, "new" for a new record, and
 * empty for none.
 */
#include "Features/Manage/ManageMode.h"

QString ManageMode::identity() const
{
    switch (kind) {
    case Kind::None:
        return {};
    case Kind::New:
        return QStringLiteral("new");
    case Kind::Edit:
        return QLatin1Char('e') + QString::number(id);
    case Kind::Copy:
        return QLatin1Char('c') + QString::number(id);
    case Kind::Prompt:
        return QLatin1Char('p') + QString::number(id);
    }
    return {};
}
