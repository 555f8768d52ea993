/*
 * Styles Markdown in a text document by changing fonts only: each line is checked in turn for a
 * heading, a list marker, bold runs and inline code runs, and each hit gets a font from FormStyle.
 * The four patterns are compiled when the highlighter is built and reused for every line.
 */
#include "UI/AI/MarkdownHighlighter.h"

#include "UI/Look/FormStyle.h"

#include <QTextCharFormat>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// FontPropertiesSpecifiedOnly carries over only the properties the font sets, so colour and all
// other character properties of the text stay as they are.
QTextCharFormat markdownHighlightFont(const QFont &font)
{
    QTextCharFormat format;
    format.setFont(font, QTextCharFormat::FontPropertiesSpecifiedOnly);
    return format;
}

} // namespace

MarkdownHighlighter::MarkdownHighlighter(QTextDocument *document)
    : QSyntaxHighlighter(document)
    , m_heading(u"^(#{1,6})[ \\t].*$"_s)
    , m_list(u"^\\s*([-*+]|\\d+\\.)[ \\t]"_s)
    , m_bold(u"\\*\\*[^*\\n]+\\*\\*"_s)
    , m_code(u"`[^`\\n]+`"_s)
{
    m_heading.optimize();
    m_list.optimize();
    m_bold.optimize();
    m_code.optimize();
}

// Out-of-range levels are clamped rather than rejected: level 0 gives 24 and level 9 gives 15.
qreal MarkdownHighlighter::headingSize(int level)
{
    static const qreal sizes[6] = {24, 21, 18, 17, 16, 15};
    return sizes[std::clamp(level, 1, 6) - 1];
}

void MarkdownHighlighter::highlightBlock(const QString &text)
{
    // One block is one line, so "^" and "$" anchor at the line's ends.
    const QRegularExpressionMatch heading = m_heading.match(text);
    if (heading.hasMatch()) {
        // The captured run of "#" is the level: "### Plan" has 3, so the whole line is set at 18.
        const int level = int(heading.capturedLength(1));
        setFormat(int(heading.capturedStart()), int(heading.capturedLength()),
                  markdownHighlightFont(FormStyle::font(headingSize(level), QFont::Bold)));
    }
    const QRegularExpressionMatch list = m_list.match(text);
    if (list.hasMatch())
        setFormat(int(list.capturedStart()), int(list.capturedLength()), markdownHighlightFont(FormStyle::font(15, QFont::Bold)));
    const QTextCharFormat bold = markdownHighlightFont(FormStyle::font(15, QFont::Bold));
    for (auto it = m_bold.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        setFormat(int(m.capturedStart()), int(m.capturedLength()), bold);
    }
    // Inline code is applied last, so a `code` run inside a heading or a bold run ends up
    // monospaced at 14.
    const QTextCharFormat code = markdownHighlightFont(FormStyle::monoFont(14));
    for (auto it = m_code.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        setFormat(int(m.capturedStart()), int(m.capturedLength()), code);
    }
}
