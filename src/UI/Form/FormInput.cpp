/*
 * A text field built from a frameless QLineEdit inside a FormFieldBox. relayout works leftward
 * from the right padding: it reserves room for the suffix, which paintEvent draws rather than a
 * widget showing it, then places the counter, and gives the line edit the rest. Text changes
 * refresh the counter and lay the field out again. showStartWhenCut runs after setText and after
 * each relayout, so an unfocused field whose text is too wide shows the text's beginning.
 */
#include "UI/Form/FormInput.h"

#include "UI/Form/FormCounter.h"
#include "UI/Look/FormStyle.h"

#include <QFontMetricsF>
#include <QLineEdit>
#include <QPainter>
#include <QtMath>

namespace {
constexpr qreal kSize = 13.5;
constexpr qreal kSuffixSize = 13;
// Horizontal padding at both ends of the box.
constexpr int kPad = 10;
// The gap between the editor, the counter and the suffix.
constexpr int kSpacing = 6;
} // namespace

FormInput::FormInput(const QString &placeholder, const QString &text, std::optional<int> limit, const QString &suffix,
                 qreal width, Qt::Alignment align, QWidget *parent)
    : FormFieldBox(parent, true), m_edit(new QLineEdit(this)), m_suffix(suffix), m_limit(limit), m_width(qRound(width))
{
    FormFieldWidth::shrinkable(this);
    m_edit->setFrame(false);
    m_edit->setFont(FormStyle::font(kSize));
    m_edit->setPlaceholderText(placeholder);
    m_edit->setAlignment(align | Qt::AlignVCenter);
    m_edit->setText(text);
    setEditor(m_edit);
    if (m_limit) {
        m_counter = new FormCounter(*m_limit, this);
        // Set from the initial text, since the textChanged connection below is made afterwards.
        m_counter->setCount(FormCounter::characterCount(text));
    }
    connect(m_edit, &QLineEdit::textChanged, this, [this](const QString &t) {
        if (m_counter) {
            m_counter->setCount(FormCounter::characterCount(t));
            // The counter's size hint is read again, so its slot and the editor's width follow the
            // new count.
            relayout();
        }
        Q_EMIT textChanged(t);
    });
    connect(m_edit, &QLineEdit::textEdited, this, &FormInput::textEdited);
    // Gives the field a real width before it is first shown, so the first relayout has something
    // to split.
    resize(sizeHint());
    relayout();
}

QString FormInput::text() const
{
    return m_edit->text();
}

void FormInput::setText(const QString &text)
{
    // An equal text leaves the caret and the scroll position as they are.
    if (m_edit->text() != text) {
        m_edit->setText(text);
        showStartWhenCut();
    }
}

void FormInput::showStartWhenCut()
{
    // A line edit keeps its caret in view, and a filled field has its caret
    // after the last character: a value wider than the field would show only
    // its end ("ods Pro 二代…"). While nobody edits the field, show its start.
    if (m_edit->hasFocus() || m_edit->text().isEmpty())
        return;
    const QMargins margins = m_edit->textMargins();
    // QLineEdit keeps a few pixels of its own inside the frame.
    constexpr int kLineEditInner = 4;
    // The width the text may take inside the editor; a display text wider than this is cut.
    const qreal room = m_edit->width() - margins.left() - margins.right() - kLineEditInner;
    if (QFontMetricsF(m_edit->font()).horizontalAdvance(m_edit->displayText()) > room)
        m_edit->setCursorPosition(0);
}

QString FormInput::placeholder() const
{
    return m_edit->placeholderText();
}

void FormInput::setPlaceholder(const QString &placeholder)
{
    m_edit->setPlaceholderText(placeholder);
}

void FormInput::relayout()
{
    // For example, width 240 with a suffix 13 wide and a counter 30 wide: right = 230 - 13 - 6 =
    // 211, the counter takes 181 to 211, right becomes 175, and the editor gets 10 to 175 (165
    // wide).
    int right = width() - kPad;
    if (!m_suffix.isEmpty()) {
        const QFontMetricsF fm(FormStyle::font(kSuffixSize));
        right -= qCeil(fm.horizontalAdvance(m_suffix)) + kSpacing;
    }
    if (m_counter) {
        const QSize s = m_counter->sizeHint();
        m_counter->setGeometry(right - s.width(), (height() - s.height()) / 2, s.width(), s.height());
        right -= s.width() + kSpacing;
    }
    // Clamped to 0 when the suffix and the counter leave no room.
    m_edit->setGeometry(kPad, 0, std::max(0, right - kPad), height());
    showStartWhenCut();
}

void FormInput::resizeEvent(QResizeEvent *)
{
    relayout();
}

void FormInput::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paintBox(p);
    if (!m_suffix.isEmpty()) {
        const QPalette pal = palette();
        const QFont f = FormStyle::font(kSuffixSize);
        const QFontMetricsF fm(f);
        // The same rounded width that relayout reserved, so the suffix lands in its slot,
        // right-aligned at width - kPad.
        const qreal w = qCeil(fm.horizontalAdvance(m_suffix));
        p.setFont(f);
        p.setPen(FormStyle::secondary(pal));
        p.drawText(QRectF(width() - kPad - w, 0, w, height()), Qt::AlignRight | Qt::AlignVCenter, m_suffix);
    }
}

#include "moc_FormInput.cpp"
