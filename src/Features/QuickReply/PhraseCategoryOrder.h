#pragma once

#include "Models/ChatSide.h"

#include <QList>
#include <QString>

#include <optional>

// The operator's own order of the quick-phrase categories, kept on this
// computer only (never sent to the server) under one settings key: the
// category keys joined by ",". Every list of categories (popover chips,
// manager column, editor choice) passes through `apply`; the manager changes
// the order with `move`.
namespace PhraseCategoryOrder {

inline constexpr char kSettingsKey[] = "mac_phrase_category_order";

// The categories in the saved order: first those the saved order names, in
// that order (names of categories that no longer exist are skipped, a name
// given twice places its category once), then the others in the given order.
// Without a saved order the list comes back unchanged. Among categories that
// share a key the first one stands for the key. Reads the setting each call.
QList<QuickPhraseCategory> apply(const QList<QuickPhraseCategory> &categories);

// Saves a new order made from `categories` (the list as shown): `key` placed
// directly before `target`, or first when there is no target or it is not in
// the list. Always writes, also when the order did not change.
void move(const QString &key, const std::optional<QString> &target, const QList<QuickPhraseCategory> &categories);

// The saved keys, empty pieces dropped, in the saved order.
QList<QString> savedKeys();

} // namespace PhraseCategoryOrder
