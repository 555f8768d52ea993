/*
 * Places a frameless QPlainTextEdit inside the field box, inset by fixed padding. When a limit is
 * given it also adds a FormCounter pinned to the bottom trailing corner. The editor's textChanged
 * signal updates the counter's count and drives this widget's own textChanged, which carries the
 * full plain text.
 */
#include "UI/Form/FormTextArea.h"

#include "UI/Form/FormCounter.h"
#include "UI/Look/FormStyle.h"

#include <QPlainTextEdit>

namespace {
constexpr int kPadX = 5;
constexpr int kPadY = 6;
constexpr int kCounterPad = 8;
} // namespace

FormTextArea::FormTextArea(const QString &placeholder, const QString &text, std::optional<int> limit, qreal height,
                       qreal width, bool mono, QWidget *parent)
    : FormFieldBox(parent), m_editor(new QPlainTextEdit(this)), m_size(qRound(width), qRound(height)), m_mono(mono)
{
    FormFieldWidth::shrinkable(this);
    m_editor->setFrameShape(QFrame::NoFrame);
    m_editor->setFont(mono ? FormStyle::monoFont(12.5) : FormStyle::font(13.5));
    m_editor->setPlaceholderText(placeholder);
    m_editor->setPlainText(text);
    // Tab moves focus instead of inserting a tab character.
    m_editor->setTabChangesFocus(true);
    // Both backgrounds are turned off so the field box painted underneath shows through.
    m_editor->viewport()->setAutoFillBackground(false);
    m_editor->setAutoFillBackground(false);
    setEditor(m_editor);
    if (limit) {
        m_counter = new FormCounter(*limit, this);
        // The first count is set by hand because setPlainText ran above, before the textChanged
        // connection existed.
        m_counter->setCount(FormCounter::characterCount(text));
    }
    connect(m_editor, &QPlainTextEdit::textChanged, this, [this] {
        const QString t = m_editor->toPlainText();
        if (m_counter) {
            m_counter->setCount(FormCounter::characterCount(t));
            // Re-runs the placement with a null event so the counter is positioned again at its
            // current size hint.
            resizeEvent(nullptr);
        }
        Q_EMIT textChanged(t);
    });
    resize(m_size);
}

QString FormTextArea::text() const
{
    return m_editor->toPlainText();
}

void FormTextArea::setText(const QString &text)
{
    // Equal text is skipped so that setting the current value does not reset the cursor and undo
    // history or emit textChanged.
    if (m_editor->toPlainText() != text)
        m_editor->setPlainText(text);
}

QString FormTextArea::placeholder() const
{
    return m_editor->placeholderText();
}

void FormTextArea::resizeEvent(QResizeEvent *)
{
    // The editor fills the box minus 5 on each side horizontally and 6 vertically; at 480 by 120
    // it is 470 by 108.
    m_editor->setGeometry(kPadX, kPadY, width() - 2 * kPadX, height() - 2 * kPadY);
    if (m_counter) {
        const QSize s = m_counter->sizeHint();
        // The counter sits 8 from the right and bottom edges at its preferred size; raise keeps it
        // above the editor, which was created first.
        m_counter->setGeometry(width() - kCounterPad - s.width(), height() - kCounterPad - s.height(), s.width(),
                               s.height());
        m_counter->raise();
    }
}

#include "moc_FormTextArea.cpp"
