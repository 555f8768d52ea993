#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class MarkdownHighlighter;
class QPlainTextEdit;

// The editing view of the prompt editor and everything the page needs of it:
// the four stage texts (通用, 售前, 售后, 风控), the shown stage, the Markdown
// toolbar's edits (insert at the caret, prefix the current line, wrap the
// selection), whether anything was edited since the last load or save, and
// the shown text's length in user-perceived characters.
//
// The text view holds the live text of the shown stage; its buffer entry is
// brought up to date when the stage is left and by snapshot(). Loading and
// switching stages replace the text without counting as an edit; every edit
// of the operator (typing, pasting, undo, redo, the toolbar) does.
class PromptEditorController : public QObject
{
    Q_OBJECT

public:
    explicit PromptEditorController(QObject *parent = nullptr);
    ~PromptEditorController() override;

    // The editing view (placed by the page, which then owns it).
    QPlainTextEdit *textView() const { return m_view; }

    bool isDirty() const { return m_dirty; }
    // The page's successful save clears it (and marks the texts clean).
    void setDirty(bool dirty);
    int stage() const { return m_stage; }
    qsizetype charCount() const { return m_charCount; }
    QStringList texts() const { return m_texts; }

    // Replaces the four texts, shows the current stage's, and makes the view editable.
    void load(const QStringList &texts);
    // Shows another stage (scrolled to the top), keeping the text of the one left.
    void select(int stage);
    // The four texts, the shown stage's as it stands.
    QStringList snapshot();
    void insert(const QString &text);
    void prefixLine(const QString &prefix);
    void wrap(const QString &marker);

    // User-perceived characters (extended grapheme clusters) of a text.
    static qsizetype graphemeCount(const QString &text);

Q_SIGNALS:
    void dirtyChanged(bool dirty);
    void stageChanged(int stage);
    void charCountChanged(qsizetype count);

private:
    void show(const QString &text);
    void onContentsChange();
    void updateCount();

    QPlainTextEdit *m_view;
    MarkdownHighlighter *m_highlighter;
    QStringList m_texts{QString(), QString(), QString(), QString()};
    int m_stage = 0;
    bool m_dirty = false;
    qsizetype m_charCount = 0;
    bool m_replacing = false;
    int m_seenRevision = 0;
};
