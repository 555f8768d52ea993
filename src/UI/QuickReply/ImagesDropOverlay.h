#pragma once

#include <QWidget>

// The hint over the quick-image manager while files are dragged over it: the
// accent at 8 % over everything, a dashed accent frame inset 14 pt, and in the
// middle a tray symbol, "松开鼠标，上传这些图片" and the supported formats. It
// takes no clicks.
class ImagesDropOverlay : public QWidget
{
    Q_OBJECT

public:
    static inline const QString kTitle = QStringLiteral("松开鼠标，上传这些图片");
    static inline const QString kDetail = QStringLiteral("支持 JPG / PNG / GIF / WEBP，可以一次拖多张");

    explicit ImagesDropOverlay(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
