#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPlainTextEdit>
#include <QString>
#include <QStringList>

class QMimeData;

// The composer's multi-line text field. Plain text only, 14 pt, no frame and
// no background of its own, 4 × 6 inner margins, undo on, a vertical scroll
// bar when needed.
//
// Return sends (`sendRequested`); Shift+Return and Alt+Return insert a line
// break; Return with only Control or Meta held sends too. While an input
// method holds pre-edit text, `composing` is true and the host's writes
// (`setHostText`) are not applied, so a composition in progress is never
// destroyed; once it is committed or cancelled, writes go through again.
//
// Pasting (or dropping) looks for pictures first (`pastedPictures`): files of
// picture types are read on the thread pool (ChatImageFiles) and handed over
// unchanged through `imagesPasted`, and nothing is inserted; a file refused
// unread (a FIFO, a device, a file too large) is named with the reason in
// the toast. When none of them could be read, a picture the paste also holds
// goes instead. Otherwise a pasted picture without any plain text is handed
// over as PNG bytes; otherwise the paste inserts plain text as usual.
class SendTextView : public QPlainTextEdit
{
    Q_OBJECT

public:
    static inline const QStringList kPictureSuffixes = {
        QStringLiteral("png"), QStringLiteral("jpg"),  QStringLiteral("jpeg"), QStringLiteral("gif"),
        QStringLiteral("heic"), QStringLiteral("webp"), QStringLiteral("bmp"),  QStringLiteral("tiff"),
    };

    explicit SendTextView(QWidget *parent = nullptr);

    // The host's text: written unless pre-edit text is present or it is
    // already what the view holds.
    void setHostText(const QString &text);
    bool isComposing() const { return m_composing; }
    // Moves keyboard focus here when the window is shown (else nothing).
    void requestFocus();

    // What a paste of `data` holds as pictures: picture files (existing
    // local files of picture types, to be read), else a picture without any
    // plain text; neither: a text paste. With files, `image` is the picture
    // the paste holds besides, if any.
    struct PastedPictures
    {
        QStringList files;
        QImage image;
        bool isEmpty() const { return files.isEmpty() && image.isNull(); }
    };
    static PastedPictures pastedPictures(const QMimeData *data);
    // A pasted picture as the bytes handed over (PNG).
    static QByteArray encodePicture(const QImage &image);

Q_SIGNALS:
    void textEdited(const QString &text);
    void composingChanged(bool composing);
    void sendRequested();
    void imagesPasted(const QList<QByteArray> &images);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    void setComposing(bool composing);
    void encodeLater(const QImage &image);

    bool m_composing = false;
    bool m_writing = false;
};
