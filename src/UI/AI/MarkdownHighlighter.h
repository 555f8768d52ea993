#pragma once

#include <QRegularExpression>
#include <QSyntaxHighlighter>

// The prompt editor's light Markdown: headings ("#" to "######" and a blank)
// bold at 24 down to 15, list markers bold, "**bold**" runs bold and `code`
// runs monospaced. Only fonts change, never the text or its colour; each
// block (line) is styled on its own, with expressions compiled once.
class MarkdownHighlighter : public QSyntaxHighlighter
{
    Q_OBJECT

public:
    explicit MarkdownHighlighter(QTextDocument *document);

    // The heading size of a level (1 to 6).
    static qreal headingSize(int level);

protected:
    void highlightBlock(const QString &text) override;

private:
    QRegularExpression m_heading;
    QRegularExpression m_list;
    QRegularExpression m_bold;
    QRegularExpression m_code;
};
