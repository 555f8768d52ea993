#pragma once

#include <QColor>
#include <QPalette>
#include <QString>
#include <QWidget>

#include <functional>

// A symbol of the chat screens at a font size, in a colour taken from the
// palette at paint time.
class ChatSymbol : public QWidget
{
    Q_OBJECT

public:
    using ColorFn = std::function<QColor(const QPalette &)>;

    ChatSymbol(const QString &name, qreal size, ColorFn color, QWidget *parent = nullptr);

    QString name() const { return m_name; }
    void setName(const QString &name);
    void setColor(ColorFn color);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_name;
    qreal m_size;
    ColorFn m_color;
};
