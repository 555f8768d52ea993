/*
 * Implements the virtualised message list: one row per model message, each holding a height
 * (estimated, or measured at a width) and an optional layout, plus an array of cumulative tops
 * that maps a content y to a row by binary search. Model resets, insertions and data changes keep
 * the rows aligned with the model, reusing rows by message identity. Each change captures an
 * anchor first and restores it afterwards, so the reader's place holds. layoutVisible measures
 * rows around the view in up to four passes, rebuilding tops and restoring the anchor after each
 * pass, then drops layouts far from the view. Scrolls to the bottom repeat on timers unless the
 * reader scrolls, and a header button asks the controller for older messages.
 */
#include "UI/Chat/MessageList.h"

#include "Core/ChatStore.h"
#include "Core/Color.h"
#include "Core/ThemeStore.h"
#include "Features/Chat/ChatRoomController.h"
#include "Features/Chat/MessageBubble.h"
#include "Features/Chat/MessageListModel.h"
#include "UI/Chat/MessageMedia.h"
#include "UI/Chat/MessageRowLayout.h"
#include "UI/Chat/MessageStickers.h"
#include "Platform/Appearance.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetricsF>
#include <QHash>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace Qt::StringLiterals;

namespace {
constexpr int kOverscan = 240;      // rows this far off screen are laid out too
constexpr int kKeepLayouts = 120;   // rows this far from the view keep their layout
constexpr int kRefreshMs = 30'000;  // read marks of own messages time out
} // namespace

MessageList::MessageList(ChatRoomController *controller, QWidget *parent)
    : QAbstractScrollArea(parent)
    , m_controller(controller)
    , m_model(controller->model())
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(true);
    verticalScrollBar()->setSingleStep(40);

    auto *button = new QToolButton(viewport());
    button->setText(u"加载更早消息"_s);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(MessageRowLayout::footnoteFont());
    button->setFocusPolicy(Qt::TabFocus);
    button->hide();
    connect(button, &QToolButton::clicked, this, [this] {
        if (m_controller)
            m_controller->load(true);
    });
    m_loadEarlier = button;
    m_stickers = new MessageStickers(viewport());

    connectModel();
    // Every scroll the reader makes (wheel, keys, the scroll bar) comes as an
    // action of the bar; scrolls made here set its value and do not.
    connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this, [this] { ++m_readerScrolls; });
    // The first time paging reports loading finished, the view jumps to the bottom once;
    // m_sawLoadEnd keeps later paging changes, such as loading older messages, from doing it
    // again.
    connect(controller, &ChatRoomController::pagingChanged, this, [this] {
        syncHeader();
        if (m_controller && !m_controller->isLoading() && !m_sawLoadEnd) {
            m_sawLoadEnd = true;
            scrollToBottom();
        }
        viewport()->update();
    });
    connect(controller, &ChatRoomController::lastMessageChanged, this, &MessageList::scrollToBottom);
    connect(controller, &ChatRoomController::selfAvatarChanged, viewport(), qOverload<>(&QWidget::update));
    if (ChatStore *store = controller->store())
        connect(store, &ChatStore::conversationsChanged, viewport(), qOverload<>(&QWidget::update));
    connect(&ThemeStore::shared(), &ThemeStore::changed, viewport(), qOverload<>(&QWidget::update));
    // The lambda captures this, so the destructor clears the copier again.
    controller->setSelectionCopier([this] { return copySelection(); });

    m_refresh.setInterval(kRefreshMs);
    connect(&m_refresh, &QTimer::timeout, viewport(), qOverload<>(&QWidget::update));
    m_refresh.start();
    m_spinner.setInterval(80);
    // Each 80 ms tick turns the indicator 30 degrees, so a full turn takes 12 ticks, 0.96 s.
    connect(&m_spinner, &QTimer::timeout, this, [this] {
        m_spinnerAngle = (m_spinnerAngle + 30) % 360;
        viewport()->update();
    });

    // Rows already in the timeline.
    m_rows.reserve(size_t(m_model->rowCount()));
    // Initial rows start as estimates with measuredWidth 0, so the first layout pass measures
    // them.
    for (int i = 0; i < m_model->rowCount(); ++i)
        m_rows.push_back(Row{m_model->messageAt(i), estimate(*m_model->messageAt(i)), 0, nullptr});
    rebuildTops();
    syncHeader();
}

MessageList::~MessageList()
{
    if (m_controller)
        m_controller->setSelectionCopier({});
}

void MessageList::setMedia(MessageMedia *media)
{
    if (m_media)
        disconnect(m_media, nullptr, this, nullptr);
    m_media = media;
    if (media) {
        // When a picture finishes loading, only rows whose layout waits for media and uses that
        // url lose their layout, so they are measured again with the picture's size.
        connect(media, &MessageMedia::ready, this, [this](const QString &url) {
            for (Row &row : m_rows) {
                if (row.layout && row.layout->waitsForMedia() && row.layout->uses(url))
                    row.layout.reset(); // laid out again with the picture's size
            }
            viewport()->update();
        });
    }
    // Layouts are built with the media pointer, so a new media source drops every layout; heights
    // stay until the rows are measured again.
    for (Row &row : m_rows)
        row.layout.reset();
    viewport()->update();
}

// ---- the model ---------------------------------------------------------------------

void MessageList::connectModel()
{
    connect(m_model, &QAbstractItemModel::modelAboutToBeReset, this, [this] { m_pendingAnchor = captureAnchor(); });
    // Example: old rows A, B, C and a new model order B, C, D: B and C move across with their
    // heights and layouts, and D starts from an estimate.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        // Rows keep their heights and layouts across a reset: keyed by message.
        QHash<const ChatMessage *, size_t> old;
        old.reserve(qsizetype(m_rows.size()));
        for (size_t i = 0; i < m_rows.size(); ++i)
            old.insert(m_rows[i].message.data(), i);
        std::vector<Row> rows;
        rows.reserve(size_t(m_model->rowCount()));
        for (int i = 0; i < m_model->rowCount(); ++i) {
            const MessageRef &message = m_model->messageAt(i);
            const auto it = old.constFind(message.data());
            if (it != old.cend())
                rows.push_back(std::move(m_rows[*it]));
            else
                rows.push_back(Row{message, estimate(*message), 0, nullptr});
        }
        m_rows = std::move(rows);
        // A selection inside a message that left the model is cleared.
        if (m_selectionMessage && !rowOfMessage(m_selectionMessage))
            clearSelection();
        rebuildTops();
        restoreAnchor(m_pendingAnchor);
        viewport()->update();
    });
    connect(m_model, &QAbstractItemModel::rowsAboutToBeInserted, this,
            [this] { m_pendingAnchor = captureAnchor(); });
    // Rows are inserted at the model's own indices in ascending order, so after the loop they line
    // up with the model; restoring the anchor keeps the view still when older messages are put in
    // front.
    connect(m_model, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &, int first, int last) {
        for (int i = first; i <= last; ++i) {
            const MessageRef &message = m_model->messageAt(i);
            m_rows.insert(m_rows.begin() + i, Row{message, estimate(*message), 0, nullptr});
        }
        rebuildTops();
        restoreAnchor(m_pendingAnchor);
        viewport()->update();
    });
    // Only a row whose message object was replaced loses its layout and becomes an estimate again
    // (measuredWidth 0), keeping its old height until measured; indices past the row vector are
    // skipped.
    connect(m_model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
                for (int i = topLeft.row(); i <= bottomRight.row() && i < int(m_rows.size()); ++i) {
                    const MessageRef &message = m_model->messageAt(i);
                    if (m_rows[size_t(i)].message != message) {
                        if (m_selectionMessage == m_rows[size_t(i)].message)
                            clearSelection();
                        m_rows[size_t(i)].message = message;
                        m_rows[size_t(i)].layout.reset();
                        m_rows[size_t(i)].measuredWidth = 0;
                    }
                }
                viewport()->update();
            });
}

// Acts only when hasMore differs from what is shown; the header height shifts every row, so tops
// are rebuilt between capturing and restoring the anchor.
void MessageList::syncHeader()
{
    const bool more = m_controller && m_controller->hasMore();
    if (m_loadEarlier->isVisible() != more || m_headerShown != more) {
        const Anchor anchor = captureAnchor();
        m_headerShown = more;
        m_loadEarlier->setVisible(more);
        m_loadEarlier->adjustSize();
        rebuildTops();
        restoreAnchor(anchor);
    }
}

// ---- geometry ------------------------------------------------------------------------

int MessageList::contentWidth() const { return std::max(1, viewport()->width() - 2 * kInsetX); }

int MessageList::rowsTop() const
{
    if (!m_headerShown)
        return kInsetY;
    // Example: a 24-pixel button gives 12 + 8 + 24 + 8 = 52 before the first row.
    return kInsetY + 8 + m_loadEarlier->sizeHint().height() + kSpacing;
}

int MessageList::rowTop(int row) const { return rowsTop() + m_tops[size_t(row)]; }

int MessageList::contentHeight() const
{
    // m_tops.back() already includes one kSpacing after each row, so kAnchorHeight and kInsetY
    // follow the last row's spacing.
    return rowsTop() + (m_tops.empty() ? 0 : m_tops.back()) + kAnchorHeight + kInsetY;
}

QRect MessageList::rowRect(int row) const
{
    if (row < 0 || row >= rowCount())
        return {};
    return QRect(kInsetX, rowTop(row) - verticalScrollBar()->value(), contentWidth(), m_rows[size_t(row)].height);
}

int MessageList::rowAtContentY(int y) const
{
    if (m_rows.empty())
        return -1;
    const int local = y - rowsTop();
    // The last row whose top is at or above the point.
    const auto it = std::upper_bound(m_tops.begin(), m_tops.end() - 1, local);
    // Example: tops {0, 50, 120, 200} for three rows and local 60: upper_bound stops at 120, index
    // 2, so row 1. Points above the first row or below the last are clamped to row 0 or the last
    // row.
    const int row = int(it - m_tops.begin()) - 1;
    return std::clamp(row, 0, rowCount() - 1);
}

int MessageList::firstVisibleRow() const
{
    if (m_rows.empty())
        return -1;
    return rowAtContentY(verticalScrollBar()->value());
}

int MessageList::lastVisibleRow() const
{
    if (m_rows.empty())
        return -1;
    return rowAtContentY(verticalScrollBar()->value() + viewport()->height());
}

StickerImage *MessageList::stickerOf(int row) const
{
    if (row < 0 || row >= rowCount())
        return nullptr;
    return m_stickers->sticker(m_rows[size_t(row)].message.data());
}

int MessageList::stickerCount() const { return m_stickers->count(); }

void MessageList::syncStickers()
{
    // The flag is cleared first, so a later change can queue another sync.
    m_stickerSyncQueued = false;
    QList<MessageStickers::Placement> placements;
    const int first = firstVisibleRow();
    const int last = lastVisibleRow();
    const int y = verticalScrollBar()->value();
    // first is -1 when there are no rows, and the row >= 0 test then runs no iterations; rows
    // without a layout are skipped, and an empty list still goes to place.
    for (int row = first; row >= 0 && row <= last; ++row) {
        const Row &r = m_rows[size_t(row)];
        if (!r.layout || r.layout->kind() != MessageBubble::Kind::Sticker)
            continue;
        for (const MessageRowLayout::Piece &piece : r.layout->pieces()) {
            if (piece.kind != MessageRowLayout::Piece::Picture)
                continue;
            // Piece rectangles are in row coordinates; they are shifted by the inset and by the
            // row's top minus the scroll value into viewport coordinates.
            const QRect rect = piece.rect.translated(kInsetX, rowTop(row) - y).toAlignedRect();
            if (rect.intersects(viewport()->rect()))
                placements.append({r.message.data(), piece.url, rect});
        }
    }
    m_stickers->place(placements);
}

int MessageList::laidOutRows() const
{
    return int(std::count_if(m_rows.begin(), m_rows.end(), [](const Row &r) { return bool(r.layout); }));
}

const MessageRowLayout *MessageList::layoutOf(int row) const
{
    return row >= 0 && row < rowCount() ? m_rows[size_t(row)].layout.get() : nullptr;
}

// When the content fits the viewport the maximum is 0, so this is true at value 0.
bool MessageList::isAtBottom() const { return verticalScrollBar()->value() >= verticalScrollBar()->maximum(); }

// A cheap guess of a row's height until it is laid out.
int MessageList::estimate(const ChatMessage &m) const
{
    const MessageBubble::Kind kind = MessageBubble::kind(m);
    int h = MessageRowLayout::kAvatar;
    switch (kind) {
    case MessageBubble::Kind::Sticker: h = int(MessageRowLayout::kStickerSide); break;
    case MessageBubble::Kind::ItemCard: h = 100; break;
    case MessageBubble::Kind::StatusCard: h = 130; break;
    case MessageBubble::Kind::CompactCard: h = 76; break;
    case MessageBubble::Kind::Notice: h = 28; break;
    // Example: 100 characters, no newlines, content width 600: perLine = max(8, min(560, 450) /
    // 14) = 32, lines = 100 / 32 + 1 = 4, column = 16 + 80 = 96, so the height is max(kAvatar,
    // 96).
    case MessageBubble::Kind::Ordinary: {
        int column = 0;
        column += int(m.images.size()) * (int(MessageRowLayout::kImageBox.height()) + 6);
        column += int(m.videos.size()) * (int(MessageRowLayout::kVideoTile.height()) + 6);
        if (!m.text.isEmpty()) {
            // Never fewer than 8 characters per line, even in a very narrow view.
            const int perLine = std::max(8, int(std::min<qreal>(560, contentWidth() - 150) / 14));
            const int lines = int(m.text.size() / perLine) + 1 + int(m.text.count(u'\n'));
            column += 16 + lines * 20;
        }
        h = std::max(h, column);
        break;
    }
    }
    // Own messages get 16 more pixels in every kind.
    return h + (m.isSelf ? 16 : 0);
}

// m_tops gets one entry more than the rows: each row's top, then the end. Heights 40 and 60 with
// kSpacing 8 give {0, 48, 116}.
void MessageList::rebuildTops()
{
    m_tops.resize(m_rows.size() + 1);
    int y = 0;
    for (size_t i = 0; i < m_rows.size(); ++i) {
        m_tops[i] = y;
        y += m_rows[i].height + kSpacing;
    }
    m_tops[m_rows.size()] = y;
    updateScrollRange();
}

void MessageList::updateScrollRange()
{
    QScrollBar *bar = verticalScrollBar();
    // Not blocked: the scroll area shows or hides the bar on range changes.
    bar->setPageStep(viewport()->height());
    // The range is content height minus viewport height and never negative: content 1000 and
    // viewport 600 give 0..400.
    bar->setRange(0, std::max(0, contentHeight() - viewport()->height()));
    // The button is a child widget of the viewport and does not move with painted content, so it
    // is placed by hand against the scroll value.
    if (m_headerShown)
        m_loadEarlier->move((viewport()->width() - m_loadEarlier->sizeHint().width()) / 2,
                            kInsetY + 8 - bar->value());
}

// Places the header button as updateScrollRange does, because a value set here does not scroll
// child widgets.
void MessageList::setScrollValue(int value)
{
    QScrollBar *bar = verticalScrollBar();
    bar->setValue(value);
    if (m_headerShown)
        m_loadEarlier->move((viewport()->width() - m_loadEarlier->sizeHint().width()) / 2,
                            kInsetY + 8 - bar->value());
    viewport()->update();
}

MessageList::Anchor MessageList::captureAnchor() const
{
    Anchor anchor;
    if (m_rows.empty())
        return anchor;
    // bottom is set only when there is something to scroll; a list that fits the viewport is
    // anchored by its row instead.
    anchor.bottom = isAtBottom() && verticalScrollBar()->maximum() > 0;
    const int y = verticalScrollBar()->value();
    int row = rowAtContentY(y);
    // Prefer a row already measured at the top of the view: its place is
    // known, so newly measured rows around it do not shift what is read.
    const int last = rowAtContentY(y + viewport()->height());
    for (int r = row; r <= last; ++r) {
        if (m_rows[size_t(r)].measuredWidth == contentWidth()) {
            row = r;
            break;
        }
    }
    anchor.message = m_rows[size_t(row)].message;
    // offset is how far the view's top lies below the anchor row's top, so restoring puts that row
    // back at the same place on screen.
    anchor.offset = y - rowTop(row);
    return anchor;
}

std::optional<int> MessageList::rowOfMessage(const MessageRef &message) const
{
    if (!message)
        return std::nullopt;
    // Usually found where it was or near the end; fall back to a scan.
    for (size_t i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].message == message)
            return int(i);
    }
    return std::nullopt;
}

void MessageList::restoreAnchor(const Anchor &anchor)
{
    // bottom wins over top, which wins over the message; if the message is gone the scroll value
    // stays as it is.
    if (anchor.bottom) {
        setScrollValue(verticalScrollBar()->maximum());
        return;
    }
    if (anchor.top) {
        setScrollValue(0);
        return;
    }
    if (const std::optional<int> row = rowOfMessage(anchor.message))
        setScrollValue(std::clamp(rowTop(*row) + anchor.offset, 0, verticalScrollBar()->maximum()));
}

// ---- layout ----------------------------------------------------------------------------

bool MessageList::ensureRow(int row, qint64 nowMs)
{
    // Collects everything the layout depends on and rebuilds only when that differs from the
    // current layout's inputs. Returns true when the height changed or the row was an estimate or
    // measured at another width, which callers treat as moved geometry.
    Row &r = m_rows[size_t(row)];
    MessageRowLayout::Inputs inputs;
    inputs.message = r.message;
    inputs.showTime = m_model->showTime(row);
    inputs.readMark = ChatTimeline::readMarkText(r.message->shownReadStatus(nowMs));
    if (r.message->isSelf) {
        inputs.avatar = m_ownAvatar;
        inputs.name = m_ownName;
    } else {
        inputs.avatar = m_buyerAvatar;
        inputs.name = m_buyerName;
    }
    inputs.width = contentWidth();
    if (r.layout && r.layout->inputs() == inputs)
        return false;
    r.layout = std::make_unique<MessageRowLayout>(inputs, m_media);
    const bool changed = r.height != r.layout->height() || r.measuredWidth != inputs.width;
    r.height = r.layout->height();
    r.measuredWidth = inputs.width;
    return changed;
}

bool MessageList::layoutVisible()
{
    // m_inLayout blocks a nested call while a pass runs.
    if (m_inLayout || m_rows.empty() || !m_controller)
        return false;
    m_inLayout = true;
    // Names and avatars are read once here and used by every ensureRow call of this pass.
    const Conversation live = m_controller->live();
    m_buyerAvatar = live.otherUserAvatar;
    m_buyerName = live.otherUserName;
    m_ownAvatar = m_controller->ownAvatar();
    m_ownName = m_controller->account().title();
    const qint64 now = chatNowMs();
    bool moved = false;
    // Where the rows already measured and on screen are now: when one of
    // them moves or changes height, what is on screen moved.
    struct Placed
    {
        const ChatMessage *message;
        int top;
        int height;
    };
    const auto placed = [this] {
        std::vector<Placed> list;
        const int y = verticalScrollBar()->value();
        const int first = rowAtContentY(y);
        const int last = rowAtContentY(y + viewport()->height());
        for (int row = first; row <= last && row >= 0; ++row) {
            const Row &r = m_rows[size_t(row)];
            if (r.measuredWidth == contentWidth())
                list.push_back({r.message.data(), rowTop(row) - y, r.height});
        }
        return list;
    };
    const std::vector<Placed> before = placed();
    // A new width invalidates every layout at once and counts as a move, even before anything is
    // measured.
    if (m_laidOutWidth != contentWidth()) {
        m_laidOutWidth = contentWidth();
        for (Row &r : m_rows)
            r.layout.reset(); // heights stay as estimates for the new width
        moved = true;
    }
    // At most four passes. Each measures rows within kOverscan pixels of the view and, when
    // heights changed, rebuilds tops and restores the anchor, which can bring other rows into
    // range. The loop stops at the first pass that changes nothing, and only that pass drops far
    // layouts.
    for (int pass = 0; pass < 4; ++pass) {
        Anchor anchor = captureAnchor();
        // Measuring rows never moves a view that shows the very top: rows
        // above a measured one may have been estimates until now.
        anchor.top = verticalScrollBar()->value() == 0;
        const int y = verticalScrollBar()->value();
        const int first = rowAtContentY(std::max(0, y - kOverscan));
        const int last = rowAtContentY(y + viewport()->height() + kOverscan);
        bool changed = false;
        for (int row = first; row <= last; ++row)
            changed = ensureRow(row, now) || changed;
        if (!changed) {
            dropFarLayouts(first, last);
            break;
        }
        rebuildTops();
        restoreAnchor(anchor);
    }
    m_inLayout = false;
    if (moved)
        return true;
    const std::vector<Placed> after = placed();
    // True when any row that was measured and on screen before is now missing, or has another top
    // or height; rows measured for the first time in this pass do not count by themselves.
    return !std::all_of(before.begin(), before.end(), [&after](const Placed &b) {
        return std::any_of(after.begin(), after.end(), [&b](const Placed &a) {
            return a.message == b.message && a.top == b.top && a.height == b.height;
        });
    });
}

void MessageList::dropFarLayouts(int first, int last)
{
    // Keeps layouts within kKeepLayouts rows of the range: range 300..320 keeps rows 180..440.
    const int from = std::max(0, first - kKeepLayouts);
    const int to = std::min(rowCount() - 1, last + kKeepLayouts);
    // Only the neighbourhood of the previous view can hold layouts to drop.
    const int scanFrom = std::max(0, std::min(m_keptFrom, from));
    // With the initial 0 and -1 the first call scans from row 0 to the new end; afterwards the
    // previous window bounds the scan.
    const int scanTo = std::min(rowCount() - 1, std::max(m_keptTo, to));
    for (int i = scanFrom; i <= scanTo; ++i) {
        if (i < from || i > to)
            m_rows[size_t(i)].layout.reset();
    }
    m_keptFrom = from;
    m_keptTo = to;
}

void MessageList::scrollToBottom()
{
    // Each delayed scroll compares the reader's scroll count with the one taken here: a wheel turn
    // at 300 ms cancels the 700 ms scroll, while the 250 ms one has already run.
    const int round = m_readerScrolls;
    for (const int delay : kScrollDelaysMs) {
        // A zero delay runs at once rather than through a timer and is not counted as pending.
        if (delay == 0) {
            goBottom();
            continue;
        }
        ++m_pendingScrolls;
        QTimer::singleShot(delay, this, [this, round] {
            --m_pendingScrolls;
            // The reader has scrolled since: the view stays where they took it.
            if (round == m_readerScrolls)
                goBottom();
        });
    }
}

void MessageList::goBottom()
{
    // Lay out the last screen first, so the bottom is where it will stay.
    for (int pass = 0; pass < 4; ++pass) {
        setScrollValue(verticalScrollBar()->maximum());
        const int before = contentHeight();
        layoutVisible();
        if (contentHeight() == before)
            break;
    }
    setScrollValue(verticalScrollBar()->maximum());
}
