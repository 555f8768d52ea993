/*
 * Shows one phrase of the manager's list and turns pointer input into signals for
 * PhraseManagerList. A press on the handle followed by a move of at least the platform's drag
 * distance emits dragRequested, a click on the row button emits opened, and a right click emits
 * menuRequested with the global position. As a drop target, the row accepts only while the
 * callback given to setDragActive returns true; it emits dragEntered when a drag enters and
 * dropped on a drop. setDragged dims the row and colours its handle, and the list drives selection
 * and phrase data through setSelected and setPhrase.
 */
#include "UI/QuickReply/PhraseManagerRow.h"

#include "UI/Look/ChatText.h"
#include "UI/Look/FormStyle.h"
#include "UI/Look/RowButton.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <QPointer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The drag handle: an up-and-down arrow, in the accent colour while its
// phrase is being dragged.
class DragHandle : public QWidget
{
public:
    explicit DragHandle(QWidget *parent)
        : QWidget(parent)
    {
        setFixedSize(30, 36);
        setToolTip(u"按住拖动，调整顺序"_s);
        setCursor(Qt::OpenHandCursor);
    }
    void setActive(bool active)
    {
        // It repaints only when the state actually changes.
        if (active == m_active)
            return;
        m_active = active;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // An arrow up beside an arrow down, about 12 px high.
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor colour = m_active ? FormStyle::accent(palette()) : FormStyle::secondary(palette(), 0.7);
        QPen pen(colour, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        p.setPen(pen);
        const QPointF c = QRectF(rect()).center();
        // h is half the shaft length, so each arrow spans 12 px around the vertical centre; head
        // is the length of each arrowhead stroke.
        const qreal h = 6.0;
        const qreal head = 3.0;
        // The up arrow sits 3 px left of centre and the down arrow 3 px right; only the x of these
        // points is used.
        const QPointF upX(c.x() - 3, 0);
        const QPointF downX(c.x() + 3, 0);
        p.drawLine(QPointF(upX.x(), c.y() - h), QPointF(upX.x(), c.y() + h));
        // Two strokes from the top end of the left shaft form the up arrowhead.
        p.drawLine(QPointF(upX.x(), c.y() - h), QPointF(upX.x() - head, c.y() - h + head));
        p.drawLine(QPointF(upX.x(), c.y() - h), QPointF(upX.x() + head, c.y() - h + head));
        p.drawLine(QPointF(downX.x(), c.y() - h), QPointF(downX.x(), c.y() + h));
        // Two strokes from the bottom end of the right shaft form the down arrowhead.
        p.drawLine(QPointF(downX.x(), c.y() + h), QPointF(downX.x() - head, c.y() + h - head));
        p.drawLine(QPointF(downX.x(), c.y() + h), QPointF(downX.x() + head, c.y() + h - head));
    }

private:
    bool m_active = false;
};

} // namespace

PhraseManagerRow::PhraseManagerRow(const QuickPhrase &phrase, QWidget *parent)
    : QWidget(parent)
    , m_phrase(phrase)
{
    setAcceptDrops(true);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_handle = new DragHandle(this);
    // The row filters its handle's events, and drags start only from there.
    m_handle->installEventFilter(this);
    row->addWidget(m_handle, 0, Qt::AlignVCenter);

    auto *label = new QWidget;
    auto *texts = new QVBoxLayout(label);
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(4);
    m_title = new ChatText(phrase.title, 14, [](const QPalette &pal) { return FormStyle::primary(pal); }, label);
    m_title->setWeight(QFont::DemiBold);
    m_title->setMaxLines(1);
    texts->addWidget(m_title);
    m_content = new ChatText(phrase.content, 12.5, [](const QPalette &pal) { return FormStyle::secondary(pal); },
                                label);
    m_content->setMaxLines(2);
    texts->addWidget(m_content);
    // The text column is handed to the RowButton, whose click the row re-emits as opened.
    m_button = new RowButton(label, this);
    // The accessible name follows the title; setPhrase keeps it in step.
    m_button->setAccessibleName(phrase.title);
    row->addWidget(m_button, 1);
    connect(m_button, &QAbstractButton::clicked, this, &PhraseManagerRow::opened);
}

void PhraseManagerRow::setPhrase(const QuickPhrase &phrase)
{
    // Updates the texts in place, so the list can keep the same row object when a phrase's data
    // changes.
    m_phrase = phrase;
    m_title->setText(phrase.title);
    m_content->setText(phrase.content);
    m_button->setAccessibleName(phrase.title);
}

bool PhraseManagerRow::isSelected() const { return m_button->isSelected(); }

void PhraseManagerRow::setSelected(bool selected) { m_button->setSelected(selected); }

void PhraseManagerRow::setDragged(bool dragged)
{
    // The early return keeps the current opacity effect from being replaced by a fresh one.
    if (dragged == m_dragged)
        return;
    m_dragged = dragged;
    static_cast<DragHandle *>(m_handle)->setActive(dragged);
    applyOpacity();
}

void PhraseManagerRow::applyOpacity()
{
    if (!m_dragged) {
        // setGraphicsEffect deletes the effect it replaces, so dimming and undimming leak nothing.
        setGraphicsEffect(nullptr);
        return;
    }
    auto *effect = new QGraphicsOpacityEffect(this);
    effect->setOpacity(0.45);
    setGraphicsEffect(effect);
}

bool PhraseManagerRow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_handle)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton) {
            // A left press on the handle is consumed and remembered; the drag starts only once the
            // pointer moves.
            m_handlePressed = true;
            m_pressPos = mouse->position().toPoint();
            return true;
        }
        break;
    }
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // Example: with a start distance of 10, a move from (5,5) to (12,9) has a Manhattan length
        // of 7+4=11 and starts the drag.
        if (m_handlePressed &&
            (mouse->position().toPoint() - m_pressPos).manhattanLength() >= QApplication::startDragDistance()) {
            // The press is cleared before emitting, so further moves cannot request a second drag.
            m_handlePressed = false;
            // The drag runs its own event loop; the list may change this row
            // meanwhile, so nothing of it is touched afterwards.
            Q_EMIT dragRequested();
            return true;
        }
        break;
    }
    case QEvent::MouseButtonRelease:
        // A release without enough movement ends the press without any drag.
        m_handlePressed = false;
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void PhraseManagerRow::contextMenuEvent(QContextMenuEvent *event) { Q_EMIT menuRequested(event->globalPos()); }

void PhraseManagerRow::dragEnterEvent(QDragEnterEvent *event)
{
    // Entry needs a running sheet drag and a text payload; without a setDragActive callback the
    // row refuses every drag.
    if (!m_dragActive || !m_dragActive() || !event->mimeData()->hasText()) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
    Q_EMIT dragEntered();
}

void PhraseManagerRow::dragMoveEvent(QDragMoveEvent *event)
{
    // Moves only check that the drag is still the sheet's, because entry has already required a
    // text payload.
    if (!m_dragActive || !m_dragActive()) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void PhraseManagerRow::dropEvent(QDropEvent *event)
{
    if (!m_dragActive || !m_dragActive()) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
    // The list answers dropped by committing the drag in the model.
    Q_EMIT dropped();
}
