#pragma once

#include "Core/ThemeStore.h"

#include "ScreenTest.h"

#include <QCoreApplication>
#include <QString>
#include <QWidget>

// Screenshots of the conversation-list screens: light and dark, at scale 1
// and 2 (rendered into a pixmap of that device pixel ratio).
namespace ListShots {

inline QString shoot(QWidget *widget, const QString &name, qreal scale)
{
    return ScreenTest::captureAt(widget, name, scale);
}

inline void setDark(bool dark)
{
    ThemeStore::shared().setAppearance(dark ? AppearanceMode::Dark : AppearanceMode::Light);
    QCoreApplication::processEvents();
}

// Four shots of one widget: light and dark, scale 1 and 2. True when all saved.
inline bool shootAll(QWidget *widget, const QString &name)
{
    bool ok = true;
    for (const bool dark : {false, true}) {
        setDark(dark);
        for (const qreal scale : {1.0, 2.0}) {
            const QString file = name + (dark ? QStringLiteral("-dark") : QStringLiteral("-light"))
                               + (scale > 1 ? QStringLiteral("@2x") : QString());
            ok = !shoot(widget, file, scale).isEmpty() && ok;
        }
    }
    setDark(false);
    return ok;
}

} // namespace ListShots
