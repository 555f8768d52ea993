/*
 * Paints each row of the account order sheet and turns clicks on its two chevron buttons into step
 * requests. downRect and upRect hold the only button geometry, and paint, editorEvent and the
 * list's own press handling all call them, so a click lands on what was drawn. Each row shows its
 * DisplayRole title and, when SubtitleRole is non-empty, a second line beneath it; sizeHint grows
 * the row only in that case. Nothing is moved here: a click emits stepRequested(row, ±1), and the
 * receiver applies it.
 */
#include "UI/Accounts/AccountSortDelegate.h"

#include "UI/Accounts/AccountSortRows.h"
#include "UI/Look/FormStyle.h"
#include "Platform/Appearance.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace {

// Horizontal inset shared by the drag handle, the hairline ends and the down button's right edge.
constexpr int kPadH = 14;

QFont titleFont() { return Appearance::font(13.5); }
QFont captionFont() { return Appearance::font(11.5); }

} // namespace

// The down button is a kButton square kPadH in from the row's right edge and centred vertically;
// for a row spanning x 0…399 (right() is 399) its left edge is 399 − 14 − 26 + 1 = 360, so it
// covers 360…385.
QRect AccountSortDelegate::downRect(const QRect &row)
{
    return QRect(row.right() - kPadH - kButton + 1, row.center().y() - kButton / 2, kButton, kButton);
}

// The up button sits one button width plus a 2 px gap to the left of the down button, so in the
// row above it starts at x 332.
QRect AccountSortDelegate::upRect(const QRect &row)
{
    return downRect(row).translated(-kButton - 2, 0);
}

// Height is the title line plus 16 px, plus 2 px and a caption line when there is a subtitle, and
// never below 40; the width of 300 is only a nominal value.
QSize AccountSortDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const
{
    int h = QFontMetrics(titleFont()).height() + 16;
    if (!index.data(AccountSortRows::SubtitleRole).toString().isEmpty())
        h += 2 + QFontMetrics(captionFont()).height();
    return QSize(300, qMax(h, 40));
}

void AccountSortDelegate::paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QPalette &pal = option.palette;
    const QRect r = option.rect;
    // The row count decides whether a hairline is drawn and which of the two buttons are live.
    const int rows = index.model()->rowCount();
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    const auto *view = qobject_cast<const QAbstractItemView *>(option.widget);
    // Only the current row gets the accent fill, and only while the view has focus.
    if (view && view->currentIndex() == index && view->hasFocus())
        FormStyle::fillRounded(*p, QRectF(r).adjusted(4, 1, -4, -1), 7, FormStyle::accent(pal, 0.12));
    // Hairline between rows.
    if (index.row() + 1 < rows)
        p->fillRect(QRectF(r.left() + kPadH, r.bottom(), r.width() - 2 * kPadH, 1), FormStyle::primary(pal, 0.08));

    const qreal handle = FormStyle::symbolBox(13);
    const QRectF handleRect(r.left() + kPadH, r.center().y() - handle / 2, handle, handle);
    // The handle is only drawn here; dragging itself is started by the list view.
    FormStyle::symbol(*p, u"line.3.horizontal"_s, handleRect, FormStyle::tertiary(pal));

    // The text runs from 10 px past the handle to 8 px before the up button.
    const int left = int(handleRect.right()) + 10;
    const int right = upRect(r).left() - 8;
    const QString title = index.data(Qt::DisplayRole).toString();
    const QString sub = index.data(AccountSortRows::SubtitleRole).toString();
    const QFontMetrics tm(titleFont());
    const QFontMetrics cm(captionFont());
    // The title, or the title with its caption, is centred vertically as one block.
    const int blockH = tm.height() + (sub.isEmpty() ? 0 : 2 + cm.height());
    int top = r.center().y() - blockH / 2;
    p->setFont(titleFont());
    p->setPen(FormStyle::primary(pal));
    p->drawText(QRect(left, top, right - left, tm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                tm.elidedText(title, Qt::ElideRight, right - left));
    if (!sub.isEmpty()) {
        top += tm.height() + 2;
        p->setFont(captionFont());
        p->setPen(FormStyle::secondary(pal));
        // The second line is elided in the middle, so both of its ends stay visible.
        p->drawText(QRect(left, top, right - left, cm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                    cm.elidedText(sub, Qt::ElideMiddle, right - left));
    }

    // The first row cannot go up and the last cannot go down; a disabled chevron is drawn in faint
    // primary instead of the accent.
    const bool upOn = index.row() > 0;
    const bool downOn = index.row() + 1 < rows;
    const auto glyph = [&](const QRect &box, FormStyle::Chevron dir, bool on) {
        const QColor c = on ? FormStyle::accent(pal) : FormStyle::primary(pal, 0.25);
        // Inset 8 and 9 px, the 26 px box leaves a 10 × 8 px chevron.
        FormStyle::chevron(*p, QRectF(box).adjusted(8, 9, -8, -9), dir, c, 1.6);
    };
    glyph(upRect(r), FormStyle::Chevron::Up, upOn);
    glyph(downRect(r), FormStyle::Chevron::Down, downOn);
    p->restore();
}

bool AccountSortDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                      const QModelIndex &index)
{
    // Only the release is handled. A release on either button is consumed (returns true) even at
    // an end where the button is disabled, so the base class never acts on it; the signal is
    // emitted only when the step is possible.
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto *me = static_cast<QMouseEvent *>(event);
        const QPoint pos = me->position().toPoint();
        const int rows = model->rowCount();
        if (upRect(option.rect).contains(pos)) {
            if (index.row() > 0)
                Q_EMIT stepRequested(index.row(), -1);
            return true;
        }
        if (downRect(option.rect).contains(pos)) {
            if (index.row() + 1 < rows)
                Q_EMIT stepRequested(index.row(), +1);
            return true;
        }
    }
    // Every other event, and any release away from the buttons, goes to the base delegate.
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

