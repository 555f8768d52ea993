#pragma once

#include "Core/AuthStore.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QScrollBar>
#include <QString>

#include <algorithm>
#include <functional>

// What the benchmark programs share: their headless start, the sign-in at
// the tests' fake server, the resident memory they print beside their times
// and the scroll they time lists with.
namespace BenchUtil {

// Before the QApplication: a bench runs headless unless QT_QPA_PLATFORM
// names a platform.
inline void headlessUnlessTold()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// Starts the fake server (tests/support) and signs the session in at it, so
// the screens under test load from it. False when the server cannot listen.
template <typename Server>
bool signInAt(Server &server)
{
    if (!server.listen())
        return false;
    AuthStore::shared().setServerURL(server.baseUrl());
    AuthStore::shared().save(QStringLiteral("t"), QStringLiteral("r"), QStringLiteral("bench"), false);
    return true;
}

// The process's resident memory in KiB (VmRSS), -1 when it cannot be read.
inline long residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

// Frame times of one scroll from top to bottom, in milliseconds.
struct Frames
{
    double worst = 0;
    double mean = 0;
    double p99 = 0;
    int worstAt = 0; // the worst frame's number
    int count = 0;
    QList<double> times; // every frame, in order
};

// Scrolls a list from top to bottom a third of its viewport at a time; each
// frame is the scroll, a repaint and one event-loop turn. `beforeFrame` and
// `afterFrame` run around each frame, outside its time, for counters of the
// list itself.
inline Frames scroll(QAbstractScrollArea *area, const std::function<void()> &beforeFrame = {},
                     const std::function<void()> &afterFrame = {})
{
    QScrollBar *bar = area->verticalScrollBar();
    const int step = std::max(1, area->viewport()->height() / 3);
    QElapsedTimer timer;
    Frames out;
    double total = 0;
    QList<double> all;
    for (int v = 0; v <= bar->maximum(); v += step) {
        if (beforeFrame)
            beforeFrame();
        timer.start();
        bar->setValue(v);
        area->viewport()->repaint();
        QApplication::processEvents();
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        if (afterFrame)
            afterFrame();
        all.append(ms);
        out.times.append(ms);
        if (ms > out.worst) {
            out.worst = ms;
            out.worstAt = out.count;
        }
        total += ms;
        ++out.count;
    }
    out.mean = out.count ? total / out.count : 0;
    std::sort(all.begin(), all.end());
    if (!all.isEmpty())
        out.p99 = all.at(std::min<qsizetype>(all.size() - 1, all.size() * 99 / 100));
    return out;
}

} // namespace BenchUtil
