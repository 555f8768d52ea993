#pragma once

#include "Models/Publish.h"

#include <QWidget>

class CachedImage;
class QLabel;

// The card of one AI generation: a 64 × 64 thumbnail of a generated image
// stored on the server (else a symbol tile: a picture for image rows, lines
// of text for copy rows); the kind, the channel and model, the status badge;
// the result (the server path on one middle-cut line, or up to three lines
// of text); the error on a red plate (up to four lines); the time. Every
// text is shown as plain text.
class GenerationLogCard : public QWidget
{
    Q_OBJECT

public:
    explicit GenerationLogCard(const GenerationLogItem &item, QWidget *parent = nullptr);

    const GenerationLogItem &item() const { return m_item; }

    // Parts, for tests.
    CachedImage *thumbnail() const { return m_thumb; } // null without one
    QString symbolName() const { return m_symbol; }     // empty with a thumbnail
    QString kindText() const;
    QString channelText() const;                        // empty without the line
    QString statusText() const;
    QString resultText() const;                         // empty without the line
    bool resultIsPath() const { return m_pathLine; }
    QString errorText() const;                          // empty without the line
    QString timeText() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void applyColors();

    GenerationLogItem m_item;
    CachedImage *m_thumb = nullptr;
    QString m_symbol;
    bool m_pathLine = false;
    QLabel *m_kind = nullptr;
    QLabel *m_channel = nullptr;
    QWidget *m_badge = nullptr;
    QWidget *m_result = nullptr;
    QLabel *m_error = nullptr;
    QLabel *m_time = nullptr;
    QLabel *m_clock = nullptr;
};
