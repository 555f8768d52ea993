#pragma once

#include <QColor>
#include <QFont>
#include <QMargins>
#include <QString>
#include <QWidget>

// A one-line text on a capsule: the chips of prompts, the status labels of
// generation tasks and the running badge. The text is painted as written
// (never read as markup).
class GenCapsule : public QWidget
{
    Q_OBJECT

public:
    GenCapsule(const QString &text, qreal fontPx, QFont::Weight weight, const QColor &textColor,
               const QColor &fill, QMargins padding, QWidget *parent = nullptr);

    QString text() const { return m_text; }
    QColor textColor() const { return m_textColor; }
    QColor fill() const { return m_fill; }
    // A widget shown before the text (the running badge's spinner).
    void setLeading(QWidget *widget, int spacing);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QFont m_font;
    QString m_text;
    QColor m_textColor;
    QColor m_fill;
    QMargins m_padding;
    QWidget *m_leading = nullptr;
    int m_leadingSpacing = 0;
};
