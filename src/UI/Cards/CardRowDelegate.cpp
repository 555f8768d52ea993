/*
 * Paints card rows and answers where a row's switch and menu button sit, so the view's hit tests
 * and the painting share one geometry. Each row is a rounded hover/selection plate, a title line
 * of the elided name followed by tags, a figures line, the switch, the optional menu glyph and a
 * hairline. All text and figures come from CardRowText and the CardListModel behind the index.
 * Paint calls are counted in a mutable counter that callers can read and reset.
 */
#include "UI/Cards/CardRowDelegate.h"

#include "Features/Cards/CardListModel.h"
#include "Features/Cards/CardRowText.h"
#include "Models/Card.h"
#include "UI/Look/FormStyle.h"
#include "UI/Look/CompactTag.h"
#include "UI/Look/PlainText.h"

#include <QAbstractItemView>
#include <QToolTip>
#include <QHelpEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kTagGap = 6;
constexpr int kFigureGap = 12;

const QColor kBlue(0x0A, 0x84, 0xFF);
const QColor kPurple(0xAF, 0x52, 0xDE);
const QColor kOrange(0xFF, 0x9F, 0x0A);

QFont nameFont()
{
    // Built once on first use and reused for every row painted afterwards.
    static const QFont font = FormStyle::font(13, QFont::Bold);
    return font;
}

QFont figureFont()
{
    static const QFont font = FormStyle::font(11.5);
    return font;
}

void paintSwitch(QPainter &p, const QRectF &track, bool on, const QPalette &pal)
{
    // The track is a capsule: its corner radius is half its height.
    const qreal r = track.height() / 2;
    p.setPen(Qt::NoPen);
    p.setBrush(on ? FormStyle::accent(pal) : FormStyle::primary(pal, 0.16));
    p.drawRoundedRect(track, r, r);
    // The knob sits 2 px inside the track. For the 20 px switch painted with a half-pixel inset
    // the track is 19 tall, so the knob is 15 across, flush right when on and flush left when off.
    const qreal d = track.height() - 4;
    const qreal x = on ? track.right() - 2 - d : track.left() + 2;
    // A translucent copy 0.5 px lower is drawn first and the white knob over it, leaving a thin
    // shadow at the bottom.
    p.setBrush(QColor(0, 0, 0, 40));
    p.drawEllipse(QRectF(x, track.top() + 2.5, d, d));
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(x, track.top() + 2, d, d));
}

} // namespace

void CardRowDelegate::paintMenuGlyph(QPainter &p, const QRectF &box, const QColor &color)
{
    // "ellipsis.circle": a ring with three dots across its middle.
    const qreal d = std::min(box.width(), box.height());
    // The ring is inset 0.75 px so the 1.4 px pen stays inside the box.
    const QRectF ring(box.center().x() - d / 2 + 0.75, box.center().y() - d / 2 + 0.75, d - 1.5, d - 1.5);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(color, 1.4));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(ring);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    // Dots have a radius of 11% of the box, at least 1.6 px, spaced 24% apart; the 18 px box a row
    // passes gives radius 1.98 and spacing 4.32.
    const qreal dot = std::max(1.6, d * 0.11);
    for (int i = -1; i <= 1; ++i)
        p.drawEllipse(QPointF(box.center().x() + i * d * 0.24, box.center().y()), dot, dot);
    p.restore();
}

QRect CardRowDelegate::switchRect(const QRect &rowRect)
{
    // The +1 offsets QRect::right() being left + width − 1. For a row 780 wide at x 0 and 60 tall
    // at y 0: x = 779 − 18 − 36 + 1 = 726, leaving 18 px after the switch, and y = 29 − 10 + 1 =
    // 20.
    return QRect(rowRect.right() - kPadH - kSwitchSize.width() + 1,
                 rowRect.center().y() - kSwitchSize.height() / 2 + 1, kSwitchSize.width(), kSwitchSize.height());
}

QRect CardRowDelegate::menuRect(const QRect &rowRect) const
{
    // With the button off the rect is empty, so no point falls inside it.
    if (!m_menuButton)
        return {};
    return QRect(rowRect.right() - kPadH - kMenuButton + 1, rowRect.center().y() - kMenuButton / 2 + 1, kMenuButton,
                 kMenuButton);
}

QRect CardRowDelegate::switchRectIn(const QRect &rowRect) const
{
    if (!m_menuButton)
        return switchRect(rowRect);
    // The switch is placed as if the row ended 32 px earlier (button 22 plus gap 10), putting it
    // left of the menu button.
    return switchRect(rowRect.adjusted(0, 0, -(kMenuButton + kMenuGap), 0));
}

QSize CardRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    // Rows take the view's width and the fixed row height.
    return QSize(option.rect.width(), kRowHeight);
}

void CardRowDelegate::paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const auto *model = qobject_cast<const CardListModel *>(index.model());
    // Rows of any other model are left unpainted.
    if (!model)
        return;
    const int row = index.row();
    const Card &card = model->card(row);
    const QPalette &pal = option.palette;
    const QRect r = option.rect;

    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    // The plate is inset 6 px from the sides and 1 px from top and bottom, so neighbouring
    // highlights do not touch.
    const QRectF plate = QRectF(r).adjusted(6, 1, -6, -1);
    if (option.state & QStyle::State_Selected)
        FormStyle::fillRounded(*p, plate, 8, FormStyle::accent(pal, 0.16));
    else if (option.state & QStyle::State_MouseOver)
        FormStyle::fillRounded(*p, plate, 8, FormStyle::primary(pal, 0.055));
    // The focus ring is drawn only on a row that is both focused and selected.
    if (option.state & QStyle::State_HasFocus && (option.state & QStyle::State_Selected))
        FormStyle::focusRing(*p, plate, 8, pal);

    ++m_painted;
    const QRect sw = switchRectIn(r);
    const int left = r.left() + kPadH;
    // Text on both lines stops 10 px before the switch.
    const int right = sw.left() - 10;

    // Title line: name, then the tags.
    const QString typeTag = CardRowText::typeTag(card);
    const QStringList flags = CardRowText::flagTags(card);
    // The width of all tags, each with its trailing gap, is reserved before the name is elided.
    qreal tagsWidth = CompactTag::sizeFor(typeTag).width() + kTagGap;
    for (const QString &flag : flags)
        tagsWidth += CompactTag::sizeFor(flag).width() + kTagGap;
    const QFontMetrics nameMetrics(nameFont());
    const int titleTop = r.top() + 10;
    const int titleHeight = nameMetrics.height();
    // The name keeps at least 40 px even when tags would take all the room; tags that then run out
    // of space are dropped.
    const int nameRoom = std::max(40, right - left - int(tagsWidth));
    const QString name = nameMetrics.elidedText(card.name, Qt::ElideRight, nameRoom);
    p->setFont(nameFont());
    p->setPen(FormStyle::primary(pal));
    const int nameWidth = nameMetrics.horizontalAdvance(name);
    p->drawText(QRect(left, titleTop, nameWidth + 1, titleHeight), Qt::AlignLeft | Qt::AlignVCenter, name);

    qreal x = left + nameWidth + kTagGap;
    // Tags are centred on the name line using the type tag's height.
    const qreal tagTop = titleTop + (titleHeight - CompactTag::sizeFor(typeTag).height()) / 2.0;
    const auto tag = [&](const QString &text, const QColor &color) {
        // Once x reaches the text limit this tag and every later one is skipped, since x never
        // moves back.
        if (x >= right)
            return;
        x = CompactTag::paint(*p, QPointF(x, tagTop), text, color).right() + kTagGap;
    };
    tag(typeTag, kBlue);
    for (const QString &flag : flags)
        tag(flag, flag == flags.constFirst() && card.isDockable ? kPurple : kOrange);

    // Figures line.
    p->setFont(figureFont());
    const QFontMetrics figureMetrics(figureFont());
    int fx = left;
    const int figureTop = titleTop + titleHeight + 5;
    // The stock figure uses the remaining count the model holds for this row; figures marked
    // alarming are red.
    for (const CardRowText::Figure &figure : CardRowText::figures(card, model->remaining(row))) {
        const int w = figureMetrics.horizontalAdvance(figure.text);
        p->setPen(figure.alarming ? FormStyle::red(pal) : FormStyle::secondary(pal));
        p->drawText(QRect(fx, figureTop, w + 1, figureMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                    figure.text);
        fx += w + kFigureGap;
    }

    // The half-pixel inset keeps the antialiased track edge crisp.
    paintSwitch(*p, QRectF(sw).adjusted(0.5, 0.5, -0.5, -0.5), card.enabled, pal);
    if (m_menuButton)
        paintMenuGlyph(*p, QRectF(menuRect(r)).adjusted(2, 2, -2, -2), FormStyle::accent(pal));

    // Hairline between rows.
    p->setPen(QPen(FormStyle::primary(pal, 0.08), 1));
    // The line sits on the row's last pixel row and spans from the text start to the right
    // padding.
    p->drawLine(QPointF(left, r.bottom() + 0.5), QPointF(r.right() - kPadH, r.bottom() + 0.5));
    p->restore();
}

bool CardRowDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                                const QModelIndex &index)
{
    // A non-empty type tooltip from the model is shown as plain text; otherwise the default
    // delegate handles the event.
    if (event && event->type() == QEvent::ToolTip && index.isValid()) {
        const QString tip = index.data(CardListModel::TypeToolTipRole).toString();
        if (!tip.isEmpty()) {
            QToolTip::showText(event->globalPos(), PlainText::toolTip(tip), view);
            return true;
        }
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}
