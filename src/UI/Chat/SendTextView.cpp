#include "UI/Chat/SendTextView.h"

#include "Core/ChatImageFiles.h"
#include "Core/ToastCenter.h"
#include "Features/Chat/MessageBubble.h"
#include "Platform/Appearance.h"

#include <QBuffer>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QImage>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPalette>
#include <QScrollBar>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Emoji in the colour font, as the bubbles and the emoji panel draw them:
// the interface font (or a fallback the system picks) may hold monochrome
// outlines of some of them. Only the look changes; the text stays as typed.
class EmojiHighlighter : public QSyntaxHighlighter
{
public:
    using QSyntaxHighlighter::QSyntaxHighlighter;

protected:
    void highlightBlock(const QString &text) override
    {
        const QList<MessageBubble::Run> runs = MessageBubble::emojiRuns(text);
        if (runs.isEmpty())
            return;
        QTextCharFormat emoji;
        emoji.setFontFamilies(QStringList{MessageBubble::kEmojiFamily});
        for (const MessageBubble::Run &run : runs)
            setFormat(int(run.start), int(run.length), emoji);
    }
};

} // namespace

SendTextView::SendTextView(QWidget *parent)
    : QPlainTextEdit(parent)
{
    setFrameShape(QFrame::NoFrame);
    setFont(Appearance::font(14));
    setUndoRedoEnabled(true);
    setTabChangesFocus(true);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // No background of its own: the composer's shows through.
    setBackgroundVisible(false);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    QPalette clear = palette();
    clear.setColor(QPalette::Base, Qt::transparent);
    setPalette(clear);
    document()->setDocumentMargin(0);
    setViewportMargins(4, 6, 4, 6);
    setAttribute(Qt::WA_InputMethodEnabled);
    new EmojiHighlighter(document());

    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (m_writing)
            return;
        Q_EMIT textEdited(toPlainText());
    });
}

void SendTextView::setHostText(const QString &text)
{
    if (m_composing || text == toPlainText())
        return;
    m_writing = true;
    setPlainText(text);
    moveCursor(QTextCursor::End);
    m_writing = false;
}

void SendTextView::requestFocus()
{
    if (window() && window()->isVisible() && isVisible())
        setFocus(Qt::OtherFocusReason);
}

void SendTextView::setComposing(bool composing)
{
    if (m_composing == composing)
        return;
    m_composing = composing;
    Q_EMIT composingChanged(composing);
}

void SendTextView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (m_composing) {
            // The input method's: neither a send nor a line break here.
            event->ignore();
            return;
        }
        if (event->modifiers() & (Qt::ShiftModifier | Qt::AltModifier)) {
            // A paragraph break, never the line separator Qt inserts for Shift.
            textCursor().insertText(u"\n"_s);
            ensureCursorVisible();
        } else {
            Q_EMIT sendRequested();
        }
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void SendTextView::inputMethodEvent(QInputMethodEvent *event)
{
    QPlainTextEdit::inputMethodEvent(event);
    setComposing(!event->preeditString().isEmpty());
}

SendTextView::PastedPictures SendTextView::pastedPictures(const QMimeData *data)
{
    PastedPictures found;
    if (!data)
        return found;
    if (data->hasUrls()) {
        for (const QUrl &url : data->urls()) {
            if (!url.isLocalFile())
                continue;
            const QString path = url.toLocalFile();
            const QFileInfo info(path);
            // A look by name only (never opens the file); a file that is gone
            // is skipped.
            if (!kPictureSuffixes.contains(info.suffix().toLower()) || !info.exists())
                continue;
            found.files.append(path);
        }
    }
    // A plain string of its own: Qt's hasText() also answers for file
    // addresses, which are no string the user copied.
    const QStringList formats = data->formats();
    const bool plainString = std::any_of(formats.cbegin(), formats.cend(),
                                         [](const QString &f) { return f.startsWith(u"text/plain"_s); });
    if (data->hasImage() && !plainString)
        found.image = qvariant_cast<QImage>(data->imageData());
    return found;
}

QByteArray SendTextView::encodePicture(const QImage &image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return {};
    return png;
}

bool SendTextView::canInsertFromMimeData(const QMimeData *source) const
{
    return source && (source->hasImage() || source->hasUrls() || QPlainTextEdit::canInsertFromMimeData(source));
}

void SendTextView::insertFromMimeData(const QMimeData *source)
{
    const PastedPictures pictures = pastedPictures(source);
    if (!pictures.files.isEmpty()) {
        // Read on the thread pool: a FIFO named "x.jpg" or a huge file never
        // stops the window.
        auto *watcher = new QFutureWatcher<ChatImageFiles::Result>(this);
        const QImage besides = pictures.image;
        connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, besides] {
            watcher->deleteLater();
            const ChatImageFiles::Result result = watcher->result();
            if (!result.skipped.isEmpty())
                ToastCenter::shared().show(ChatImageFiles::skippedText(result), u"exclamationmark.triangle.fill"_s);
            if (!result.images.isEmpty())
                Q_EMIT imagesPasted(result.images);
            else if (!besides.isNull())
                encodeLater(besides);
        });
        watcher->setFuture(ChatImageFiles::read(pictures.files, false));
        return;
    }
    if (!pictures.image.isNull()) {
        encodeLater(pictures.image);
        return;
    }
    QPlainTextEdit::insertFromMimeData(source); // an ordinary paste, as plain text
}

void SendTextView::encodeLater(const QImage &image)
{
    // A big screenshot takes a moment to encode: off the GUI thread.
    auto *watcher = new QFutureWatcher<QByteArray>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        watcher->deleteLater();
        const QByteArray png = watcher->result();
        if (!png.isEmpty())
            Q_EMIT imagesPasted({png});
    });
    watcher->setFuture(QtConcurrent::run(&SendTextView::encodePicture, image));
}
