/*
 * Builds the quick-image picker on the shared picker frame. Search text goes straight to the
 * model, and each change the model reports asks for a refresh; requests made before the event loop
 * runs collapse into one. A refresh rebuilds the tile grid from the model's visible images and
 * then pushes the loading, empty, hint and count state to the frame. Tiles report clicks, drag
 * enters, leaves and drops: clicks are re-emitted as imagePicked, and drops go to the model with
 * the target tile's id. The current drop target id sets each tile's dropping flag and the marker
 * GridHost paints. Column count and width come from the fixed kWidth, so the grid does not depend
 * on whether the scroll bar shows.
 */
#include "UI/QuickReply/QuickImagesPopover.h"

#include "Features/QuickReply/QuickImagesPopoverModel.h"
#include "UI/Look/FormStyle.h"
#include "UI/Look/SearchBox.h"
#include "UI/QuickReply/QuickImageTile.h"

#include <QAbstractButton>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The grid's surface. It draws the drop marker: a 3 px capsule in the
// accent colour in the gap before the tile a drag is over, where the
// dragged image will land.
class GridHost : public QWidget
{
public:
    using QWidget::QWidget;
    // Repaints both the old and the new marker areas, each grown by 1 px so antialiased edges are
    // cleared too. An unchanged marker returns early and repaints nothing.
    void setMarker(const QRect &marker)
    {
        if (marker == m_marker)
            return;
        // Invalidating the old area before replacing the rect is what erases the previous capsule.
        update(m_marker.adjusted(-1, -1, 1, 1));
        m_marker = marker;
        update(m_marker.adjusted(-1, -1, 1, 1));
    }
    QRect marker() const { return m_marker; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // A null rect means no tile is a drop target, so nothing is drawn; the host fills no
        // background of its own.
        if (m_marker.isNull())
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // A radius of 1.5, half the 3 px width, rounds the ends into a capsule.
        FormStyle::fillRounded(p, QRectF(m_marker), 1.5, FormStyle::accent(palette()));
    }

private:
    QRect m_marker;
};

} // namespace

// Every column needs kMinColumn plus one spacing except the last, so one spacing is added before
// dividing. Example: width 480 gives (480 + 12) / 116 = 4 columns. Width 100 gives 0, which is
// raised to 1.
int QuickImagesPopover::columnsFor(int width)
{
    return std::max(1, (width + kColumnSpacing) / (kMinColumn + kColumnSpacing));
}

// Splits what is left after the gaps among the columns. Example: width 480 has 4 columns and 3
// gaps, so each column is (480 − 36) / 4 = 111. The result is never below kMinColumn, even when
// the width is.
int QuickImagesPopover::columnWidth(int width)
{
    const int columns = columnsFor(width);
    return std::max(kMinColumn, (width - (columns - 1) * kColumnSpacing) / columns);
}

QuickImagesPopover::QuickImagesPopover(QWidget *parent)
    : QuickPickerFrame({.searchPlaceholder = u"搜索快捷图片"_s,
                        .manageToolTip = u"管理快捷图片（上传、改名、删除）"_s,
                        .manageAccessibleName = u"管理快捷图片"_s,
                        .manageObjectName = u"quickImagesManage"_s,
                        .hintObjectName = u"quickImagesHint"_s,
                        .countObjectName = u"quickImagesCount"_s,
                        .headerMargins = QMargins(14, 12, 14, 12),
                        .centreHeader = true},
                       parent)
    , m_model(new QuickImagesPopoverModel(this))
{
    setObjectName(u"QuickImagesPopover"_s);
    setFixedSize(kWidth, kHeight);
    // Search filtering happens in the model; the view only redraws when the model reports a
    // change.
    connect(searchBox(), &SearchBox::textChanged, m_model, &QuickImagesPopoverModel::setSearch);

    // The scroll area this builds becomes the frame's content page on the stack host it is given.
    finishFrame([this](QWidget *host) {
        m_gridScroll = new QScrollArea(host);
        m_gridScroll->setFrameShape(QFrame::NoFrame);
        // No horizontal scrolling: the column count is computed to fit the width.
        m_gridScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_gridScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        // Resizable, so the grid host follows the viewport's width.
        m_gridScroll->setWidgetResizable(true);
        m_gridScroll->viewport()->setAutoFillBackground(false);
        m_gridHost = new GridHost(m_gridScroll);
        m_gridHost->setAutoFillBackground(false);
        m_grid = new QGridLayout(m_gridHost);
        m_grid->setContentsMargins(kGridMargin, kGridMargin, kGridMargin, kGridMargin);
        m_grid->setHorizontalSpacing(kColumnSpacing);
        m_grid->setVerticalSpacing(kRowSpacing);
        // Leftover width is split evenly on both sides, and a few images still stack from the top.
        m_grid->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
        m_gridScroll->setWidget(m_gridHost);
        m_gridHost->setAutoFillBackground(false); // setWidget turned it on
        return m_gridScroll;
    });

    // The tab chain runs search then manage; rebuildTiles continues it through the tiles.
    setTabOrder(searchBox()->lineEdit(), manageButton());
    // Opening the picker puts the keyboard in the search box.
    setFocusProxy(searchBox()->lineEdit());
    // Queued through scheduleRefresh, so a rebuild that deletes tiles runs after the drop event
    // that changed the model has returned.
    connect(m_model, &QuickImagesPopoverModel::changed, this, &QuickImagesPopover::scheduleRefresh);
    // Shows an initial state before load() is called.
    refresh();
}

void QuickImagesPopover::load()
{
    m_model->load();
}

void QuickImagesPopover::refresh()
{
    // Tiles are rebuilt before showState, so the content page is current when it is selected.
    rebuildTiles();
    showState({.loading = m_model->loading(),
               .emptyText = m_model->emptyText(),
               .offersAdd = m_model->offersAdd(),
               .hint = m_model->hintText(),
               .failed = bool(m_model->error()),
               .count = m_model->countText()});
}

void QuickImagesPopover::rebuildTiles()
{
    // While loading, the list is empty, so no stale tiles sit behind the spinner page.
    const QList<QuickImage> visible = m_model->loading() ? QList<QuickImage>() : m_model->visible();
    // The same images in the same order keep the existing tiles, along with their focus, hover and
    // scroll position.
    if (visible == m_shown && m_tiles.size() == visible.size())
        return;
    // Saved because replacing the tiles resizes the host and would reset the scroll position.
    const int scroll = m_gridScroll->verticalScrollBar()->value();
    for (QuickImageTile *tile : std::as_const(m_tiles)) {
        // Hiding takes the tile out of view and out of the layout's space at once; the deletion
        // waits for the event loop.
        tile->hide();
        tile->deleteLater();
    }
    m_tiles.clear();
    // The room a scroll bar takes is kept free, so the grid never reflows.
    const int bar = m_gridScroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_gridScroll);
    // Derived from the fixed popover width minus the margins and a scroll bar's width, not from
    // the viewport. The columns are therefore the same whether or not the bar is showing.
    const int inner = kWidth - 2 * kGridMargin - bar;
    const int columns = columnsFor(inner);
    const int width = columnWidth(inner);
    for (qsizetype i = 0; i < visible.size(); ++i) {
        const QuickImage image = visible.at(i);
        auto *tile = new QuickImageTile(image, width, m_gridHost);
        // Row-major placement. Example: with 4 columns, index 5 goes to row 1, column 1.
        m_grid->addWidget(tile, int(i / columns), int(i % columns), Qt::AlignTop);
        const qint64 id = image.id;
        // The image is captured by value, so the signal carries the data the tile was built from.
        connect(tile, &QuickImageTile::picked, this, [this, image] { Q_EMIT imagePicked(image); });
        connect(tile, &QuickImageTile::dragEntered, this, [this, id] { setDropTarget(id); });
        connect(tile, &QuickImageTile::dragLeft, this, [this, id] {
            // Clears only when the tile being left is still the target. Otherwise a late leave
            // from tile A, arriving after tile B's enter, would erase B's marker.
            if (m_dropTarget == id)
                setDropTarget(std::nullopt);
        });
        connect(tile, &QuickImageTile::dropped, this, [this, id](const QString &text, bool *accepted) {
            // The model's answer becomes the drop event's accept or ignore.
            setDropTarget(std::nullopt);
            *accepted = m_model->drop(text, id);
        });
        m_tiles.append(tile);
    }
    // Tab goes through the tiles in reading order after the header.
    QWidget *previous = manageButton();
    for (QuickImageTile *tile : std::as_const(m_tiles)) {
        setTabOrder(previous, tile);
        previous = tile;
    }
    m_shown = visible;
    // Resizing the host first gives the scroll bar its new range; QScrollBar clamps the restored
    // value into that range.
    m_gridHost->adjustSize();
    m_gridScroll->verticalScrollBar()->setValue(scroll);
    // New tiles start without the dropping flag, and the marker needs their geometry, so the
    // target is reapplied. If the target id is gone, no tile matches and the marker clears.
    setDropTarget(m_dropTarget);
}

void QuickImagesPopover::setDropTarget(std::optional<qint64> id)
{
    m_dropTarget = id;
    QRect marker;
    for (QuickImageTile *tile : std::as_const(m_tiles)) {
        const bool dropping = id && tile->image().id == *id;
        tile->setDropping(dropping);
        // Only the first matching tile positions the marker.
        if (dropping && marker.isNull()) {
            // Layouts may not have placed a new tile yet; its geometry then
            // comes with the next refresh.
            const QRect g = tile->geometry();
            // Places a 3 px bar 8 px left of the tile, inside the 12 px column gap. For a
            // first-column tile, it falls in the 14 px grid margin instead.
            marker = QRect(g.left() - 8, g.top(), 3, g.height());
        }
    }
    // m_gridHost is created as a GridHost in the constructor, and this cast relies on that.
    static_cast<GridHost *>(m_gridHost)->setMarker(marker);
}
