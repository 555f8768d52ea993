#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QColorDialog>
#include <QPointer>

// A colour picker's well: a rounded swatch of the colour and its hex text.
// Clicking opens a colour dialog without an opacity control; choosing a colour
// there emits `colorChosen`. The owner shows its state through `setColor`.
class ColorWell : public QAbstractButton
{
    Q_OBJECT

public:
    explicit ColorWell(const QString &title, QWidget *parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor &color);

    // The open dialog, else null.
    QColorDialog *dialog() const { return m_dialog; }
    // Opens the dialog (what a click does).
    void openDialog();
    // What the dialog does when the user confirms a colour.
    void choose(const QColor &color);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

Q_SIGNALS:
    void colorChosen(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_color;
    QPointer<QColorDialog> m_dialog;
};
