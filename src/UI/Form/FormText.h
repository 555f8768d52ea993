#pragma once

#include <QWidget>

#include <functional>

// A text of the form kit that wraps onto as many lines as it needs and takes
// its colour from the palette at paint time (so it follows light and dark).
class FormText : public QWidget
{
    Q_OBJECT

public:
    using ColorFn = std::function<QColor(const QPalette &)>;

    FormText(const QString &text, qreal size, ColorFn color, QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    void setWeight(QFont::Weight weight);
    void setWrap(bool wrap);
    // What is drawn: the text, or on one line without wrapping, the text cut
    // at its end with "…" where it does not fit.
    QString shownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return m_wrap; }
    int heightForWidth(int w) const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QFont textFont() const;
    QString m_text;
    qreal m_size;
    QFont::Weight m_weight = QFont::Normal;
    ColorFn m_color;
    bool m_wrap = true;
};
