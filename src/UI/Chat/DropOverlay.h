#pragma once

#include <QWidget>

// The hint over a chat room while pictures are dragged over it: a dashed
// accent border inset 8 pt, the accent at 6 % inside, and "松开发送图片"
// with a picture symbol in the middle. It takes no clicks.
class DropOverlay : public QWidget
{
    Q_OBJECT

public:
    static inline const QString kText = QStringLiteral("松开发送图片");

    explicit DropOverlay(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
