// Typing into a long prompt: the editing view of the prompt editor holds a
// 100,000-character Markdown text; each keystroke (key event, highlighting,
// character count, layout and paint) is timed. The worst keystroke must stay
// within one frame (16 ms).
#include "Platform/Appearance.h"
#include "UI/AI/PromptEditorController.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextCursor>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Cycles through six Markdown and CJK lines, each followed by a newline, until the text is at
// least chars long, then cuts it to exactly chars characters. The cut can fall mid-line. A chars
// of zero or less gives an empty string.
QString longPrompt(int chars)
{
    const QStringList lines{QStringLiteral("# 角色设定"), QStringLiteral("你是一名耐心的二手数码卖家，回答要简短。"),
                            QStringLiteral("- 先介绍**成色**和配件"), QStringLiteral("1. 报价用 `price` 变量"),
                            QStringLiteral("## 售后"), QStringLiteral("收到问题先安抚，再给出处理办法和时间。")};
    QString text;
    for (int i = 0; text.size() < chars; ++i)
        text += lines.at(i % lines.size()) + u'\n';
    text.truncate(chars);
    return text;
}

// Puts the cursor at position and types keys keystrokes there. Every duration goes into times,
// shared across calls so main can take percentiles over all of them. The return value is the worst
// of this call alone.
double typeAt(QPlainTextEdit *view, int position, int keys, std::vector<double> &times)
{
    QTextCursor cursor = view->textCursor();
    cursor.setPosition(position);
    view->setTextCursor(cursor);
    double worst = 0;
    for (int i = 0; i < keys; ++i) {
        // Every seventh keystroke (i = 6, 13, 20, …) is a Return and the rest type one CJK
        // character, so 100 keys give 14 line breaks and 86 characters.
        const QString text = i % 7 == 6 ? QStringLiteral("\n") : QStringLiteral("字");
        // The character keystrokes carry Qt::Key_unknown, so what the view inserts comes from the
        // event's text.
        const int key = text == QStringLiteral("\n") ? Qt::Key_Return : Qt::Key_unknown;
        QElapsedTimer timer;
        timer.start();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(view, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QApplication::sendEvent(view, &release);
        // Repainting synchronously puts the paint inside the timed span. The processEvents call
        // that follows also counts any work the keystroke queued.
        view->viewport()->repaint();
        QApplication::processEvents();
        // nsecsElapsed is in nanoseconds; dividing by 1e6 gives milliseconds with sub-millisecond
        // precision.
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        times.push_back(ms);
        worst = std::max(worst, ms);
    }
    return worst;
}

} // namespace

int main(int argc, char **argv)
{
    // Defaults to the offscreen platform only when the caller has not chosen one, so the bench
    // runs without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Appearance::configureApplication();

    PromptEditorController controller;
    QPlainTextEdit *view = controller.textView();
    view->resize(620, 560);
    view->show();
    // The 100,000-character prompt is the first member of the loaded value; the other three are
    // left default-constructed.
    controller.load({longPrompt(100000), {}, {}, {}});
    // Lets the work triggered by loading finish before any keystroke is timed, so it is not
    // charged to the first key.
    QApplication::processEvents();
    view->setFocus();

    std::vector<double> times;
    const double start = typeAt(view, 10, 100, times);
    const double middle = typeAt(view, 50000, 100, times);
    // characterCount includes the document's final paragraph separator, so minus one is the last
    // cursor position. This end is 200 characters further on than the loaded text because of the
    // earlier two runs.
    const double end = typeAt(view, int(view->document()->characterCount()) - 1, 100, times);
    // Sorting all 300 durations gives the percentiles by index: median at 150, p95 at 285, worst
    // at the back.
    std::sort(times.begin(), times.end());
    const double worst = times.back();
    std::printf("prompt typing, 100000 characters, %zu keystrokes\n", times.size());
    std::printf("  median %.2f ms, p95 %.2f ms, worst %.2f ms (start %.2f, middle %.2f, end %.2f)\n",
                times[times.size() / 2], times[times.size() * 95 / 100], worst, start, middle, end);
    std::printf("  %s: worst keystroke %s 16 ms\n", worst <= 16.0 ? "PASS" : "FAIL", worst <= 16.0 ? "<=" : ">");
    // The exit status mirrors the verdict, 0 on pass and 1 on fail, so a script can gate on it.
    return worst <= 16.0 ? 0 : 1;
}
