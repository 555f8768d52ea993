#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;
class QLabel;

// What the search boxes share: a magnifying glass, a frameless line edit and
// a clear button shown only while there is text, on a rounded background.
// Subclasses give the metrics and colours and decide what Return and the
// clear button do.
class SearchBoxBase : public QWidget
{
    Q_OBJECT

public:
    struct Metrics {
        int iconSize;        // magnifying glass
        int clearIconSize;   // the clear button's symbol
        qreal fontSize;      // points
        int spacing;
        int padH;
        int padV;
        qreal radius;
        QMargins outer;      // space around the rounded background
    };

    QString text() const;
    void setText(const QString &text);
    QString prompt() const;
    void setPrompt(const QString &prompt);

    // Makes the box `height` tall, the field centred in it (never less than
    // the field needs), so it lines up with a button beside it.
    void setBoxHeight(int height);

    QLineEdit *lineEdit() const { return m_edit; }
    QToolButton *clearButton() const { return m_clear; }

Q_SIGNALS:
    void textChanged(const QString &text);

protected:
    SearchBoxBase(const Metrics &metrics, QWidget *parent);

    virtual QColor backgroundColor() const = 0;
    virtual QColor glassColor() const = 0;
    virtual QColor clearColor() const = 0;
    // Return pressed in the field.
    virtual void onReturn() = 0;
    // The clear button was pressed; the text is already empty.
    virtual void onCleared() = 0;

    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool event(QEvent *event) override;

private:
    void refreshIcons();

    Metrics m_metrics;
    QLabel *m_glass;
    QLineEdit *m_edit;
    QToolButton *m_clear;
};
