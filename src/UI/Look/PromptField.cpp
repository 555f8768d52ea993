/*
 * A plain-text editor that shows its prompt as a placeholder and keeps a fixed height matched to
 * its lines, recomputed on each document change, with its scroll bars off. The placeholder colour
 * comes from the appearance and is set again whenever the palette changes.
 */
#include "UI/Look/PromptField.h"

#include "Platform/Appearance.h"

#include <QEvent>
#include <QTextDocument>

PromptField::PromptField(const QString &prompt, QWidget *parent)
    : QPlainTextEdit(parent)
{
    setPlaceholderText(prompt);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Tab moves the focus on instead of inserting a tab character.
    setTabChangesFocus(true);
    connect(document(), &QTextDocument::contentsChanged, this, [this] {
        setFixedHeight(heightForContent());
        updateGeometry();
    });
    refreshColours();
    setFixedHeight(heightForContent());
}

int PromptField::heightForContent() const
{
    // The plain-text layout reports the document's height in lines. Three lines with 17 px line
    // spacing, a 4 px document margin and no contents margins give 3 × 17 + 8 = 59.
    const int lines = std::max(1, document()->blockCount() > 0 ? int(document()->size().height()) : 1);
    const QFontMetrics fm(font());
    const int contentHeight = std::max(lines, 1) * fm.lineSpacing();
    const QMargins m = contentsMargins();
    return contentHeight + int(2 * document()->documentMargin()) + m.top() + m.bottom();
}

QSize PromptField::sizeHint() const { return {QPlainTextEdit::sizeHint().width(), heightForContent()}; }

QSize PromptField::minimumSizeHint() const { return {40, heightForContent()}; }

void PromptField::refreshColours()
{
    QPalette pal = palette();
    pal.setColor(QPalette::PlaceholderText, Appearance::tertiary(this));
    setPalette(pal);
}

void PromptField::changeEvent(QEvent *event)
{
    // setPalette inside refreshColours sends another PaletteChange; the property stops that event
    // from recursing.
    if (event->type() == QEvent::PaletteChange && !property("velmoraRefreshing").toBool()) {
        setProperty("velmoraRefreshing", true);
        refreshColours();
        setProperty("velmoraRefreshing", false);
    }
    QPlainTextEdit::changeEvent(event);
}

#include "moc_PromptField.cpp"
