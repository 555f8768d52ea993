/*
 * One tile of the quick-image manager: a square thumbnail with the title beneath it. Four round
 * buttons (view, download, rename, delete) show in the top-right corner while the pointer is over
 * the tile, or while the tile or one of those buttons has keyboard focus. A context menu offers
 * the same actions plus "移到最前", and keys trigger some of them. The tile itself only emits request
 * signals. It is also a drag source and target: dragging the thumbnail carries
 * `QuickImageList::payload` of the image id as text, and a dropped text goes to `m_onDrop`, whose
 * result decides acceptance. A TileBorder child paints over the thumbnail from `showsButtons`, so
 * `refreshButtons` repaints it whenever that state may change.
 */
#include "UI/QuickReply/ManageTile.h"

#include "Core/MediaURL.h"
#include "Features/QuickReply/QuickImageList.h"
#include "UI/Look/FormStyle.h"
#include "UI/Look/CachedImage.h"
#include "UI/QuickReply/TileCircleButton.h"
#include "Platform/Icons.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEnterEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

using namespace Qt::StringLiterals;

namespace {

constexpr qreal kTitleSize = 12.5;

// The border over the thumbnail: the accent at 2 pt under the pointer, else
// a hairline of the separator colour. It takes no clicks.
class TileBorder : public QWidget
{
public:
    // Mouse-transparent, so presses reach the tile under it and can start a drag or a click.
    TileBorder(const ManageTile *tile, QWidget *parent)
        : QWidget(parent)
        , m_tile(tile)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QPalette &pal = palette();
        // Follows `showsButtons`, so the accent border and the round buttons always appear
        // together.
        const bool marked = m_tile->showsButtons();
        const qreal width = marked ? 2.0 : 0.6;
        // Otherwise a hairline of the primary colour, at opacity 0.2 in dark palettes and 0.14 in
        // light ones.
        const QColor ink = marked ? FormStyle::accent(pal) : FormStyle::primary(pal, FormStyle::isDark(pal) ? 0.2 : 0.14);
        p.setPen(QPen(ink, width));
        p.setBrush(Qt::NoBrush);
        // Insetting by half the pen width keeps the stroke inside the widget. The radius shrinks
        // by the same amount so the curve follows the thumbnail's corner; a 2 px pen, for example,
        // gives inset 1 and radius `kRadius − 1`.
        const qreal inset = width / 2;
        p.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), ManageTile::kRadius - inset,
                          ManageTile::kRadius - inset);
    }

private:
    const ManageTile *m_tile;
};

} // namespace

ManageTile::ManageTile(const QuickImage &image, QWidget *parent)
    : QWidget(parent)
    , m_image(image)
{
    setObjectName(u"manageTile"_s);
    // Focus comes by Tab only, so clicking a thumbnail does not take keyboard focus.
    setFocusPolicy(Qt::TabFocus);
    setAcceptDrops(true);
    setAttribute(Qt::WA_Hover);
    setAccessibleName(image.title);
    FormStyle::trackKeyboardFocus();

    m_thumb = new CachedImage(serverAbsoluteURL(image.imageUrl), CachedImage::ContentMode::Fill, kMaxPixel,
                              CachedImage::grayPlaceholder(0.15), this);
    m_thumb->setCornerRadius(kRadius);
    // Mouse-transparent, so the tile's own press, move and release handlers see clicks on the
    // picture.
    m_thumb->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_border = new TileBorder(this, this);

    // Pairs each button with its signal through a pointer to member, so one loop builds all four.
    // List order is left-to-right order on screen.
    struct Spec
    {
        QString symbol;
        QString help;
        bool destructive;
        void (ManageTile::*signal)();
    };
    const QList<Spec> specs = {{u"arrow.up.left.and.arrow.down.right"_s, u"放大查看"_s, false, &ManageTile::previewRequested},
                               {u"square.and.arrow.down"_s, u"下载到电脑"_s, false, &ManageTile::downloadRequested},
                               {u"pencil"_s, u"改名"_s, false, &ManageTile::renameRequested},
                               {u"trash"_s, u"删除"_s, true, &ManageTile::deleteRequested}};
    for (const Spec &spec : specs) {
        auto *button = new TileCircleButton(spec.symbol, spec.help, spec.destructive, this);
        const auto signal = spec.signal;
        connect(button, &QAbstractButton::clicked, this, [this, signal] { Q_EMIT(this->*signal)(); });
        // Lets `eventFilter` see focus entering and leaving each button.
        button->installEventFilter(this);
        m_buttons.append(button);
    }
    // Applies the initial state: no hover and no focus, so the buttons start hidden.
    refreshButtons();
}

void ManageTile::setImage(const QuickImage &image)
{
    // An identical image does nothing. Otherwise the thumbnail URL and the accessible name change,
    // and `update` repaints the title.
    if (image == m_image)
        return;
    m_image = image;
    m_thumb->setUrl(serverAbsoluteURL(image.imageUrl));
    setAccessibleName(image.title);
    update();
}

int ManageTile::heightFor(int width)
{
    // A square thumbnail of `width`, the gap, and one line of title text. This matches where
    // `paintEvent` places the title.
    return width + kGap + QFontMetrics(FormStyle::font(kTitleSize)).height();
}

QRect ManageTile::thumbnailRect() const { return QRect(0, 0, width(), width()); }

bool ManageTile::showsButtons() const
{
    // Any of the three conditions keeps the buttons shown: hover, focus on the tile, or focus on
    // one of its buttons.
    if (m_hover || hasFocus())
        return true;
    for (const TileCircleButton *button : m_buttons) {
        if (button->hasFocus())
            return true;
    }
    return false;
}

void ManageTile::setHover(bool hover)
{
    if (hover == m_hover)
        return;
    m_hover = hover;
    refreshButtons();
}

void ManageTile::refreshButtons()
{
    const bool shown = showsButtons();
    for (TileCircleButton *button : m_buttons)
        button->setVisible(shown);
    // The border's look depends on the same state, so it is repainted along with the buttons.
    m_border->update();
    update();
}

void ManageTile::resizeEvent(QResizeEvent *)
{
    const QRect thumb = thumbnailRect();
    m_thumb->setGeometry(thumb);
    m_border->setGeometry(thumb);
    // Buttons are placed right to left, starting `kButtonInset` in from the thumbnail's right
    // edge. The last button sits at x = width − inset − diameter, and each earlier one sits a
    // further diameter plus `kButtonSpacing` to the left.
    int x = thumb.right() + 1 - kButtonInset;
    for (qsizetype i = m_buttons.size() - 1; i >= 0; --i) {
        TileCircleButton *button = m_buttons.at(i);
        x -= TileCircleButton::kDiameter;
        button->move(x, thumb.top() + kButtonInset);
        x -= kButtonSpacing;
    }
}

void ManageTile::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPalette &pal = palette();
    const QRectF thumb = QRectF(thumbnailRect());
    QPainterPath shape;
    shape.addRoundedRect(thumb, kRadius, kRadius);
    // A grey rounded backing under the thumbnail, visible wherever the picture does not cover.
    p.fillPath(shape, FormStyle::gray(0.12));
    // The ring is drawn only when the tile has focus and FormStyle reports that focus should show.
    if (hasFocus() && FormStyle::showsFocus(this))
        FormStyle::focusRing(p, thumb.adjusted(1, 1, -1, -1), kRadius, pal);

    const QFont font = FormStyle::font(kTitleSize);
    p.setFont(font);
    p.setPen(FormStyle::secondary(pal));
    const QFontMetrics metrics(font);
    // QRectF's bottom is top plus height, here equal to the width, so the title line starts `kGap`
    // below the thumbnail, as `heightFor` counts it.
    const QRect title(0, int(thumb.bottom()) + kGap, width(), metrics.height());
    p.drawText(title, Qt::AlignHCenter | Qt::AlignVCenter,
               metrics.elidedText(m_image.title, Qt::ElideRight, width()));
}

void ManageTile::enterEvent(QEnterEvent *event)
{
    setHover(true);
    QWidget::enterEvent(event);
}

void ManageTile::leaveEvent(QEvent *event)
{
    setHover(false);
    QWidget::leaveEvent(event);
}

void ManageTile::focusInEvent(QFocusEvent *event)
{
    refreshButtons();
    QWidget::focusInEvent(event);
}

void ManageTile::focusOutEvent(QFocusEvent *event)
{
    refreshButtons();
    QWidget::focusOutEvent(event);
}

bool ManageTile::eventFilter(QObject *watched, QEvent *event)
{
    // Focus moving among the round buttons keeps them shown.
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
        QMetaObject::invokeMethod(this, &ManageTile::refreshButtons, Qt::QueuedConnection);
    return QWidget::eventFilter(watched, event);
}

void ManageTile::mousePressEvent(QMouseEvent *event)
{
    // Only a left press on the thumbnail arms a click or drag; the press point is kept for the
    // drag threshold.
    if (event->button() == Qt::LeftButton && thumbnailRect().contains(event->position().toPoint())) {
        m_pressed = true;
        m_pressAt = event->position().toPoint();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void ManageTile::mouseMoveEvent(QMouseEvent *event)
{
    // A drag starts once the pointer has moved a Manhattan distance of at least the platform's
    // drag distance with the left button held. Clearing `m_pressed` stops the later release from
    // also opening the viewer.
    if (m_pressed && (event->buttons() & Qt::LeftButton)
        && (event->position().toPoint() - m_pressAt).manhattanLength() >= QApplication::startDragDistance()) {
        m_pressed = false;
        startDrag();
        return;
    }
    QWidget::mouseMoveEvent(event);
}

void ManageTile::mouseReleaseEvent(QMouseEvent *event)
{
    // A click needs an armed press and a left release still on the thumbnail. Releasing elsewhere
    // only disarms.
    const bool click = m_pressed && event->button() == Qt::LeftButton
                       && thumbnailRect().contains(event->position().toPoint());
    m_pressed = false;
    if (click) {
        Q_EMIT previewRequested();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

bool ManageTile::event(QEvent *event)
{
    // Return opens the viewer here instead of pressing the sheet's default.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Accepting the override for a plain Return or Enter makes Qt deliver it to
        // `keyPressEvent` as an ordinary key press.
        if (key->modifiers() == Qt::NoModifier && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            event->accept();
            return true;
        }
    }
    return QWidget::event(event);
}

void ManageTile::keyPressEvent(QKeyEvent *event)
{
    // Return, Enter and Space open the viewer, Delete asks to delete, and F2 asks to rename. Any
    // other key, such as Tab, goes to the base handler.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        Q_EMIT previewRequested();
        return;
    case Qt::Key_Delete:
        Q_EMIT deleteRequested();
        return;
    case Qt::Key_F2:
        Q_EMIT renameRequested();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

// Each action emits the tile's signal directly; delete is tinted red. The caller owns the menu
// through `parent`.
QMenu *ManageTile::createMenu(QWidget *parent)
{
    auto *menu = new QMenu(parent);
    const QColor ink = FormStyle::primary(palette());
    menu->addAction(Icons::tinted(u"arrow.up.left.and.arrow.down.right"_s, ink), u"放大查看"_s, this,
                    &ManageTile::previewRequested);
    menu->addAction(Icons::tinted(u"square.and.arrow.down"_s, ink), u"下载…"_s, this, &ManageTile::downloadRequested);
    menu->addSeparator();
    menu->addAction(Icons::tinted(u"pencil"_s, ink), u"改名"_s, this, &ManageTile::renameRequested);
    menu->addAction(Icons::tinted(u"arrow.up.to.line"_s, ink), u"移到最前"_s, this, &ManageTile::frontRequested);
    menu->addAction(Icons::tinted(u"trash"_s, FormStyle::red(palette())), u"删除"_s, this,
                    &ManageTile::deleteRequested);
    return menu;
}

void ManageTile::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = createMenu(this);
    // The menu frees itself once closed; `popup` returns at once.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void ManageTile::startDrag()
{
    auto *mime = new QMimeData;
    // The drag carries only the id payload as text, which is what tile drops and `takesText`
    // expect.
    mime->setText(QuickImageList::payload(m_image.id));
    auto *drag = new QDrag(this);
    drag->setMimeData(mime);
    const QPixmap picture = m_thumb->grab();
    if (!picture.isNull()) {
        // Caps the drag image at 96 logical pixels wide by scaling the cap with the grab's device
        // pixel ratio. At ratio 2, for example, a 300 px grab becomes 192 device pixels, i.e. 96
        // logical, and the hot spot lands at x = 48, its centre.
        const QPixmap small = picture.scaledToWidth(std::min(picture.width(), int(96 * picture.devicePixelRatio())),
                                                    Qt::SmoothTransformation);
        drag->setPixmap(small);
        drag->setHotSpot(QPoint(int(small.width() / small.devicePixelRatio() / 2),
                                int(small.height() / small.devicePixelRatio() / 2)));
    }
    // `exec` runs the drag until it ends, offering move or copy with move as the default.
    drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
}

namespace {

// Texts only: a drag that carries files goes on to the sheet.
bool takesText(const QMimeData *mime) { return mime && mime->hasText() && !mime->hasUrls(); }

} // namespace

void ManageTile::dragEnterEvent(QDragEnterEvent *event)
{
    // Drags carrying files are ignored here, so they go on to the parent sheet.
    if (takesText(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void ManageTile::dragMoveEvent(QDragMoveEvent *event)
{
    if (takesText(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void ManageTile::dropEvent(QDropEvent *event)
{
    const QMimeData *mime = event->mimeData();
    // A drop is accepted only when a callback is set and returns true; otherwise it is ignored,
    // which leaves the drag's source to see it as refused.
    if (takesText(mime) && m_onDrop && m_onDrop(mime->text()))
        event->acceptProposedAction();
    else
        event->ignore();
}
