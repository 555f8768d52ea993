#pragma once

#include "Models/PackGenTask.h"
#include "Models/PackPrompt.h"

#include <QList>
#include <QStringList>
#include <QWidget>

class GenCapsule;
class FormButton;
class FormText;
class QAbstractButton;
class QProgressBar;

// One generation task as a card: its status, number and size, the chips of
// its prompts, the progress of images made and failed with the times, and
// the server's error when images failed. An active task offers "停止", a
// finished one the button that clears its record.
class PackTaskCard : public QWidget
{
    Q_OBJECT

public:
    PackTaskCard(const PackGenTask &task, const QList<PackPrompt> &prompts, QWidget *parent = nullptr);

    const PackGenTask &task() const { return m_task; }
    // A newer copy of the task: the figures of the same state change where
    // they are (the card, its buttons and the focus stay); another state
    // builds the card's contents anew. Nothing happens when nothing changed.
    void setTask(const PackGenTask &task, const QList<PackPrompt> &prompts);
    // The status colour: running blue, succeeded green, partial orange,
    // failed red, everything else (queued, cancelled, unknown) gray.
    static QColor statusColor(const QString &status);
    // A prompt chip: "#id" and the title of the first prompt with that id,
    // when it has one.
    static QString chipText(qint64 promptId, const QList<PackPrompt> &prompts);

    GenCapsule *statusLabel() const { return m_status; }
    FormButton *stopButton() const { return m_stop; }
    QAbstractButton *clearButton() const { return m_clear; }
    QProgressBar *progressBar() const { return m_progress; }
    QList<GenCapsule *> chips() const { return m_chips; }
    // The error box; null when the card shows none.
    QWidget *errorBox() const { return m_error; }
    // Every text the card shows, in reading order (for checks).
    QStringList texts() const;

Q_SIGNALS:
    void stopRequested(qint64 taskId);
    void clearRequested(qint64 taskId);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // What decides the card's parts; the figures are not part of it.
    struct Shape
    {
        QString status;
        qint64 id = 0;
        qint64 promptCount = 0;
        qint64 count = 0;
        QStringList chips;
        bool failedShown = false;
        bool errorShown = false;
        QString createdAt;
        QString finishedAt;
        bool operator==(const Shape &) const = default;
    };
    static Shape shapeOf(const PackGenTask &task, const QList<PackPrompt> &prompts);
    void build();
    void showProgress();

    PackGenTask m_task;
    QList<PackPrompt> m_prompts;
    FormText *m_doneText = nullptr;
    FormText *m_failedText = nullptr;
    FormText *m_totalText = nullptr;
    FormText *m_errorText = nullptr;
    GenCapsule *m_status = nullptr;
    FormButton *m_stop = nullptr;
    QAbstractButton *m_clear = nullptr;
    QProgressBar *m_progress = nullptr;
    QList<GenCapsule *> m_chips;
    QWidget *m_error = nullptr;
};
