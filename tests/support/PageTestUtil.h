#pragma once

#include "FakeServer.h"
#include "ScreenTest.h"
#include "Core/ThemeStore.h"
#include "Platform/Appearance.h"

#include <QApplication>
#include <QJsonObject>
#include <QList>
#include <QMessageBox>
#include <QString>
#include <QWidget>

// Helpers for the tests of pages that talk to the fake server: what the page
// sent, the result alerts it opened, and its screenshots in either look.

// The JSON bodies of every request with this method and path, in order.
inline QList<QJsonObject> requestBodies(const FakeServer &server, const QString &method, const QString &path)
{
    QList<QJsonObject> out;
    for (const FakeServer::Request &r : server.requestsTo(method, path))
        out.append(r.json().toObject());
    return out;
}

// The result alerts open over `page`, oldest first.
inline QList<QMessageBox *> openAlerts(const QWidget *page)
{
    QList<QMessageBox *> out;
    for (QMessageBox *box : page->findChildren<QMessageBox *>(QStringLiteral("resultAlert"))) {
        if (box->isVisible())
            out.append(box);
    }
    return out;
}

inline void closeAlerts(const QWidget *page)
{
    for (QMessageBox *box : openAlerts(page))
        box->done(0);
    QApplication::processEvents();
}

// Saves `page` as "<name>-light|dark[@2x].png" in the area's output folder.
inline QString captureThemed(QWidget *page, const QString &name, bool dark, QSize size)
{
    page->setPalette(dark ? Appearance::darkPalette() : Appearance::lightPalette());
    const QString scale = page->devicePixelRatioF() > 1 ? QStringLiteral("@2x") : QString();
    return ScreenTest::capture(page, name + (dark ? QStringLiteral("-dark") : QStringLiteral("-light")) + scale, size);
}

// Saves `widget` four times for looking at it: "<name>-light", "<name>-dark",
// "<name>-light@2x" and "<name>-dark@2x" (PNG). Each look is switched for the
// whole application, as the 主题 setting does, so windows and menus the
// widget opens follow it; a palette a test gave the widget itself follows
// too. The look in force before is put back. False when a picture could not
// be saved.
inline bool captureLooks(QWidget *widget, const QString &name, QSize size = {})
{
    ThemeStore &theme = ThemeStore::shared();
    const AppearanceMode before = theme.appearance();
    const bool ownPalette = widget->testAttribute(Qt::WA_SetPalette);
    const auto useLook = [&](AppearanceMode mode) {
        theme.setAppearance(mode);
        QApplication::processEvents();
        if (ownPalette)
            widget->setPalette(QApplication::palette());
    };
    bool saved = true;
    for (const bool dark : {false, true}) {
        useLook(dark ? AppearanceMode::Dark : AppearanceMode::Light);
        const QString stem = name + (dark ? QStringLiteral("-dark") : QStringLiteral("-light"));
        saved = !ScreenTest::capture(widget, stem, size).isEmpty() && saved;
        saved = !ScreenTest::captureAt(widget, stem + QStringLiteral("@2x"), 2).isEmpty() && saved;
    }
    useLook(before);
    return saved;
}
