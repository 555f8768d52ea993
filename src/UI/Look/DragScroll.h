#pragma once

#include <QPointer>
#include <QWidget>

#include <utility>

class QToolButton;
class QVariantAnimation;

// A horizontal strip without a scroll bar: the content keeps its natural
// size and is shifted by an offset x in [-maxOffset, 0]. It scrolls by
// dragging (from 4 px on, also over buttons in the content, whose click is
// then cancelled), with the wheel or trackpad, and with two round arrow
// buttons that move it 180 px with a short ease-out. An arrow takes its own
// lane at its end of the strip: while it shows, the content is clipped
// before that lane, so nothing of the content is ever drawn under an arrow.
// A widget of the content that takes the keyboard focus is scrolled into
// view.
class DragScroll : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kEmptyHeight = 40;     // before the content is measured
    static constexpr int kDragThreshold = 4;
    static constexpr int kArrowStep = 180;
    static constexpr int kArrowAnimationMs = 200;
    static constexpr qreal kWheelLineFactor = 12; // a line-based wheel notch
    static constexpr int kArrowSize = 22;
    // The width an arrow takes at its end of the strip.
    static constexpr int kArrowLane = kArrowSize + 4;

    explicit DragScroll(QWidget *content = nullptr, QWidget *parent = nullptr);

    void setContent(QWidget *content);
    QWidget *content() const { return m_content; }

    qreal offset() const { return m_x; }
    qreal maxOffset() const;
    // Moves to the clamped offset, animated or at once.
    void setOffset(qreal x, bool animated = false);
    // Scrolls the least distance that shows the whole of `child` (a widget
    // of the content).
    void ensureVisible(const QWidget *child);
    // The same for a part of `child` (in its coordinates), such as one chip
    // of a painted chip line: clear of the arrows wherever the strip can.
    void ensureVisible(const QWidget *child, const QRect &part, bool animated = false);

    bool leftArrowVisible() const;
    bool rightArrowVisible() const;
    QToolButton *leftArrow() const { return m_left; }
    QToolButton *rightArrow() const { return m_right; }
    // Where the content shows, in the strip's coordinates: the strip less
    // the lanes of the arrows that show.
    QRect viewportRect() const;

    // The pure rules, shared with tests.
    static qreal maxOffsetFor(qreal contentWidth, qreal stripWidth);
    static qreal clamp(qreal x, qreal maxOffset);
    // The wheel step: the larger of the two deltas (vertical on a tie), line
    // deltas times kWheelLineFactor, pixel (precise) deltas as they are.
    static qreal wheelStep(qreal dx, qreal dy, bool precise);
    // The span [left, right) of the content's view at offset x, for a strip
    // `stripWidth` wide whose content may move by `maxOffset`.
    static std::pair<int, int> viewSpan(qreal x, qreal maxOffset, int stripWidth);
    // The offset, as little changed from x as can be, that shows [left, right]
    // of the content whole in the view; clamped.
    static qreal revealOffset(qreal x, int left, int right, qreal maxOffset, int stripWidth);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void watch(QObject *object);
    void measure();
    void apply();
    void updateArrows();
    bool dragPress(const QPointF &globalPos);
    bool dragMove(const QPointF &globalPos, QObject *target);
    bool dragRelease();

    QPointer<QWidget> m_content;
    QWidget *m_viewport;
    QToolButton *m_left;
    QToolButton *m_right;
    QVariantAnimation *m_animation;
    qreal m_x = 0;
    qreal m_base = 0;
    QSize m_contentSize;
    bool m_pressed = false;
    bool m_dragging = false;
    QPointF m_pressPos;
};

// A horizontal strip of views: DragScroll with the same content.
class HScrollView : public DragScroll
{
    Q_OBJECT

public:
    explicit HScrollView(QWidget *content = nullptr, QWidget *parent = nullptr)
        : DragScroll(content, parent)
    {
    }
};
