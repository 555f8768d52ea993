#pragma once

#include "Models/ChatSide.h"

#include <QHash>
#include <QList>
#include <QWidget>

#include <functional>

class ManageTile;

// The tiles of the quick-image manager in an adaptive grid: as many columns
// of at least 150 pt as fit, 16 pt apart, rows 16 pt apart, 18 pt around.
// Tiles are kept per image id across updates, so a reorder moves them
// without reloading their pictures. Its minimum height follows its width, so
// a scroll area around it scrolls.
class QuickImageGrid : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kMinColumn = 150;
    static constexpr int kSpacing = 16;
    static constexpr int kMargin = 18;

    explicit QuickImageGrid(QWidget *parent = nullptr);

    // Called for every tile made, to connect it.
    void setTileFactory(std::function<void(ManageTile *)> setUp) { m_setUp = std::move(setUp); }
    void setImages(const QList<QuickImage> &images);
    const QList<ManageTile *> &tiles() const { return m_tiles; }

    // The columns and the column width for a given width.
    static int columnsFor(int width);
    static int columnWidthFor(int width);
    static int heightFor(int width, int count);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return heightFor(width, int(m_tiles.size())); }
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void relayout();

    QList<ManageTile *> m_tiles;
    std::function<void(ManageTile *)> m_setUp;
};
