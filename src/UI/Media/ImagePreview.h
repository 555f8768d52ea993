#pragma once

#include "Core/ImageStore.h"

#include <QByteArray>
#include <QDialog>
#include <QFutureWatcher>
#include <QImage>
#include <QStringList>

class QScrollArea;
class QVariantAnimation;
class RoundGlyphButton;

// The modal viewer of remote pictures: one picture of a list on a near-black
// backdrop, the window sized to the picture. It pages with the side buttons
// and the arrow keys (no wrap-around), shows a very tall picture by its width
// with scrolling or, on demand, whole; copies the picture and saves the
// downloaded file unchanged. Esc, the close button and a click on the
// backdrop close it. Callers with one picture pass a list of one.
//
// It downloads each picture itself (through the image store's network, so
// the disk cache may answer) and decodes it whole; only the current
// picture's bytes and image are kept.
class ImagePreview : public QDialog
{
    Q_OBJECT

public:
    static constexpr QSize kEmptySize{560, 464};
    static constexpr QSize kTallSize{760, 764};
    static constexpr int kTopBarHeight = 44;
    static constexpr int kMaxTallWidth = 700;
    static constexpr double kTallRatio = 1.7;

    // `index` is clamped into the list (past the end: the last picture).
    ImagePreview(const QStringList &urls, int index, QWidget *parent = nullptr);
    ~ImagePreview() override;

    // Opens a window-modal viewer over `parent`; it deletes itself on close.
    static ImagePreview *present(QWidget *parent, const QStringList &urls, int index = 0);

    // The viewer's size for a picture of `picture` points (empty: none yet or
    // failed) in width mode (`fitWhole` false) or whole.
    static QSize windowSize(const QSizeF &picture, bool fitWhole);
    // Whether a picture of this size is shown by width: taller than 1.7 × its width.
    static bool isTall(const QSizeF &picture);
    // The file name offered when saving: "图片." and the address's own
    // extension when it is png, jpg, jpeg, gif or webp (any case), else jpg.
    static QString suggestedFileName(const QString &url);

    QStringList urls() const { return m_urls; }
    int index() const { return m_index; }
    QString url() const;
    QImage image() const { return m_image; }
    QByteArray data() const { return m_data; }
    bool isFailed() const { return m_failed; }
    bool isLoading() const { return m_image.isNull() && !m_failed; }
    bool fitWhole() const { return m_fitWhole; }
    bool showsTallPicture() const;
    // "2 / 3"; empty when there is only one picture (no counter).
    QString counterText() const;

    // Moves by `delta` when the new position is inside the list.
    void step(int delta);
    void toggleFitWhole();
    void copyImage();
    // Writes the downloaded bytes to `path`; false (and an alert) on failure.
    bool saveTo(const QString &path);
    // Asks for a file and saves.
    void save();

    RoundGlyphButton *previousButton() const { return m_previous; }
    RoundGlyphButton *nextButton() const { return m_next; }
    RoundGlyphButton *modeButton() const { return m_mode; }
    RoundGlyphButton *copyButton() const { return m_copy; }
    RoundGlyphButton *saveButton() const { return m_save; }
    RoundGlyphButton *closeButton() const { return m_close; }
    QScrollArea *scrollArea() const { return m_scroll; }

    QSize sizeHint() const override;

Q_SIGNALS:
    // After every change of what is shown (picture, failure, mode, position).
    void stateChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void load();
    void loaded();
    void refresh();
    void layoutChildren();
    QRectF wholePictureRect() const;
    QRect tallPictureRect() const;

    QStringList m_urls;
    int m_index = 0;
    QImage m_image;
    QByteArray m_data;
    bool m_failed = false;
    bool m_fitWhole = false;
    bool m_started = false;
    quint64 m_generation = 0;
    QFutureWatcher<OriginalImage> m_watcher;

    QImage m_scaled; // the shown picture at the painted size
    QScrollArea *m_scroll = nullptr;
    QWidget *m_tallCanvas = nullptr;
    RoundGlyphButton *m_mode = nullptr;
    RoundGlyphButton *m_copy = nullptr;
    RoundGlyphButton *m_save = nullptr;
    RoundGlyphButton *m_close = nullptr;
    RoundGlyphButton *m_previous = nullptr;
    RoundGlyphButton *m_next = nullptr;
    QVariantAnimation *m_spinner = nullptr;
};
