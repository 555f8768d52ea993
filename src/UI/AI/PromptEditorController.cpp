/*
 * Drives the prompt text view: it keeps four stage texts in a buffer, swaps the shown one in and
 * out, tracks whether the operator has edited since the last load or save, and keeps a character
 * count up to date. Text replaced by show() is fenced by m_replacing and a stored document
 * revision, so only real edits reach onContentsChange, which marks the page dirty and recounts.
 * The toolbar helpers edit through the view's cursor, so their changes take the same path and can
 * be undone.
 */
#include "UI/AI/PromptEditorController.h"

#include "UI/AI/MarkdownHighlighter.h"
#include "UI/Look/FormStyle.h"

#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// A line's character count, kept with the line until the line changes.
struct PromptLineCount : QTextBlockUserData
{
    // Starts at -1 so a fresh entry is taken as stale and counted on its first pass.
    int revision = -1;
    qsizetype count = 0;
};

} // namespace

PromptEditorController::PromptEditorController(QObject *parent)
    : QObject(parent)
    , m_view(new QPlainTextEdit)
{
    m_view->setObjectName(u"promptText"_s);
    m_view->setFont(FormStyle::font(15));
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setUndoRedoEnabled(true);
    m_view->setTabChangesFocus(false);
    m_view->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_view->document()->setDocumentMargin(22);
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The view stays read-only until load() brings the texts in, so typing and the toolbar do
    // nothing before then.
    m_view->setReadOnly(true);
    m_highlighter = new MarkdownHighlighter(m_view->document());
    // Taking the revision now means the first real edit is the first revision that differs.
    m_seenRevision = m_view->document()->revision();
    connect(m_view->document(), &QTextDocument::contentsChange, this, [this] { onContentsChange(); });
}

PromptEditorController::~PromptEditorController()
{
    // The view is the page's once placed; a view never placed is ours.
    if (m_view && !m_view->parent())
        delete m_view;
}

qsizetype PromptEditorController::graphemeCount(const QString &text)
{
    if (text.isEmpty())
        return 0;
    // Each boundary after the start closes one cluster: "e" plus a combining acute accent, then
    // "x", yields boundaries at 2 and 3, so 2.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

void PromptEditorController::setDirty(bool dirty)
{
    // Clearing also resets the document's modified flag, even when the page was already clean.
    if (!dirty)
        m_view->document()->setModified(false);
    if (m_dirty == dirty)
        return;
    m_dirty = dirty;
    Q_EMIT dirtyChanged(dirty);
}

void PromptEditorController::show(const QString &text)
{
    // contentsChange fires while setPlainText runs; the flag makes onContentsChange record the
    // revision but not mark the page dirty or recount.
    m_replacing = true;
    m_view->setPlainText(text);
    m_view->document()->setModified(false);
    m_seenRevision = m_view->document()->revision();
    m_replacing = false;
    m_view->moveCursor(QTextCursor::Start);
    m_view->verticalScrollBar()->setValue(0);
    // Called directly because onContentsChange skips the count during a replacement.
    updateCount();
}

void PromptEditorController::load(const QStringList &texts)
{
    m_texts = texts;
    // Pads a shorter list with empty texts and drops entries past the fourth, so every stage index
    // 0 to 3 is valid afterwards.
    m_texts.resize(4);
    // The current stage is kept across loads, not reset to 0.
    show(m_texts.at(m_stage));
    m_view->setReadOnly(false);
    setDirty(false);
}

void PromptEditorController::select(int stage)
{
    if (stage == m_stage || stage < 0 || stage > 3)
        return;
    // The live text is stored before the stage changes, so returning to a stage shows its edits.
    m_texts[m_stage] = m_view->toPlainText();
    m_stage = stage;
    show(m_texts.at(stage));
    Q_EMIT stageChanged(stage);
}

QStringList PromptEditorController::snapshot()
{
    m_texts[m_stage] = m_view->toPlainText();
    return m_texts;
}

void PromptEditorController::onContentsChange()
{
    // Re-styling a line marks it dirty without changing the text: only a
    // new revision of the document is an edit.
    const int revision = m_view->document()->revision();
    if (revision == m_seenRevision)
        return;
    m_seenRevision = revision;
    if (m_replacing)
        return;
    // The signal is sent only on the clean-to-dirty change, not on every keystroke.
    if (!m_dirty) {
        m_dirty = true;
        Q_EMIT dirtyChanged(true);
    }
    updateCount();
}

void PromptEditorController::updateCount()
{
    // Only the lines that changed are counted again, so a keystroke in a
    // long prompt stays cheap. No cluster spans a line break.
    qsizetype count = 0;
    int lines = 0;
    for (QTextBlock block = m_view->document()->begin(); block.isValid(); block = block.next()) {
        // The document owns the user data once set, so these entries are freed with their blocks.
        auto *cached = static_cast<PromptLineCount *>(block.userData());
        if (!cached) {
            cached = new PromptLineCount;
            block.setUserData(cached);
        }
        if (cached->revision != block.revision()) {
            cached->revision = block.revision();
            cached->count = graphemeCount(block.text());
        }
        count += cached->count;
        ++lines;
    }
    // Each line break counts as one character: "ab", "c" gives 2 + 1 plus 1 break, 4 in all.
    count += std::max(0, lines - 1);
    if (count == m_charCount)
        return;
    m_charCount = count;
    Q_EMIT charCountChanged(count);
}

void PromptEditorController::insert(const QString &text)
{
    if (m_view->isReadOnly())
        return;
    QTextCursor cursor = m_view->textCursor();
    // insertText replaces any selection; setting the cursor back moves the view's caret past the
    // inserted text.
    cursor.insertText(text);
    m_view->setTextCursor(cursor);
}

void PromptEditorController::prefixLine(const QString &prefix)
{
    if (m_view->isReadOnly())
        return;
    QTextCursor cursor = m_view->textCursor();
    const int location = cursor.selectionStart();
    const int length = cursor.selectionEnd() - location;
    // Only the block holding the selection's start gets the prefix, even when the selection spans
    // lines.
    const QTextBlock block = m_view->document()->findBlock(location);
    QTextCursor at(m_view->document());
    at.setPosition(block.position());
    m_view->setTextCursor(at);
    insert(prefix);
    QTextCursor selection(m_view->document());
    // The selection is shifted by the prefix length: a caret at 5 with "# " ends at 7.
    selection.setPosition(location + int(prefix.size()));
    selection.setPosition(location + int(prefix.size()) + length, QTextCursor::KeepAnchor);
    m_view->setTextCursor(selection);
}

void PromptEditorController::wrap(const QString &marker)
{
    if (m_view->isReadOnly())
        return;
    QTextCursor cursor = m_view->textCursor();
    if (!cursor.hasSelection()) {
        const int location = cursor.position();
        // With nothing selected both markers are inserted and the caret is put between them: "**"
        // at 10 leaves the caret at 12.
        insert(marker + marker);
        QTextCursor caret(m_view->document());
        caret.setPosition(location + int(marker.size()));
        m_view->setTextCursor(caret);
        return;
    }
    QString selected = cursor.selectedText();
    // selectedText reports line breaks as U+2029; turning them back into "\n" keeps the inserted
    // text's lines as typed.
    selected.replace(QChar::ParagraphSeparator, u'\n');
    insert(marker + selected + marker);
}
