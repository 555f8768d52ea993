/*
 * A clickable, focusable card for one section: it paints a rounded frame with an icon tile, the
 * title, a blurb of up to two lines and a trailing chevron, with a stronger border while hovered.
 * A left press that moves past the platform's drag distance becomes a drag carrying the section's
 * raw value as text. Text dropped on a card is reported through dropped with a flag the receiver
 * sets to accept it. The context menu offers "移到最前", enabled by m_canMoveToFront, which emits
 * moveToFrontRequested. sizeHint and paintEvent use the same fonts and spacing, so the painted
 * text fits the height the card asks for.
 */
#include "UI/Manage/ManageCard.h"

#include "UI/Look/FormStyle.h"
#include "Platform/Appearance.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QFontMetricsF>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

using namespace Qt::StringLiterals;

namespace {

// Corner radius of the icon tile.
constexpr qreal kTileRadius = 12;
// Space between the tile, the text and the chevron.
constexpr int kGap = 14;
// Side of the square the chevron is drawn in.
constexpr int kChevron = 12;

QFont manageCardTitleFont() { return FormStyle::font(15, QFont::DemiBold); }
QFont blurbFont() { return FormStyle::font(12); }

} // namespace

ManageCard::ManageCard(Section section, QWidget *parent)
    : QAbstractButton(parent)
    , m_section(section)
{
    setObjectName(u"manageCard-"_s + section.rawValue());
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
    setCursor(Qt::PointingHandCursor);
    setToolTip(section.title());
    setAccessibleName(section.title());
    setAccessibleDescription(section.blurb());
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// Height is padding on both sides plus the taller of the tile and the text block. For example, a
// title height of 20 and a line spacing of 17 give a text block of 20 + 4 + 34 = 58.
QSize ManageCard::sizeHint() const
{
    const QFontMetricsF title(manageCardTitleFont());
    const QFontMetricsF blurb(blurbFont());
    // Room for a description of two lines: at the narrowest column a long
    // one ("模型服务商、接口地址、密钥与默认模型") wraps instead of being cut.
    const int text = qCeil(title.height() + 4 + 2 * blurb.lineSpacing());
    return {260, 2 * kPadding + std::max(kTile, text)};
}

QSize ManageCard::minimumSizeHint() const
{
    // The narrowest width keeps the tile, both gaps, the chevron and 60 px for text; the height
    // stays that of sizeHint.
    return {kPadding * 2 + kTile + kGap + 60 + kGap + kChevron, sizeHint().height()};
}

void ManageCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPalette &pal = palette();
    // The half-pixel inset keeps the thin stroke inside the widget instead of clipped at its
    // edges.
    const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // A hovered card gets an accent stroke of 1.2; otherwise a faint separator stroke of 0.6.
    const QColor stroke = m_hover ? FormStyle::accent(pal, 0.5) : FormStyle::withAlpha(Appearance::separator(this), 0.6);
    FormStyle::fillRounded(p, card, kRadius, FormStyle::textBackground(pal), stroke, m_hover ? 1.2 : 0.6);
    if (FormStyle::showsFocus(this))
        FormStyle::focusRing(p, card.adjusted(1, 1, -1, -1), kRadius - 1, pal);

    // Symbol tile.
    const QRectF tile(kPadding, (height() - kTile) / 2.0, kTile, kTile);
    FormStyle::fillRounded(p, tile, kTileRadius, FormStyle::accent(pal, 0.13));
    const qreal box = FormStyle::symbolBox(21);
    FormStyle::symbol(p, m_section.icon(), QRectF(tile.center() - QPointF(box / 2, box / 2), QSizeF(box, box)),
                    FormStyle::accent(pal));

    // Chevron at the trailing edge.
    const QRectF chevron(width() - kPadding - kChevron, (height() - kChevron) / 2.0, kChevron, kChevron);
    FormStyle::chevron(p, chevron.adjusted(3, 1, -3, -1), FormStyle::Chevron::Right, FormStyle::tertiary(pal), 1.8);

    // Title and one-line description.
    const qreal left = tile.right() + kGap;
    // Clamped at 0 so a very narrow card gives no negative width; blurbLines then returns the
    // whole text as one line.
    const qreal textWidth = std::max(0.0, chevron.left() - kGap - left);
    const QFontMetricsF tm(manageCardTitleFont());
    const QFontMetricsF bm(blurbFont());
    const QStringList lines = blurbLines(textWidth);
    // The whole text block (title, gap, blurb lines) is measured, so it is centred vertically as
    // one unit.
    const qreal blurbHeight = bm.height() + (lines.size() - 1) * bm.lineSpacing();
    const qreal textHeight = tm.height() + 4 + blurbHeight;
    const qreal top = (height() - textHeight) / 2.0;
    p.setFont(manageCardTitleFont());
    p.setPen(FormStyle::primary(pal));
    // The title stays on one line, elided on the right.
    p.drawText(QRectF(left, top, textWidth, tm.height()), Qt::AlignLeft | Qt::AlignVCenter,
               tm.elidedText(m_section.title(), Qt::ElideRight, textWidth));
    p.setFont(blurbFont());
    p.setPen(FormStyle::secondary(pal));
    for (qsizetype i = 0; i < lines.size(); ++i)
        p.drawText(QRectF(left, top + tm.height() + 4 + i * bm.lineSpacing(), textWidth, bm.height()),
                   Qt::AlignLeft | Qt::AlignVCenter, lines.at(i));
}

QStringList ManageCard::blurbLines(qreal width) const
{
    // One line when it fits, else two, the second cut with "…" if need be.
    const QFontMetricsF bm(blurbFont());
    const QString text = m_section.blurb();
    // A width of 0 or less, or a blurb that fits, gives a single line.
    if (width <= 0 || bm.horizontalAdvance(text) <= width)
        return {text};
    qsizetype cut = text.size();
    // The first line is the longest prefix that fits, shortened one character at a time but kept
    // at 1 or more. For example, if 6 of 10 characters fit, the lines are left(6) and mid(6)
    // elided to the width. The split falls between characters, not words.
    while (cut > 1 && bm.horizontalAdvance(text.left(cut)) > width)
        --cut;
    return {text.left(cut), bm.elidedText(text.mid(cut), Qt::ElideRight, width)};
}

QPixmap ManageCard::dragPreview() const
{
    const QFont font = FormStyle::font(14, QFont::DemiBold);
    const QFontMetricsF fm(font);
    // The preview is the title's width plus 28 by its height plus 16.
    const QSizeF size(fm.horizontalAdvance(m_section.title()) + 28, fm.height() + 16);
    const qreal dpr = devicePixelRatioF();
    // Sized in device pixels, then given the ratio, so painting uses logical coordinates and stays
    // sharp on high-DPI screens.
    QPixmap pixmap((size * dpr).toSize());
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    FormStyle::fillRounded(p, QRectF(QPointF(0, 0), size), 10, FormStyle::textBackground(palette()));
    p.setFont(font);
    p.setPen(FormStyle::primary(palette()));
    p.drawText(QRectF(QPointF(0, 0), size), Qt::AlignCenter, m_section.title());
    return pixmap;
}

void ManageCard::enterEvent(QEnterEvent *event)
{
    // The hover flag picks the border in paintEvent; update repaints it.
    m_hover = true;
    update();
    QAbstractButton::enterEvent(event);
}

void ManageCard::leaveEvent(QEvent *event)
{
    m_hover = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void ManageCard::mousePressEvent(QMouseEvent *event)
{
    // The press point is kept only for the left button; mouseMoveEvent measures the drag distance
    // from it.
    if (event->button() == Qt::LeftButton)
        m_pressPos = event->position().toPoint();
    QAbstractButton::mousePressEvent(event);
}

void ManageCard::mouseMoveEvent(QMouseEvent *event)
{
    // No left button held, or a move shorter than the start-drag distance, is handled as ordinary
    // button input.
    if (!(event->buttons() & Qt::LeftButton)
        || (event->position().toPoint() - m_pressPos).manhattanLength() < QApplication::startDragDistance()) {
        QAbstractButton::mouseMoveEvent(event);
        return;
    }
    // A drag, not a click: the press is dropped before the drag starts.
    setDown(false);
    auto *mime = new QMimeData;
    mime->setText(m_section.rawValue());
    auto *drag = new QDrag(this);
    drag->setMimeData(mime);
    const QPixmap preview = dragPreview();
    drag->setPixmap(preview);
    // The hot spot is the preview's centre in logical pixels.
    drag->setHotSpot(QPoint(int(preview.width() / preview.devicePixelRatio() / 2),
                            int(preview.height() / preview.devicePixelRatio() / 2)));
    // exec returns when the drag ends; its result is not used.
    drag->exec(Qt::MoveAction);
}

void ManageCard::dragEnterEvent(QDragEnterEvent *event)
{
    // Any text payload may hover here; whether the drop is taken is decided in dropEvent.
    if (event->mimeData()->hasText())
        event->acceptProposedAction();
    else
        event->ignore();
}

void ManageCard::dragMoveEvent(QDragMoveEvent *event)
{
    if (event->mimeData()->hasText())
        event->acceptProposedAction();
    else
        event->ignore();
}

void ManageCard::dropEvent(QDropEvent *event)
{
    // accepted stays false unless a receiver of dropped sets it, so a drop with no text or no
    // taker is ignored.
    bool accepted = false;
    if (event->mimeData()->hasText())
        Q_EMIT dropped(event->mimeData()->text(), &accepted);
    if (accepted)
        event->acceptProposedAction();
    else
        event->ignore();
}

void ManageCard::contextMenuEvent(QContextMenuEvent *event)
{
    // The menu lives on the stack; exec runs it to the end before it is destroyed.
    QMenu menu(this);
    QAction *front = menu.addAction(u"移到最前"_s);
    front->setEnabled(m_canMoveToFront);
    connect(front, &QAction::triggered, this, &ManageCard::moveToFrontRequested);
    menu.exec(event->globalPos());
}

void ManageCard::focusInEvent(QFocusEvent *event)
{
    // Repainted so the focus ring appears or disappears.
    update();
    QAbstractButton::focusInEvent(event);
}

void ManageCard::focusOutEvent(QFocusEvent *event)
{
    update();
    QAbstractButton::focusOutEvent(event);
}

#include "moc_ManageCard.cpp"
