#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>
#include <QWidget>

#include <functional>

// A text of the chat screens: a size and weight, a colour taken from the
// palette at paint time (so it follows light and dark), an alignment and a
// line limit (one line elides; more lines wrap and the last one elides).
class ChatText : public QWidget
{
    Q_OBJECT

public:
    using ColorFn = std::function<QColor(const QPalette &)>;

    ChatText(const QString &text, qreal size, ColorFn color, QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    void setColor(ColorFn color);
    void setWeight(QFont::Weight weight);
    void setAlignment(Qt::Alignment alignment);
    // 1: one line; 0: as many as needed.
    void setMaxLines(int lines);

    QFont textFont() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return m_maxLines != 1; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    qreal m_size;
    QFont::Weight m_weight = QFont::Normal;
    ColorFn m_color;
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignVCenter;
    int m_maxLines = 1;
};
