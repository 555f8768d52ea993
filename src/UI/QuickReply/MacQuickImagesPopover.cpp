/*
 * Builds the quick-image picker and keeps it in step with a QuickImagesPopoverModel. As in the
 * phrase picker, typing feeds the model's search, and each `changed` queues one refresh. That
 * refresh rebuilds the tile grid only when the visible images change, then picks the spinner,
 * empty or grid page and fills the footer. Tiles are laid out in a column count derived from the
 * popover width minus room for a scroll bar. Drag enter and leave track one drop target, shown
 * both on the tile and as a capsule painted by the grid host in the gap before it. A picked tile
 * leaves through `imagePicked`, and drops go to the model's `drop` with the target id.
 */
#include "UI/QuickReply/MacQuickImagesPopover.h"

#include "Features/QuickReply/QuickImagesPopoverModel.h"
#include "UI/Look/MacChatText.h"
#include "UI/Look/MFStyle.h"
#include "UI/Look/MacSearchBox.h"
#include "UI/Look/MacSpinner.h"
#include "UI/QuickReply/QuickImageTile.h"
#include "UI/QuickReply/QuickLinkButton.h"
#include "UI/QuickReply/QuickManageButton.h"
#include "UI/Look/Hairline.h"

#include <QAbstractButton>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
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
    // Both the old and the new rectangle are repainted, each grown by 1 px so the antialiased edge
    // of the capsule is fully erased and drawn. An unchanged marker returns early with no repaint.
    void setMarker(const QRect &marker)
    {
        if (marker == m_marker)
            return;
        update(m_marker.adjusted(-1, -1, 1, 1));
        m_marker = marker;
        update(m_marker.adjusted(-1, -1, 1, 1));
    }
    QRect marker() const { return m_marker; }

protected:
    // The host paints before its child tiles, so the capsule sits under them, in the gap beside a
    // tile.
    void paintEvent(QPaintEvent *) override
    {
        // A null rectangle means no drag is over any tile.
        if (m_marker.isNull())
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // A corner radius of 1.5 is half the 3 px width, which rounds the capsule's ends fully.
        MFStyle::fillRounded(p, QRectF(m_marker), 1.5, MFStyle::accent(palette()));
    }

private:
    QRect m_marker;
};

} // namespace

// Each column needs `kMinColumn` plus one spacing, except the last, which has none; one spacing is
// therefore added to `width` before dividing. With a minimum of 100 and a spacing of 10, for
// example, a width of 420 gives 430 / 110 = 3 columns. Any width yields at least 1 column.
int MacQuickImagesPopover::columnsFor(int width)
{
    return std::max(1, (width + kColumnSpacing) / (kMinColumn + kColumnSpacing));
}

// The room left after the gaps is shared equally, but never below `kMinColumn`. Continuing the
// example above, (420 − 2·10) / 3 = 133.
int MacQuickImagesPopover::columnWidth(int width)
{
    const int columns = columnsFor(width);
    return std::max(kMinColumn, (width - (columns - 1) * kColumnSpacing) / columns);
}

// Same structure as the phrase picker without the chip strip: header, hairline, stacked pages,
// hairline, footer.
MacQuickImagesPopover::MacQuickImagesPopover(QWidget *parent)
    : QWidget(parent)
    , m_model(new QuickImagesPopoverModel(this))
{
    setObjectName(u"MacQuickImagesPopover"_s);
    setFixedSize(kWidth, kHeight);
    const auto tertiary = [](const QPalette &pal) { return MFStyle::tertiary(pal); };
    const auto secondary = [](const QPalette &pal) { return MFStyle::secondary(pal); };

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Header: search and manage.
    auto *header = new QHBoxLayout;
    header->setContentsMargins(14, 12, 14, 12);
    header->setSpacing(10);
    m_search = new MacSearchBox(u"搜索快捷图片"_s, true, this);
    // One height with the manage button beside it.
    m_search->setBoxHeight(QuickManageButton::kSide);
    header->addWidget(m_search, 1, Qt::AlignVCenter);
    m_manage = new QuickManageButton(u"管理快捷图片（上传、改名、删除）"_s, u"管理快捷图片"_s, this);
    m_manage->setObjectName(u"quickImagesManage"_s);
    header->addWidget(m_manage, 0, Qt::AlignVCenter);
    column->addLayout(header);
    column->addWidget(new Hairline({.color = Hairline::mid()}, this));
    // The model filters; the grid follows through `changed`.
    connect(m_search, &MacSearchBox::textChanged, m_model, &QuickImagesPopoverModel::setSearch);
    connect(m_manage, &QAbstractButton::clicked, this, &MacQuickImagesPopover::manageRequested);

    // The grid, or the progress indicator, or the empty state.
    auto *stackHost = new QWidget(this);
    m_stack = new QStackedLayout(stackHost);
    m_spinnerPage = new QWidget(stackHost);
    auto *spinnerLayout = new QVBoxLayout(m_spinnerPage);
    spinnerLayout->addWidget(new MacSpinner(MacSpinner::Size::Regular, m_spinnerPage), 0, Qt::AlignCenter);
    m_stack->addWidget(m_spinnerPage);

    m_emptyPage = new QWidget(stackHost);
    auto *emptyLayout = new QVBoxLayout(m_emptyPage);
    emptyLayout->setSpacing(8);
    emptyLayout->addStretch(1);
    m_emptyText = new MacChatText({}, 13, secondary, m_emptyPage);
    m_emptyText->setAlignment(Qt::AlignCenter);
    emptyLayout->addWidget(m_emptyText, 0, Qt::AlignHCenter);
    m_add = new QuickLinkButton(u"去添加"_s, m_emptyPage);
    emptyLayout->addWidget(m_add, 0, Qt::AlignHCenter);
    emptyLayout->addStretch(1);
    m_stack->addWidget(m_emptyPage);
    connect(m_add, &QAbstractButton::clicked, this, &MacQuickImagesPopover::manageRequested);

    m_gridScroll = new QScrollArea(stackHost);
    m_gridScroll->setFrameShape(QFrame::NoFrame);
    m_gridScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_gridScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_gridScroll->setWidgetResizable(true);
    m_gridScroll->viewport()->setAutoFillBackground(false);
    // A GridHost, so that `setDropTarget` can draw the drop marker on the grid's own surface.
    m_gridHost = new GridHost(m_gridScroll);
    m_gridHost->setAutoFillBackground(false);
    m_grid = new QGridLayout(m_gridHost);
    m_grid->setContentsMargins(kGridMargin, kGridMargin, kGridMargin, kGridMargin);
    m_grid->setHorizontalSpacing(kColumnSpacing);
    m_grid->setVerticalSpacing(kRowSpacing);
    // Keeps the grid at the top and centred rather than spreading it over the viewport.
    m_grid->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    m_gridScroll->setWidget(m_gridHost);
    m_gridHost->setAutoFillBackground(false); // setWidget turned it on
    m_stack->addWidget(m_gridScroll);
    column->addWidget(stackHost, 1);
    column->addWidget(new Hairline({.color = Hairline::mid()}, this));

    // Footer.
    auto *footer = new QHBoxLayout;
    footer->setContentsMargins(16, 9, 16, 9);
    footer->setSpacing(6);
    m_hint = new MacChatText({}, 12, tertiary, this);
    m_hint->setObjectName(u"quickImagesHint"_s);
    footer->addWidget(m_hint, 1);
    m_count = new MacChatText({}, 12, tertiary, this);
    m_count->setObjectName(u"quickImagesCount"_s);
    footer->addWidget(m_count);
    column->addLayout(footer);

    // Tab moves from the search field to the manage button; `rebuildTiles` chains the tiles after
    // that button.
    setTabOrder(m_search->lineEdit(), m_manage);
    // Opening the picker puts the keyboard in the search box.
    setFocusProxy(m_search->lineEdit());
    connect(m_model, &QuickImagesPopoverModel::changed, this, &MacQuickImagesPopover::scheduleRefresh);
    refresh();
}

void MacQuickImagesPopover::load()
{
    m_model->load();
}

void MacQuickImagesPopover::scheduleRefresh()
{
    // Changes arrive from inside a tile's own events (a drop): redraw once
    // the event has returned, so no tile is deleted under itself.
    if (m_refreshQueued)
        return;
    // Folds several `changed` signals into one refresh; `refresh` clears the flag.
    m_refreshQueued = true;
    QMetaObject::invokeMethod(this, &MacQuickImagesPopover::refresh, Qt::QueuedConnection);
}

void MacQuickImagesPopover::refresh()
{
    m_refreshQueued = false;
    rebuildTiles();

    const QString empty = m_model->emptyText();
    // Loading wins over everything. Otherwise, a non-empty empty text selects the empty page; if
    // neither applies, the grid shows.
    if (m_model->loading())
        m_stack->setCurrentWidget(m_spinnerPage);
    else if (!empty.isEmpty())
        m_stack->setCurrentWidget(m_emptyPage);
    else
        m_stack->setCurrentWidget(m_gridScroll);
    m_emptyText->setText(empty);
    m_add->setVisible(m_model->offersAdd());

    m_hint->setText(m_model->hintText());
    // Red while the model reports an error, tertiary otherwise. The colour is set on every refresh
    // so a cleared error stops showing.
    if (m_model->error())
        m_hint->setColor([](const QPalette &pal) { return MFStyle::red(pal); });
    else
        m_hint->setColor([](const QPalette &pal) { return MFStyle::tertiary(pal); });
    m_count->setText(m_model->countText());
}

void MacQuickImagesPopover::rebuildTiles()
{
    // While loading, the list counts as empty, so stale tiles go away behind the spinner.
    const QList<QuickImage> visible = m_model->loading() ? QList<QuickImage>() : m_model->visible();
    // Tiles are reused only when the images and the tile count match the last build.
    if (visible == m_shown && m_tiles.size() == visible.size())
        return;
    const int scroll = m_gridScroll->verticalScrollBar()->value();
    for (QuickImageTile *tile : std::as_const(m_tiles)) {
        tile->hide();
        tile->deleteLater();
    }
    m_tiles.clear();
    // The room a scroll bar takes is kept free, so the grid never reflows.
    const int bar = m_gridScroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_gridScroll);
    // The inner width is the fixed popover width minus both grid margins and the reserved bar
    // width. It therefore stays the same whether or not a bar is showing.
    const int inner = kWidth - 2 * kGridMargin - bar;
    const int columns = columnsFor(inner);
    const int width = columnWidth(inner);
    for (qsizetype i = 0; i < visible.size(); ++i) {
        const QuickImage image = visible.at(i);
        auto *tile = new QuickImageTile(image, width, m_gridHost);
        // Tile `i` goes to row `i / columns`, column `i % columns`. With 3 columns, for example,
        // index 7 lands in row 2, column 1.
        m_grid->addWidget(tile, int(i / columns), int(i % columns), Qt::AlignTop);
        const qint64 id = image.id;
        // The whole image is captured by value, so `imagePicked` carries the record the tile was
        // built from.
        connect(tile, &QuickImageTile::picked, this, [this, image] { Q_EMIT imagePicked(image); });
        connect(tile, &QuickImageTile::dragEntered, this, [this, id] { setDropTarget(id); });
        connect(tile, &QuickImageTile::dragLeft, this, [this, id] {
            if (m_dropTarget == id)
                setDropTarget(std::nullopt);
        });
        // Clears the marker, then lets the model place the dragged text before image `id`. The
        // tile uses `*accepted` to accept or ignore its drop.
        connect(tile, &QuickImageTile::dropped, this, [this, id](const QString &text, bool *accepted) {
            setDropTarget(std::nullopt);
            *accepted = m_model->drop(text, id);
        });
        m_tiles.append(tile);
    }
    // Tab goes through the tiles in reading order after the header.
    QWidget *previous = m_manage;
    for (QuickImageTile *tile : std::as_const(m_tiles)) {
        setTabOrder(previous, tile);
        previous = tile;
    }
    m_shown = visible;
    // Sizes the host to the new grid before the scroll position is restored, so the value is
    // clamped against the new content height rather than the old one.
    m_gridHost->adjustSize();
    m_gridScroll->verticalScrollBar()->setValue(scroll);
    // A drag in progress keeps its marker on the rebuilt tiles, or loses it if that image is no
    // longer shown.
    setDropTarget(m_dropTarget);
}

// Only the first matching tile produces a marker: 3 px wide, as tall as the tile, with its left
// edge 8 px left of the tile. A tile at x = 20, for example, gets a marker covering x = 12 to 14.
void MacQuickImagesPopover::setDropTarget(std::optional<qint64> id)
{
    m_dropTarget = id;
    QRect marker;
    for (QuickImageTile *tile : std::as_const(m_tiles)) {
        const bool dropping = id && tile->image().id == *id;
        tile->setDropping(dropping);
        if (dropping && marker.isNull()) {
            // Layouts may not have placed a new tile yet; its geometry then
            // comes with the next refresh.
            const QRect g = tile->geometry();
            marker = QRect(g.left() - 8, g.top(), 3, g.height());
        }
    }
    // `m_gridHost` is always created as a GridHost in the constructor, which is what lets this
    // cast reach `setMarker`.
    static_cast<GridHost *>(m_gridHost)->setMarker(marker);
}
