#pragma once

#include "Models/ChatSide.h"
#include "UI/QuickReply/QuickPickerFrame.h"

#include <QList>

#include <optional>

class QAbstractButton;
class QGridLayout;
class QScrollArea;
class QuickImageTile;
class QuickImagesPopoverModel;

// The composer's quick-image picker, 520 × 500: a search box with the
// manage button, a grid of the quick images whose titles match the search,
// and a footer with a hint (or the last reorder error) and the count. A
// click on a tile hands its image to the host through `imagePicked`; the
// host sends it and closes the popover. Dragging a tile onto another puts it
// before that tile and saves the order. The host creates a new picker for
// each opening (in an FormPopover) and calls `load()`.
class QuickImagesPopover : public QuickPickerFrame
{
    Q_OBJECT

public:
    static constexpr int kWidth = 520;
    static constexpr int kHeight = 500;
    static constexpr int kMinColumn = 104;
    static constexpr int kColumnSpacing = 12;
    static constexpr int kRowSpacing = 14;
    static constexpr int kGridMargin = 14;

    explicit QuickImagesPopover(QWidget *parent = nullptr);

    void load();

    QuickImagesPopoverModel *model() const { return m_model; }
    QList<QuickImageTile *> tiles() const { return m_tiles; }
    std::optional<qint64> dropTarget() const { return m_dropTarget; }

    // Columns of the grid in a width (each at least kMinColumn wide) and
    // the width of one.
    static int columnsFor(int width);
    static int columnWidth(int width);

Q_SIGNALS:
    void imagePicked(const QuickImage &image);

private:
    void refresh() override;
    void rebuildTiles();
    void setDropTarget(std::optional<qint64> id);

    QuickImagesPopoverModel *m_model;
    QScrollArea *m_gridScroll;
    QWidget *m_gridHost;
    QGridLayout *m_grid;
    QList<QuickImageTile *> m_tiles;
    QList<QuickImage> m_shown;
    std::optional<qint64> m_dropTarget;
};
