#pragma once

#include "Models/CardKey.h"

#include <QObject>
#include <QString>

// The process-wide announcements screens make to each other, one signal per
// name, delivered on the GUI thread in the order they were emitted.
//
// Card keys: "cardKeysNeedReload" (new keys were generated, or the card-key
// system's settings were saved or cleared: lists start over at page 1),
// "cardKeyChanged" (a key changed: lists put the new copy in its row) and
// "cardKeyRemoved" (a key was deleted: lists drop its row and reload).
class AppEvents : public QObject
{
    Q_OBJECT

public:
    static AppEvents &shared();

Q_SIGNALS:
    void cardKeysNeedReload();
    void cardKeyChanged(const CardKey &card);
    void cardKeyRemoved(const QString &code);

private:
    AppEvents() = default;
};
