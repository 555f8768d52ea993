/*
 * Breaks a text into lines that fit a pixel width using QTextLayout, copying each laid-out line's
 * characters and folding everything past the line limit into one last line elided on the right;
 * text() joins those lines with newlines.
 */
#include "UI/Look/ElidedLines.h"

#include <QFont>
#include <QFontMetrics>
#include <QTextLayout>
#include <QTextOption>

QStringList ElidedLines::lines(const QString &text, const QFont &font, int width, int maxLines)
{
    // Empty text, or a width or limit of zero or less, comes back unchanged as a single line.
    if (text.isEmpty() || width <= 0 || maxLines <= 0)
        return {text};
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList out;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        // With maxLines 3, lines one and two are kept as laid out, and the third takes the whole
        // remaining text with newlines turned to spaces before eliding.
        if (out.size() == maxLines - 1) {
            // The last line takes the rest of the text, cut to fit.
            QString rest = text.mid(line.textStart());
            rest.replace(u'\n', u' ');
            out.append(QFontMetrics(font).elidedText(rest, Qt::ElideRight, width));
            break;
        }
        QString shown = text.mid(line.textStart(), line.textLength());
        while (shown.endsWith(u'\n') || shown.endsWith(QChar::LineSeparator))
            shown.chop(1);
        out.append(shown);
    }
    layout.endLayout();
    return out;
}

QString ElidedLines::text(const QString &text, const QFont &font, int width, int maxLines)
{
    return lines(text, font, width, maxLines).join(u'\n');
}
