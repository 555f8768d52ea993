/*
 * Draws one picker row of a phrase with its send button, overriding QuickPickerItem's
 * hoverChanged, droppingChanged and startDrag. Hovering shows the send button, and also the handle
 * if the row was made with canDrag. The row paints a hover fill, a focus ring and, while it is the
 * drop target, a bar on its top edge. A drag carries PhrasesPopoverModel's payload for the phrase
 * id together with a preview of the title.
 */
#include "UI/QuickReply/PhraseRow.h"

#include "Features/QuickReply/PhrasesPopoverModel.h"
#include "UI/Look/ChatText.h"
#include "UI/Look/FormStyle.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEnterEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The "发送" capsule: a paper plane and the word in the accent colour.
class SendButton : public QAbstractButton
{
public:
    explicit SendButton(QWidget *parent)
        : QAbstractButton(parent)
    {
        setText(u"发送"_s);
        setAccessibleName(u"发送"_s);
        setToolTip(u"不经过输入框，直接发送给买家"_s);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        FormStyle::trackKeyboardFocus();
    }
    // Painted while the row is hovered or the button holds focus.
    void setShown(bool shown)
    {
        m_shown = shown;
        update();
    }
    QSize sizeHint() const override
    {
        const QFontMetricsF fm(FormStyle::font(12, QFont::Medium));
        // Width is 10 padding, the symbol box for 10.5, a 4 gap, the text advance and 10 padding,
        // rounded up; the height is fixed at 26.
        return QSize(int(std::ceil(10 + FormStyle::symbolBox(10.5) + 4 + fm.horizontalAdvance(text()) + 10)), 26);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // Nothing is painted unless the button is shown or has focus, so tabbing to it reveals it
        // even without hover.
        if (!m_shown && !hasFocus())
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QPalette &pal = palette();
        const QRectF r = QRectF(rect());
        // A capsule with radius of half the height; its accent fill is stronger (0.2 instead of
        // 0.12) while the button is pressed.
        FormStyle::fillRounded(p, r, r.height() / 2, FormStyle::accent(pal, isDown() ? 0.2 : 0.12));
        if (FormStyle::showsFocus(this))
            FormStyle::focusRing(p, r.adjusted(1, 1, -1, -1), r.height() / 2, pal);
        const qreal box = FormStyle::symbolBox(10.5);
        FormStyle::symbol(p, u"paperplane.fill"_s, QRectF(10, (r.height() - box) / 2, box, box), FormStyle::accent(pal));
        p.setFont(FormStyle::font(12, QFont::Medium));
        p.setPen(FormStyle::accent(pal));
        // The text box starts at 10 + box + 4, and with width r.width() - box - 14 it ends at the
        // button's right edge.
        p.drawText(QRectF(10 + box + 4, 0, r.width() - box - 24 + 10, r.height()),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
    }

private:
    bool m_shown = false;
};

// The drag handle: three lines, painted only while the row is hovered and
// the phrase can be dragged.
class Handle : public QWidget
{
public:
    explicit Handle(QWidget *parent)
        : QWidget(parent)
    {
        setFixedSize(14, 20);
        // Presses fall through the handle to the row itself, which is the drag source.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    // Set by hoverChanged, which then repaints the handle.
    bool shown = false;

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!shown)
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal box = FormStyle::symbolBox(11);
        FormStyle::symbol(p, u"line.3.horizontal"_s, QRectF((width() - box) / 2, (height() - box) / 2, box, box),
                        FormStyle::tertiary(palette()));
    }
};

} // namespace

PhraseRow::PhraseRow(const QuickPhrase &phrase, bool canDrag, QWidget *parent)
    : QuickPickerItem(parent)
    , m_phrase(phrase)
    , m_canDrag(canDrag)
{
    setObjectName(u"PhraseRow"_s);
    setAccessibleName(phrase.title);
    setCursor(Qt::PointingHandCursor);
    FormStyle::trackKeyboardFocus();

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 9, 8, 9);
    row->setSpacing(8);
    m_handle = new Handle(this);
    row->addWidget(m_handle, 0, Qt::AlignTop);

    auto *column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(3);
    auto *title = new ChatText(phrase.title, 13.5, [](const QPalette &pal) { return FormStyle::primary(pal); }, this);
    title->setObjectName(u"phraseTitle"_s);
    title->setWeight(QFont::DemiBold);
    // Title and content let mouse events through, so clicks and hover land on the row.
    title->setAttribute(Qt::WA_TransparentForMouseEvents);
    column->addWidget(title);
    auto *content =
        new ChatText(phrase.content, 12.5, [](const QPalette &pal) { return FormStyle::secondary(pal); }, this);
    content->setObjectName(u"phraseContent"_s);
    content->setMaxLines(2);
    content->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    content->setAttribute(Qt::WA_TransparentForMouseEvents);
    column->addWidget(content);
    row->addLayout(column, 1);

    m_send = new SendButton(this);
    m_send->setObjectName(u"phraseSend"_s);
    row->addWidget(m_send, 0, Qt::AlignVCenter);
    // The send button re-emits its click as sendRequested, which is kept apart from the row's own
    // pick.
    connect(m_send, &QAbstractButton::clicked, this, &PhraseRow::sendRequested);
}

void PhraseRow::droppingChanged()
{
    update();
}

void PhraseRow::hoverChanged()
{
    const bool hover = isHovered();
    // The handle shows only with hover and canDrag; the send button shows with hover alone.
    static_cast<Handle *>(m_handle)->shown = hover && m_canDrag;
    static_cast<SendButton *>(m_send)->setShown(hover);
    // The handle has a plain field rather than a setter that repaints, so it is updated here.
    m_handle->update();
    update();
}

void PhraseRow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPalette &pal = palette();
    const QRectF r = QRectF(rect());
    // The hover fill is the primary colour at 6% with radius 9, matching the focus ring.
    if (isHovered())
        FormStyle::fillRounded(p, r, 9, FormStyle::primary(pal, 0.06));
    if (FormStyle::showsFocus(this))
        FormStyle::focusRing(p, r.adjusted(1, 1, -1, -1), 9, pal);
    if (isDropping()) {
        // The dragged phrase lands before this row; the marker sits on the
        // top edge (the list's spacing leaves room for it above the row).
        FormStyle::fillRounded(p, QRectF(6, 0, r.width() - 12, 3), 1.5, FormStyle::accent(pal));
    }
}

void PhraseRow::startDrag()
{
    // Every row is a drag source; while searching a drop changes nothing.
    auto *mime = new QMimeData;
    mime->setText(PhrasesPopoverModel::payload(m_phrase.id));

    const QFont font = FormStyle::font(13, QFont::DemiBold);
    const QFontMetricsF fm(font);
    const qreal dpr = devicePixelRatioF();
    // The width is the title's advance capped at 320, plus 24 of padding; for example, a 100-wide
    // title gives a 124-wide preview, and longer titles are elided to fit 320.
    const QSizeF size(std::min(fm.horizontalAdvance(m_phrase.title), 320.0) + 24, fm.height() + 14);
    // Sized in device pixels and tagged with the ratio, so the preview stays sharp on high-density
    // screens.
    QPixmap preview((size * dpr).toSize());
    preview.setDevicePixelRatio(dpr);
    preview.fill(Qt::transparent);
    {
        QPainter p(&preview);
        p.setRenderHint(QPainter::Antialiasing);
        FormStyle::fillRounded(p, QRectF(QPointF(0, 0), size), 8, FormStyle::textBackground(palette()));
        p.setFont(font);
        p.setPen(FormStyle::primary(palette()));
        p.drawText(QRectF(12, 7, size.width() - 24, size.height() - 14), Qt::AlignLeft | Qt::AlignVCenter,
                   fm.elidedText(m_phrase.title, Qt::ElideRight, size.width() - 24));
    }
    auto *drag = new QDrag(this);
    drag->setMimeData(mime);
    drag->setPixmap(preview);
    // The hot spot sits at the start of the text, vertically centred.
    drag->setHotSpot(QPoint(12, int(size.height() / 2)));
    // exec blocks until the drag ends; the QDrag is parented to this row.
    drag->exec(Qt::MoveAction);
}
