#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>

// A system symbol drawn at a font size, in a colour read from the palette at
// paint time (so it follows light and dark).
class GenSymbol : public QWidget
{
    Q_OBJECT

public:
    using ColorFn = std::function<QColor(const QPalette &)>;

    GenSymbol(const QString &name, qreal px, ColorFn color, QWidget *parent = nullptr);

    QString name() const { return m_name; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_name;
    qreal m_px;
    ColorFn m_color;
};
