#pragma once

#include "FakeServer.h"
#include "ScreenTest.h"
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

// Saves `widget` light and dark, each at scale 1 and 2, as
// "<name>-light|dark[@2x].png" in the area's output folder; the widget's
// palette is put back afterwards. False when a picture could not be saved.
inline bool captureEveryLook(QWidget *widget, const QString &name)
{
    bool saved = true;
    for (const bool dark : {false, true}) {
        widget->setPalette(dark ? Appearance::darkPalette() : Appearance::lightPalette());
        for (const qreal scale : {1.0, 2.0}) {
            const QString file = name + (dark ? QStringLiteral("-dark") : QStringLiteral("-light"))
                + (scale > 1 ? QStringLiteral("@2x") : QString());
            saved = !ScreenTest::captureAt(widget, file, scale).isEmpty() && saved;
        }
    }
    widget->setPalette(QPalette());
    return saved;
}
