#pragma once

#include <QAbstractButton>
#include <QColor>

#include <functional>

// A plain text button of the generation panes ("编辑", "删除", "取消选择"):
// the title alone in its colour, a pointing hand over it, a focus ring from
// the keyboard. Its colour is read from the palette at paint time.
class GenTextButton : public QAbstractButton
{
    Q_OBJECT

public:
    using ColorFn = std::function<QColor(const QPalette &)>;

    GenTextButton(const QString &title, qreal px, ColorFn color, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal m_px;
    ColorFn m_color;
};
