// The chat room with a long history: merging one live message into a room of
// 10,000 messages, and scrolling that room from top to bottom in the message
// list (text, picture and sticker rows), painting each step as a frame.
//
//   bench_chatroom_bench            prints the mean µs per merge and the
//                                   worst, mean and 99th percentile frame
//                                   times (wall clock and the GUI thread's
//                                   CPU time) with the machine's load
#include "Features/Chat/ChatRoomController.h"
#include "Features/Chat/ChatTimeline.h"
#include "UI/Chat/MessageList.h"
#include "Platform/Appearance.h"

#include "FakeMedia.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QScrollBar>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int kRoom = 10'000;
constexpr int kMerges = 5'000;
constexpr qint64 kStart = 1'700'000'000'000;

ChatMessage historyMessage(int i)
{
    ChatMessage m;
    m.messageId = u"m"_s + QString::number(i);
    m.time = kStart + qint64(i) * 20'000;
    m.isSelf = i % 3 == 0;
    switch (i % 10) {
    case 4:
        m.type = u"image"_s;
        m.images = {u"http://img/p"_s + QString::number(i % 40) + (i % 20 < 10 ? u"-wide"_s : u"-tall"_s)};
        break;
    case 7:
        m.type = u"card"_s;
        m.cardKind = u"sticker"_s;
        m.cardImage = u"http://img/s"_s + QString::number(i % 12);
        break;
    default:
        m.text = (i % 2) ? u"这个还在吗？可以便宜一点吗，包邮吗"_s
                         : u"在的，今天下单今天发货，顺丰包邮。有任何问题随时联系我[微笑]"_s.repeated(1 + i % 3);
    }
    return m;
}

void mergeBench()
{
    ChatTimeline timeline;
    QList<ChatMessage> history;
    history.reserve(kRoom);
    for (int i = 0; i < kRoom; ++i)
        history.append(historyMessage(i));
    timeline.merge(history);

    QList<ChatMessage> live;
    live.reserve(kMerges);
    for (int i = 0; i < kMerges; ++i) {
        ChatMessage m;
        m.messageId = u"live"_s + QString::number(i);
        // Mostly newest, some landing inside the history (late arrivals).
        m.time = i % 5 == 0 ? kStart + qint64((i * 7919) % kRoom) * 20'000 : kStart + qint64(kRoom + i) * 20'000;
        m.text = u"新消息"_s;
        live.append(m);
    }
    QElapsedTimer timer;
    timer.start();
    for (const ChatMessage &m : std::as_const(live))
        timeline.merge(m);
    const double us = double(timer.nsecsElapsed()) / 1000.0 / kMerges;
    std::printf("merge one live message into %d: mean %.2f us (goal <= 20 us), room now %lld\n", kRoom, us,
                static_cast<long long>(timeline.size()));
}

qint64 threadCpuNs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return qint64(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

// The machine's 1-minute load average: frame times mean little without it.
QString loadAverage()
{
    QFile file(u"/proc/loadavg"_s);
    if (!file.open(QIODevice::ReadOnly))
        return u"?"_s;
    return QString::fromLatin1(file.readLine()).section(u' ', 0, 0);
}

void scrollBench()
{
    ChatRoomController controller(nullptr, ChatAccount{}, Conversation{});
    QList<ChatMessage> history;
    history.reserve(kRoom);
    for (int i = 0; i < kRoom; ++i)
        history.append(historyMessage(i));
    controller.merge(history);

    // The pictures as the image store hands them out: decoded already (its
    // decoding runs off the GUI thread and is not part of a frame).
    FakeMedia media;
    for (const ChatMessage &m : std::as_const(history)) {
        for (const QString &url : m.images)
            media.image(url, MessageMedia::kStandardPixels);
        if (!m.cardImage.isEmpty())
            media.image(m.cardImage, MessageMedia::kStandardPixels);
    }
    MessageList list(&controller);
    list.setMedia(&media);
    list.resize(820, 900);
    list.show();
    // The list scrolls itself to the newest message when shown (at once,
    // after 0.25 s and after 0.7 s); the scroll starts after that.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 1000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);

    QScrollBar *bar = list.verticalScrollBar();
    bar->setValue(0);
    list.viewport()->repaint();
    // Let the scaled copies of the first screen's pictures arrive.
    while (media.scalingCount() > 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    const QString loadBefore = loadAverage();
    std::vector<qint64> times;
    std::vector<qint64> cpuTimes;
    const int step = 120; // one wheel notch of three lines
    // A frame: the scroll, then the window brought up to date (what the
    // event loop does next), timed on the wall clock and as this thread's
    // CPU time (the difference is time the machine gave to others).
    while (bar->value() < bar->maximum()) {
        QElapsedTimer timer;
        const qint64 cpuBefore = threadCpuNs();
        timer.start();
        bar->setValue(bar->value() + step);
        QCoreApplication::sendPostedEvents();
        times.push_back(timer.nsecsElapsed());
        cpuTimes.push_back(threadCpuNs() - cpuBefore);
        QCoreApplication::processEvents();
    }
    const QString loadAfter = loadAverage();
    const auto report = [](const char *what, std::vector<qint64> v) {
        std::sort(v.begin(), v.end());
        double total = 0;
        for (const qint64 ns : v)
            total += double(ns);
        const auto at = [&v](double p) { return v.empty() ? 0.0 : double(v.at(size_t(p * double(v.size() - 1)))) / 1e6; };
        std::printf("  %s: worst %.2f ms (goal <= 16 ms), mean %.2f ms, 99th percentile %.2f ms, frames over 16 ms %d\n",
                    what, v.empty() ? 0.0 : double(v.back()) / 1e6, total / 1e6 / double(std::max<size_t>(v.size(), 1)),
                    at(0.99), int(std::count_if(v.begin(), v.end(), [](qint64 ns) { return ns > 16'000'000; })));
    };
    std::printf("scroll %d rows top to bottom: %zu frames, rows laid out at the end %d, scaled pictures %d, "
                "load average before %s, after %s\n",
                kRoom, times.size(), list.laidOutRows(), media.scaledCount(), qPrintable(loadBefore),
                qPrintable(loadAfter));
    report("wall clock", times);
    report("CPU time of the GUI thread", cpuTimes);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Appearance::configureApplication();
    mergeBench();
    scrollBench();
    return 0;
}
