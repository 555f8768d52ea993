/*
 * A horizontal strip that shows a wider content widget through a viewport and moves it by drag,
 * wheel, arrow buttons or focus. m_x is the content's offset and stays between -maxOffset and 0.
 * setOffset clamps it and either jumps or animates, and apply then sizes the viewport around
 * whichever arrows show and moves the content. The strip filters events of the viewport and of
 * every widget in the content. Drags that start over child buttons therefore still scroll, focus
 * changes reveal the focused child, and layout changes re-measure the content.
 */
#include "UI/Look/DragScroll.h"

#include "Platform/Appearance.h"
#include "Platform/Icons.h"

#include <QAbstractButton>
#include <QChildEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>
#include <QToolButton>
#include <QVariantAnimation>
#include <QWheelEvent>

#include <cmath>

namespace {

// The round arrow of the strip: the symbol at 11 px, bold, secondary colour,
// in a 22 px circle with a faint hairline, in a lane of its own.
class ArrowButton : public QToolButton
{
public:
    ArrowButton(const QString &symbol, QWidget *parent)
        : QToolButton(parent)
        , m_symbol(symbol)
    {
        // The button is as wide as the arrow lane and as tall as the circle; the circle sits 2 px
        // in from its left edge.
        setFixedSize(DragScroll::kArrowLane, DragScroll::kArrowSize);
        setCursor(Qt::ArrowCursor);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF circle(2, 0, DragScroll::kArrowSize, DragScroll::kArrowSize);
        QColor material = Appearance::textBackground(this);
        // The backdrop is nearly opaque, and more so while the button is pressed.
        material.setAlphaF(isDown() ? 0.98f : 0.9f);
        p.setBrush(material);
        p.setPen(QPen(Appearance::primary(this, 0.08), 0.5));
        p.drawEllipse(circle.adjusted(0.25, 0.25, -0.25, -0.25));
        const int s = 11;
        const QPixmap icon = Icons::pixmap(m_symbol, s, Appearance::secondary(this), devicePixelRatioF());
        p.drawPixmap(QPointF(circle.center().x() - s / 2.0, circle.center().y() - s / 2.0), icon);
    }

private:
    QString m_symbol;
};

// An arrow shows while the content can move further towards its side.
bool stripLeftArrowAt(qreal x, qreal maxOffset) { return maxOffset > 1 && x < -1; }
bool stripRightArrowAt(qreal x, qreal maxOffset) { return maxOffset > 1 && x > 1 - maxOffset; }

} // namespace

DragScroll::DragScroll(QWidget *content, QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_viewport = new QWidget(this);
    m_viewport->installEventFilter(this);
    m_left = new ArrowButton(QStringLiteral("chevron.left"), this);
    m_right = new ArrowButton(QStringLiteral("chevron.right"), this);
    m_left->hide();
    m_right->hide();
    // The left arrow moves the content towards offset 0, and the right arrow moves it further
    // negative, each by kArrowStep and animated.
    connect(m_left, &QToolButton::clicked, this, [this] { setOffset(m_x + kArrowStep, true); });
    connect(m_right, &QToolButton::clicked, this, [this] { setOffset(m_x - kArrowStep, true); });

    m_animation = new QVariantAnimation(this);
    m_animation->setDuration(kArrowAnimationMs);
    m_animation->setEasingCurve(QEasingCurve::OutCubic);
    // Animation frames write m_x directly and re-apply it without going through setOffset.
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_x = v.toReal();
        apply();
    });
    setContent(content);
}

qreal DragScroll::maxOffsetFor(qreal contentWidth, qreal stripWidth)
{
    return std::max<qreal>(0, contentWidth - stripWidth);
}

qreal DragScroll::clamp(qreal x, qreal maxOffset) { return std::min<qreal>(std::max(x, -maxOffset), 0); }

qreal DragScroll::wheelStep(qreal dx, qreal dy, bool precise)
{
    const qreal factor = precise ? 1.0 : kWheelLineFactor;
    const qreal delta = std::abs(dx) > std::abs(dy) ? dx : dy;
    return delta * factor;
}

qreal DragScroll::maxOffset() const { return maxOffsetFor(m_contentSize.width(), width()); }

void DragScroll::setContent(QWidget *content)
{
    // The strip owns its content. The old content is deleted later, from the event loop, not at
    // once.
    if (m_content)
        m_content->deleteLater();
    m_content = content;
    if (content) {
        content->setParent(m_viewport);
        // The content and all its widget descendants are filtered now; the ChildAdded case in
        // eventFilter covers children added later.
        watch(content);
        content->show();
    }
    measure();
}

void DragScroll::watch(QObject *object)
{
    object->installEventFilter(this);
    for (QObject *child : object->children()) {
        if (child->isWidgetType())
            watch(child);
    }
}

void DragScroll::measure()
{
    // The natural size is the larger of the size hint and the minimum hint in each dimension. The
    // content is always resized to it, never to the strip's width. The offset is then clamped
    // again, because maxOffset may have shrunk.
    const QSize natural = m_content ? m_content->sizeHint().expandedTo(m_content->minimumSizeHint()) : QSize();
    if (natural != m_contentSize) {
        m_contentSize = natural;
        updateGeometry();
    }
    if (m_content)
        m_content->resize(m_contentSize);
    setOffset(m_x, false);
}

QSize DragScroll::sizeHint() const
{
    // Without content height the strip still keeps kEmptyHeight.
    const int h = m_contentSize.height() > 0 ? m_contentSize.height() : kEmptyHeight;
    return {m_contentSize.width(), h};
}

// The strip may shrink to zero width; the hidden part is reached by scrolling.
QSize DragScroll::minimumSizeHint() const { return {0, sizeHint().height()}; }

void DragScroll::setOffset(qreal x, bool animated)
{
    const qreal c = clamp(x, maxOffset());
    m_animation->stop();
    // qFuzzyCompare is unreliable near zero, so both values are shifted by 1. A target equal to
    // the current offset is set at once instead of starting an empty animation.
    if (animated && !qFuzzyCompare(c + 1, m_x + 1)) {
        m_animation->setStartValue(m_x);
        m_animation->setEndValue(c);
        m_animation->start();
    } else {
        m_x = c;
        apply();
    }
    // m_base takes the target at once, even while the animation is still running.
    m_base = c;
}

void DragScroll::apply()
{
    // The view gives way to the arrows that show; the content keeps its
    // place in the strip.
    const QRect view = viewportRect();
    m_viewport->setGeometry(view);
    if (m_content)
        m_content->move(qRound(m_x) - view.left(), 0);
    updateArrows();
}

void DragScroll::ensureVisible(const QWidget *child)
{
    if (child)
        ensureVisible(child, child->rect());
}

void DragScroll::ensureVisible(const QWidget *child, const QRect &part, bool animated)
{
    // Only the content itself or widgets inside it are scrolled to.
    if (!child || !m_content || (child != m_content && !m_content->isAncestorOf(child)))
        return;
    const QRect r(child->mapTo(m_content, part.topLeft()), part.size());
    setOffset(revealOffset(m_x, r.left(), r.right(), maxOffset(), width()), animated);
}

std::pair<int, int> DragScroll::viewSpan(qreal x, qreal maxOffset, int stripWidth)
{
    const int from = stripLeftArrowAt(x, maxOffset) ? kArrowLane : 0;
    const int to = stripRightArrowAt(x, maxOffset) ? stripWidth - kArrowLane : stripWidth;
    // `to` never falls below `from`, so a strip narrower than both lanes gets an empty view
    // instead of a negative width.
    return {from, std::max(from, to)};
}

qreal DragScroll::revealOffset(qreal x, int left, int right, qreal maxOffset, int stripWidth)
{
    // Example with strip width 300 and lane L: a part at content x 400 to 449, seen from x = 0,
    // reaches the right lane. x becomes 300 − L − 1 − 449 = −150 − L, which puts the part's right
    // edge just before the lane. The result is then clamped.
    x = clamp(x, maxOffset);
    const auto [viewLeft, viewRight] = viewSpan(x, maxOffset, stripWidth);
    // Moving towards the start keeps the left arrow unless the start is
    // reached (then the view begins at 0 and the part is inside anyway); the
    // same at the other end.
    if (left + x < viewLeft)
        x = kArrowLane - left;
    else if (right + x >= viewRight)
        x = stripWidth - kArrowLane - 1 - right;
    return clamp(x, maxOffset);
}

QRect DragScroll::viewportRect() const
{
    const auto [from, to] = viewSpan(m_x, maxOffset(), width());
    return QRect(from, 0, to - from, height());
}

bool DragScroll::leftArrowVisible() const { return stripLeftArrowAt(m_x, maxOffset()); }

bool DragScroll::rightArrowVisible() const { return stripRightArrowAt(m_x, maxOffset()); }

void DragScroll::updateArrows()
{
    // The arrows are centred vertically at the two ends and raised above the viewport so the
    // content never covers them.
    const int y = (height() - m_left->height()) / 2;
    m_left->move(0, y);
    m_right->move(width() - m_right->width(), y);
    m_left->setVisible(leftArrowVisible());
    m_right->setVisible(rightArrowVisible());
    m_left->raise();
    m_right->raise();
}

void DragScroll::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    setOffset(m_x, false);
}

void DragScroll::wheelEvent(QWheelEvent *event)
{
    // With nothing to scroll the event is ignored and passes on to the enclosing views.
    if (maxOffset() <= 1) {
        event->ignore(); // passes on to the enclosing views
        return;
    }
    const bool precise = !event->pixelDelta().isNull();
    // Trackpad pixel deltas are used as they are. Wheel angle deltas come in units of 120 per
    // notch, so they become notch counts, which wheelStep then scales. wheelStep uses whichever
    // axis moved more, so a vertical wheel scrolls sideways.
    const QPointF delta = precise ? QPointF(event->pixelDelta()) : QPointF(event->angleDelta()) / 120.0;
    setOffset(m_x + wheelStep(delta.x(), delta.y(), precise), false);
    event->accept();
}

bool DragScroll::dragPress(const QPointF &globalPos)
{
    m_pressed = true;
    m_dragging = false;
    m_pressPos = globalPos;
    m_animation->stop();
    m_base = m_x;
    // The press is never consumed, so children still receive it.
    return false;
}

bool DragScroll::dragMove(const QPointF &globalPos, QObject *target)
{
    if (!m_pressed)
        return false;
    const qreal dx = globalPos.x() - m_pressPos.x();
    const qreal dy = globalPos.y() - m_pressPos.y();
    // Movement under kDragThreshold still counts as a click. Positions are global, so they stay
    // comparable while the content moves under the pointer.
    if (!m_dragging && std::hypot(dx, dy) >= kDragThreshold) {
        m_dragging = true;
        // The press becomes a drag: the button under it must not click.
        for (QObject *o = target; o && o != this; o = o->parent()) {
            if (auto *button = qobject_cast<QAbstractButton *>(o))
                button->setDown(false);
        }
    }
    if (!m_dragging)
        return false;
    // The offset is the press-time base plus the total movement, not a sum of steps.
    m_x = clamp(m_base + dx, maxOffset());
    apply();
    return true;
}

bool DragScroll::dragRelease()
{
    const bool wasDragging = m_dragging;
    // The result tells eventFilter whether to swallow the release, so that a drag does not end in
    // a click.
    if (m_dragging)
        m_base = m_x;
    m_pressed = false;
    m_dragging = false;
    return wasDragging;
}

bool DragScroll::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ChildAdded:
        if (auto *child = static_cast<QChildEvent *>(event)->child(); child && child->isWidgetType())
            watch(child);
        break;
    case QEvent::FocusIn:
        if (watched != m_content && watched->isWidgetType())
            ensureVisible(static_cast<QWidget *>(watched));
        break;
    case QEvent::LayoutRequest:
        // Queued, so the content is measured after the pending layout request has been handled,
        // not in the middle of it.
        if (watched == m_content)
            QMetaObject::invokeMethod(this, [this] { measure(); }, Qt::QueuedConnection);
        break;
    case QEvent::MouseButtonPress: {
        auto *e = static_cast<QMouseEvent *>(event);
        if (e->button() == Qt::LeftButton)
            dragPress(e->globalPosition());
        break;
    }
    case QEvent::MouseMove: {
        auto *e = static_cast<QMouseEvent *>(event);
        if (dragMove(e->globalPosition(), watched))
            return true;
        break;
    }
    case QEvent::MouseButtonRelease: {
        auto *e = static_cast<QMouseEvent *>(event);
        if (e->button() == Qt::LeftButton && dragRelease())
            return true; // a drag, not a click
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void DragScroll::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        dragPress(event->globalPosition());
    // Every press is accepted, so presses on the strip itself do not reach its parents.
    event->accept();
}

void DragScroll::mouseMoveEvent(QMouseEvent *event)
{
    dragMove(event->globalPosition(), this);
    event->accept();
}

void DragScroll::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        dragRelease();
    event->accept();
}

#include "moc_DragScroll.cpp"
