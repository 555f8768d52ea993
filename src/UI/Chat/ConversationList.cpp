/*
 * Draws a scrolling list of conversation rows from a ConversationListModel by hand, with no item
 * view. Geometry comes from a fixed row pitch and the scroll bar's value. Structural model changes
 * recompute the scroll range and drop hover and press. Data changes only schedule a repaint, which
 * markDirty, paintFrame and paintEvent together throttle to at most one per screen frame. Avatars
 * and thumbnails are asked of the shared ImageStore during painting, and the viewport repaints
 * when they arrive. Clicks and plain Up/Down/Space/Enter emit rowChosen, and the chosen selection
 * comes back through setSelectedKey. After model changes, resizes and scrolls it checks whether
 * the last row is on screen and emits lastRowShown once for each new last row.
 */
#include "UI/Chat/ConversationList.h"

#include "Core/ChatStore.h"
#include "Core/ImageStore.h"
#include "Features/Chat/ChatListRules.h"
#include "Features/Chat/ConversationListModel.h"
#include "UI/Look/FormStyle.h"
#include "UI/Look/PlainText.h"

#include <QEasingCurve>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QToolTip>
#include <QVariantAnimation>

#include <algorithm>
#include <limits>

ConversationList::ConversationList(ConversationListModel *model, QWidget *parent)
    : QAbstractScrollArea(parent)
    , m_model(model)
    , m_store(model ? model->store() : nullptr)
    , m_rowHeight(rowHeight())
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    setAttribute(Qt::WA_Hover);
    FormStyle::trackKeyboardFocus();

    // The animation only drives the scroll bar's value. scrollRowToTop starts it, and
    // scrollContentsBy then repaints.
    m_scroll = new QVariantAnimation(this);
    m_scroll->setDuration(kLocateMs);
    m_scroll->setEasingCurve(QEasingCurve::InOutQuad);
    connect(m_scroll, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { verticalScrollBar()->setValue(value.toInt()); });

    if (model) {
        // Row insertions, removals, moves and resets change indices and content height, so they go
        // through modelChanged. A dataChanged keeps the layout and only needs a throttled repaint.
        connect(model, &QAbstractItemModel::modelReset, this, &ConversationList::modelChanged);
        connect(model, &QAbstractItemModel::rowsInserted, this, &ConversationList::modelChanged);
        connect(model, &QAbstractItemModel::rowsRemoved, this, &ConversationList::modelChanged);
        connect(model, &QAbstractItemModel::rowsMoved, this, &ConversationList::modelChanged);
        connect(model, &QAbstractItemModel::dataChanged, this, &ConversationList::markDirty);
    }
    // Single-shot timer that delays a repaint until the current frame interval has passed; see
    // markDirty.
    m_frame.setSingleShot(true);
    m_frame.setTimerType(Qt::PreciseTimer);
    connect(&m_frame, &QTimer::timeout, this, &ConversationList::paintFrame);
    if (m_store) {
        // Seller badges in merged lists read account names and avatars from the store at paint
        // time, so these changes only need a repaint.
        connect(m_store, &ChatStore::accountAvatarsChanged, viewport(), qOverload<>(&QWidget::update));
        connect(m_store, &ChatStore::accountsChanged, viewport(), qOverload<>(&QWidget::update));
    }
    connect(&ImageStore::shared(), &ImageStore::imageLoaded, viewport(), qOverload<>(&QWidget::update));
    // Sets the range for whatever rows the model already holds before its first signal.
    updateScrollRange();
}

ConversationList::~ConversationList() = default;

int ConversationList::rowHeight()
{
    // The padding sits once above and once below the row content inside the highlighted button.
    return ConversationRow::contentHeight() + 2 * kButtonPadY;
}

void ConversationList::setShowsSeller(bool on)
{
    if (m_showsSeller == on)
        return;
    m_showsSeller = on;
    viewport()->update();
}

void ConversationList::setSelectedKey(std::optional<std::pair<QString, QString>> key)
{
    // Setting the same key again does nothing. When the new key is in the model, the keyboard row
    // moves to it. When it is not, the keyboard row keeps its old place.
    if (m_selected == key)
        return;
    m_selected = std::move(key);
    const int row = selectedRow();
    if (row >= 0)
        m_keyRow = row;
    viewport()->update();
}

int ConversationList::selectedRow() const
{
    if (!m_selected || !m_model)
        return -1;
    return m_model->rowOf(m_selected->first, m_selected->second);
}

void ConversationList::setNow(std::optional<QDateTime> now)
{
    // A fixed clock, when given, replaces the current time in painting. The cached time texts were
    // made against the old clock, so they are dropped.
    m_now = std::move(now);
    m_timeTexts.clear();
    viewport()->update();
}

QString ConversationList::timeText(const Conversation &conv, const QDateTime &now)
{
    // Texts are told in whole minutes at most, so they are kept for the
    // minute they were made in.
    const qint64 minute = now.toSecsSinceEpoch() / 60;
    // The cache is keyed by last-message time and lives for one minute. At 125 s past the epoch
    // the minute is 2; at 180 s it becomes 3, so every text is rebuilt.
    if (minute != m_timeMinute) {
        m_timeTexts.clear();
        m_timeMinute = minute;
    }
    auto found = m_timeTexts.constFind(conv.lastMessageTime);
    if (found == m_timeTexts.cend())
        found = m_timeTexts.insert(conv.lastMessageTime, ConversationRow::timeText(conv, now));
    return *found;
}

// ---- geometry ----------------------------------------------------------------------------

QRect ConversationList::rowRect(int row) const
{
    // Row tops sit kPadY below the content top, one rowPitch() apart, shifted up by the scroll
    // value. Each row is m_rowHeight tall.
    return QRect(0, kPadY + row * rowPitch() - verticalScrollBar()->value(), viewport()->width(), m_rowHeight);
}

int ConversationList::rowAt(const QPoint &pos) const
{
    const int count = m_model ? m_model->rowCount() : 0;
    // Returns -1 above the first row, past the last row, or in the gap between rows. Say the pitch
    // is 70 and the height 64: content y 135 gives row 1 at offset 65, which is at least 64, so
    // the point falls in the gap.
    const int y = pos.y() + verticalScrollBar()->value() - kPadY;
    if (y < 0 || count == 0)
        return -1;
    const int row = y / rowPitch();
    if (row >= count || y - row * rowPitch() >= m_rowHeight)
        return -1;
    return row;
}

int ConversationList::firstVisibleRow() const
{
    const int count = m_model ? m_model->rowCount() : 0;
    if (count == 0)
        return -1;
    // Both ends are clamped, so a scroll value inside the top padding gives row 0, and a row past
    // the end gives count - 1.
    const int y = std::max(0, verticalScrollBar()->value() - kPadY);
    return std::min(count - 1, y / rowPitch());
}

int ConversationList::lastVisibleRow() const
{
    const int count = m_model ? m_model->rowCount() : 0;
    if (count == 0)
        return -1;
    // Uses the viewport's last pixel row, so a row that only starts at the bottom edge still
    // counts as visible.
    const int y = std::max(0, verticalScrollBar()->value() + viewport()->height() - 1 - kPadY);
    return std::min(count - 1, y / rowPitch());
}

int ConversationList::scrollTargetFor(int row) const
{
    // The offset row * pitch puts the row's top kPadY below the viewport top. Clamping to the
    // maximum stops rows near the end from asking for more scroll than exists.
    return std::clamp(row * rowPitch(), 0, verticalScrollBar()->maximum());
}

void ConversationList::updateScrollRange()
{
    const int count = m_model ? m_model->rowCount() : 0;
    // Padding top and bottom plus every pitch, less the spacing after the last row. An empty model
    // gives 0, and so a 0..0 range.
    const int content = count > 0 ? 2 * kPadY + count * rowPitch() - kRowSpacing : 0;
    QScrollBar *bar = verticalScrollBar();
    bar->setRange(0, std::max(0, content - viewport()->height()));
    bar->setPageStep(viewport()->height());
    // A wheel notch moves a third of a row, and never less than one pixel.
    bar->setSingleStep(std::max(1, rowPitch() / 3));
}

void ConversationList::scrollRowToTop(int row, bool animated)
{
    if (!m_model || row < 0 || row >= m_model->rowCount())
        return;
    const QString account = m_model->accountId(row);
    const QString cid = m_model->cid(row);
    // The row is remembered by account and cid and looked up again one event-loop turn later, so
    // model changes in between move the target with its conversation. If the conversation is gone,
    // nothing happens. A hidden list, or a call without animation, jumps straight to the target.
    QTimer::singleShot(0, this, [this, account, cid, animated] {
        if (!m_model)
            return;
        const int now = m_model->rowOf(account, cid);
        if (now < 0)
            return;
        const int target = scrollTargetFor(now);
        m_scroll->stop();
        if (!animated || !isVisible()) {
            verticalScrollBar()->setValue(target);
            return;
        }
        m_scroll->setStartValue(verticalScrollBar()->value());
        m_scroll->setEndValue(target);
        m_scroll->start();
    });
}

bool ConversationList::isScrollAnimating() const
{
    return m_scroll->state() == QAbstractAnimation::Running;
}

void ConversationList::ensureVisible(int row)
{
    const QRect r = rowRect(row);
    QScrollBar *bar = verticalScrollBar();
    // A row above the view scrolls so its top lies kPadY below the viewport top. A row below
    // scrolls so its bottom lies kPadY above the bottom edge. A row already in view leaves the
    // scroll untouched.
    if (r.top() < 0)
        bar->setValue(bar->value() + r.top() - kPadY);
    else if (r.bottom() >= viewport()->height())
        bar->setValue(bar->value() + r.bottom() - viewport()->height() + 1 + kPadY);
}

// ---- following the model -------------------------------------------------------------------

void ConversationList::modelChanged()
{
    // Hover and press rows are cleared because their indices may now point at other conversations.
    updateScrollRange();
    m_hover = -1;
    m_pressed = -1;
    markDirty();
    // Told after the model's change has ended, never from inside it.
    QMetaObject::invokeMethod(this, &ConversationList::checkLastRow, Qt::QueuedConnection);
}

int ConversationList::frameIntervalMs() const
{
    // No screen, or a rate outside 24–240 Hz, falls back to 16 ms. Otherwise the interval is
    // truncated to whole milliseconds with a floor of 4: 60 Hz gives 16 and 144 Hz gives 6.
    const QScreen *shown = screen();
    const qreal hz = shown ? shown->refreshRate() : 0;
    if (hz < 24 || hz > 240)
        return 16;
    return std::max(4, int(1000.0 / hz));
}

void ConversationList::markDirty()
{
    if (m_frame.isActive() || m_dirty)
        return; // the frame that is due draws this change too
    // With no paint yet, the elapsed time counts as infinite. If a full frame has passed since the
    // last paint, the repaint is requested now. Otherwise the timer waits out the rest: with a 16
    // ms frame and a paint 10 ms ago, it fires in 6 ms.
    const qint64 since = m_lastPaint.isValid() ? m_lastPaint.elapsed() : std::numeric_limits<qint64>::max();
    const int frame = frameIntervalMs();
    if (since >= frame) {
        paintFrame();
        return;
    }
    m_frame.start(int(frame - since));
}

void ConversationList::paintFrame()
{
    // m_dirty makes further markDirty calls return at once until paintEvent clears it, so a burst
    // of changes costs one paint.
    m_dirty = true;
    viewport()->update();
}

void ConversationList::checkLastRow()
{
    // The key is cleared whenever the last row is off screen, so scrolling away and back emits
    // again. New rows appended by paging give a different key, so they also emit.
    const int count = m_model ? m_model->rowCount() : 0;
    if (count == 0 || !isVisible() || lastVisibleRow() != count - 1) {
        m_lastShownKey.clear();
        return;
    }
    const QString key = m_model->accountId(count - 1) + u'|' + m_model->cid(count - 1);
    if (key == m_lastShownKey)
        return;
    m_lastShownKey = key;
    Q_EMIT lastRowShown();
}

QImage ConversationList::picture(const QString &url, int maxPixel)
{
    // An empty URL gives a null image. A cache miss asks the store only once for each URL and size
    // pair, and the imageLoaded connection repaints once the image arrives.
    if (url.isEmpty())
        return {};
    ImageStore &store = ImageStore::shared();
    const RemoteImage hit = store.cached(url, maxPixel);
    if (!hit.isNull())
        return hit.image;
    const QString key = url + u'@' + QString::number(maxPixel);
    if (!m_requested.contains(key)) {
        m_requested.insert(key);
        store.image(url, maxPixel);
    }
    return {};
}

// ---- painting -----------------------------------------------------------------------------------

void ConversationList::paintEvent(QPaintEvent *event)
{
    // Clears the flag and restarts the frame clock before anything else, so markDirty's throttling
    // measures from this paint even when the model is empty.
    m_dirty = false;
    m_lastPaint.start();
    ++m_paints;
    QPainter p(viewport());
    const QPalette &pal = palette();
    if (!m_model || m_model->rowCount() == 0)
        return;
    const int first = firstVisibleRow();
    const int last = lastVisibleRow();
    const int selected = selectedRow();
    const QDateTime now = m_now.value_or(QDateTime::currentDateTime());
    const QList<ChatAccount> accounts = m_store ? m_store->accounts() : QList<ChatAccount>{};
    // Only rows between the first and last visible ones are visited, and those outside the exposed
    // rectangle are skipped.
    for (int row = first; row <= last && row >= 0; ++row) {
        const QRect r = rowRect(row);
        if (!r.intersects(event->rect()))
            continue;
        const QRectF button = QRectF(r).adjusted(kInset, 0, -kInset, 0);
        QColor fill;
        // The selection tint (accent at 16%) wins over the hover tint (primary at 5.5%) on the
        // same row.
        if (row == selected)
            fill = FormStyle::accent(pal, 0.16);
        else if (row == m_hover)
            fill = FormStyle::primary(pal, 0.055);
        if (fill.isValid())
            FormStyle::fillRounded(p, button, kRadius, fill);
        // The focus ring marks the keyboard row, which can differ from the selected row. It is
        // drawn only while the list has focus and focus is being shown.
        if (row == m_keyRow && hasFocus() && FormStyle::showsFocus(this))
            FormStyle::focusRing(p, button.adjusted(1, 1, -1, -1), kRadius - 1, pal);

        const Conversation &conv = m_model->conversation(row);
        ConversationRow::Look look;
        look.now = now;
        look.time = timeText(conv, now);
        look.avatar = picture(conv.otherUserAvatar, ImageStore::kDefaultMaxPixel);
        look.thumb = picture(conv.itemImage, ConversationRow::kThumbPixels);
        std::optional<ChatAccount> seller;
        // An account the store does not know still gets a badge, from a blank ChatAccount that
        // holds only its id. The optional lives for the whole iteration, because look.seller
        // points into it.
        if (m_showsSeller && m_store) {
            const QString &accountId = m_model->accountId(row);
            seller = m_store->account(accountId);
            if (!seller) {
                seller = ChatAccount{};
                seller->accountId = accountId;
            }
            look.seller = &*seller;
            // The tag colour depends on the full account list, which is read once per paint above.
            look.tagColor = ChatListRules::tagColor(accounts, accountId);
            look.sellerAvatar = picture(m_store->accountAvatars().value(accountId), ImageStore::kDefaultMaxPixel);
        }
        const QRectF content = button.adjusted(kButtonPadX, kButtonPadY, -kButtonPadX, -kButtonPadY);
        ConversationRow::paint(p, content, conv, look, this);
    }
}

void ConversationList::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollRange();
    checkLastRow();
}

void ConversationList::scrollContentsBy(int, int)
{
    viewport()->update();
    checkLastRow();
}

void ConversationList::changeEvent(QEvent *event)
{
    QAbstractScrollArea::changeEvent(event);
    // A font change resets the shared row style before the height is measured again. Both palette
    // and font changes recompute the scroll range and repaint.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange) {
        if (event->type() == QEvent::FontChange)
            ConversationRow::resetStyle();
        m_rowHeight = rowHeight();
        updateScrollRange();
        viewport()->update();
    }
}

// ---- input ------------------------------------------------------------------------------------------

void ConversationList::setHover(int row)
{
    if (m_hover == row)
        return;
    m_hover = row;
    viewport()->update();
}

void ConversationList::mouseMoveEvent(QMouseEvent *event)
{
    setHover(rowAt(event->position().toPoint()));
    QAbstractScrollArea::mouseMoveEvent(event);
}

void ConversationList::leaveEvent(QEvent *event)
{
    setHover(-1);
    QAbstractScrollArea::leaveEvent(event);
}

void ConversationList::mousePressEvent(QMouseEvent *event)
{
    // Only a left press records a row; any other button clears it, so its release chooses nothing.
    m_pressed = event->button() == Qt::LeftButton ? rowAt(event->position().toPoint()) : -1;
    QAbstractScrollArea::mousePressEvent(event);
}

void ConversationList::mouseReleaseEvent(QMouseEvent *event)
{
    const int row = rowAt(event->position().toPoint());
    // A click counts only when the left button is released over the same row it was pressed on.
    // That row also becomes the keyboard row.
    if (event->button() == Qt::LeftButton && row >= 0 && row == m_pressed) {
        m_keyRow = row;
        Q_EMIT rowChosen(row);
    }
    m_pressed = -1;
    QAbstractScrollArea::mouseReleaseEvent(event);
}

void ConversationList::keyPressEvent(QKeyEvent *event)
{
    const int count = m_model ? m_model->rowCount() : 0;
    // Arrow keys held with Alt, Ctrl or Meta are not handled here and go on to the base class.
    const bool plain = !(event->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier));
    if (count > 0 && plain && (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)) {
        const int step = event->key() == Qt::Key_Up ? -1 : 1;
        // Starts from the keyboard row when it is still in range, else from the selected row,
        // which may be -1. ChatListRules::moveTarget picks the next row, and that row is chosen at
        // once, not just focused.
        const int current = m_keyRow >= 0 && m_keyRow < count ? m_keyRow : selectedRow();
        const int row = ChatListRules::moveTarget(count, current, step);
        m_keyRow = row;
        ensureVisible(row);
        Q_EMIT rowChosen(row);
        return;
    }
    if (count > 0 && plain && (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return
                               || event->key() == Qt::Key_Enter)) {
        // Space and Enter choose the keyboard row again, and do nothing when it is out of range.
        if (m_keyRow >= 0 && m_keyRow < count)
            Q_EMIT rowChosen(m_keyRow);
        return;
    }
    // Home and End only scroll; the selection and keyboard row stay where they are.
    if (event->key() == Qt::Key_Home) {
        verticalScrollBar()->setValue(0);
        return;
    }
    if (event->key() == Qt::Key_End) {
        verticalScrollBar()->setValue(verticalScrollBar()->maximum());
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void ConversationList::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    // The first focus puts the keyboard row on the selection, or on row 0 when nothing is
    // selected.
    if (m_keyRow < 0)
        m_keyRow = std::max(0, selectedRow());
    viewport()->update();
}

void ConversationList::focusOutEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

bool ConversationList::viewportEvent(QEvent *event)
{
    // Only in seller-showing lists, and only over a row's seller badge, a tooltip shows the
    // account title, or its id when the store lacks the account. Anywhere else any shown tooltip
    // is hidden. Both paths return true, which keeps the base class from handling the event.
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const int row = rowAt(help->pos());
        if (m_showsSeller && m_store && row >= 0) {
            const QRect r = rowRect(row);
            // Recomputes the row's content rectangle with the same insets and padding that
            // paintEvent uses, so the badge hit area matches what was drawn.
            const QRectF content = QRectF(r).adjusted(kInset + kButtonPadX, kButtonPadY, -kInset - kButtonPadX,
                                                      -kButtonPadY);
            if (ConversationRow::badgeRect(content).contains(help->pos())) {
                const std::optional<ChatAccount> seller = m_store->account(m_model->accountId(row));
                const QString name = seller ? seller->title() : m_model->accountId(row);
                QToolTip::showText(help->globalPos(), PlainText::toolTip(name), viewport());
                return true;
            }
        }
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

#include "moc_ConversationList.cpp"
