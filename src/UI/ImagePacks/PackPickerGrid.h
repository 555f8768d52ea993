#pragma once

#include "UI/ImagePacks/PackTileGrid.h"

class ImagePackItemsModel;

// The image picker's grid: the folder's images over an image model, painted
// by the image library's tile delegate in its picker look, in square cells.
// As many columns as fit at 88 or more wide, tiles 6 apart, inset 10 at the
// sides and 12 at the bottom. A click on a tile (or Space on the current
// one) reports its image id.
class PackPickerGrid : public PackTileGrid
{
    Q_OBJECT

public:
    static constexpr int kMinColumn = 88;
    static constexpr int kInsetH = 10;
    static constexpr int kInsetBottom = 12;

    explicit PackPickerGrid(ImagePackItemsModel *model, QWidget *parent = nullptr);

    // The picture square of an image's tile in viewport coordinates.
    QRect tileRect(qint64 id) const;

Q_SIGNALS:
    void tileClicked(qint64 id);

protected:
    int cellHeight(int tile, int cell) const override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    qint64 idAt(const QPoint &pos) const;

    ImagePackItemsModel *m_model;
    qint64 m_pressId = 0;
};
