/*
 * Sizes and paints each row of the excluded-items list by the kind the model reports under
 * KindRole. Header rows are a fixed 32 pixels of elided secondary text, and orphan rows are a
 * single title line. Item rows hold a title wrapped to at most two lines plus a one-line caption
 * from DetailRole. sizeHint and paint both measure the title with twoLines over textWidth, so the
 * height reserved matches the lines drawn, and every non-header row gets a focus or hover fill and
 * a right-hand mark read from SelectedRole.
 */
#include "UI/Accounts/ExcludedItemsDelegate.h"

#include "Features/Accounts/ExcludedItemsModel.h"
#include "UI/Look/ElidedLines.h"
#include "UI/Look/FormStyle.h"
#include "Platform/Appearance.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace {

QFont titleFont() { return Appearance::font(13.5); }
QFont captionFont() { return Appearance::font(11.5); }
QFont headerFont() { return Appearance::font(12, QFont::DemiBold); }

constexpr int kPadV = 9;
constexpr int kHeaderHeight = 32;

// sizeHint's switch has no default, so a kind value outside the four known ones falls out of it
// and is sized like an item.
ExcludedItemsModel::RowKind kindOf(const QModelIndex &index)
{
    return ExcludedItemsModel::RowKind(index.data(ExcludedItemsModel::KindRole).toInt());
}

} // namespace

QStringList ExcludedItemsDelegate::twoLines(const QString &text, const QFont &font, int width)
{
    return ElidedLines::lines(text, font, width, 2);
}

// Uses the viewport width whenever the option comes from an item view, so sizeHint and paint wrap
// against the same width. Both side paddings, the mark and a 12 pixel gap are taken off, with a
// floor of 80; a 560 wide viewport gives 560 - 32 - 18 - 12 = 498.
int ExcludedItemsDelegate::textWidth(const QStyleOptionViewItem &option) const
{
    int width = option.rect.width();
    if (const auto *view = qobject_cast<const QAbstractItemView *>(option.widget))
        width = view->viewport()->width();
    return qMax(80, width - 2 * kPadH - kMark - 12);
}

QSize ExcludedItemsDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    switch (kindOf(index)) {
    case ExcludedItemsModel::RowKind::OrphanHeader:
    case ExcludedItemsModel::RowKind::ListHeader:
        return QSize(200, kHeaderHeight);
    case ExcludedItemsModel::RowKind::Orphan:
        // One title line plus the vertical padding on both sides and 4 pixels more.
        return QSize(200, QFontMetrics(titleFont()).height() + 2 * kPadV + 4);
    case ExcludedItemsModel::RowKind::Item:
        break;
    }
    const QString title = index.data(ExcludedItemsModel::TitleRole).toString();
    const int lines = int(twoLines(title, titleFont(), textWidth(option)).size());
    const int h = lines * QFontMetrics(titleFont()).height() + 2 + QFontMetrics(captionFont()).height() + 2 * kPadV;
    return QSize(200, qMax(h, 44));
}

void ExcludedItemsDelegate::paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QPalette &pal = option.palette;
    const QRect r = option.rect;
    const ExcludedItemsModel::RowKind kind = kindOf(index);
    p->save();
    p->setRenderHint(QPainter::Antialiasing);

    if (kind == ExcludedItemsModel::RowKind::OrphanHeader || kind == ExcludedItemsModel::RowKind::ListHeader) {
        p->setFont(headerFont());
        p->setPen(FormStyle::secondary(pal));
        const QRect text = r.adjusted(kPadH, 8, -kPadH, -4);
        p->drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetrics(headerFont()).elidedText(index.data(ExcludedItemsModel::TitleRole).toString(),
                                                          Qt::ElideRight, text.width()));
        p->restore();
        return;
    }

    const auto *view = qobject_cast<const QAbstractItemView *>(option.widget);
    // The fill is inset 6 pixels at the sides and 1 at top and bottom, so the rounded fills of
    // neighbouring rows never touch.
    const QRectF face = QRectF(r).adjusted(6, 1, -6, -1);
    // The list turns selection off, so keyboard focus on the current row gets the stronger accent
    // fill, showing where Space or Enter would act; it takes precedence over hover.
    if (view && view->currentIndex() == index && view->hasFocus())
        FormStyle::fillRounded(*p, face, 8, FormStyle::accent(pal, 0.14));
    else if (option.state & QStyle::State_MouseOver)
        FormStyle::fillRounded(*p, face, 8, FormStyle::primary(pal, 0.055));

    const bool chosen = index.data(ExcludedItemsModel::SelectedRole).toBool();
    const qreal mark = FormStyle::symbolBox(kMark);
    // The mark box sits flush with the right padding and is centred on the row's vertical middle.
    const QRectF markRect(r.right() - kPadH - mark + 1, r.center().y() - mark / 2 + 0.5, mark, mark);
    if (chosen)
        FormStyle::symbol(*p, u"checkmark.circle.fill"_s, markRect, FormStyle::accent(pal));
    else
        FormStyle::symbol(*p, u"circle"_s, markRect, FormStyle::secondary(pal));

    const int left = r.left() + kPadH;
    const int width = textWidth(option);
    const QFontMetrics tm(titleFont());
    const QString title = index.data(ExcludedItemsModel::TitleRole).toString();
    if (kind == ExcludedItemsModel::RowKind::Orphan) {
        p->setFont(titleFont());
        p->setPen(FormStyle::primary(pal));
        p->drawText(QRect(left, r.top(), width, r.height()), Qt::AlignLeft | Qt::AlignVCenter,
                    tm.elidedText(title, Qt::ElideMiddle, width));
        p->restore();
        return;
    }

    // The title lines and caption are centred as one block, so rows kept taller by the 44 floor
    // stay balanced.
    const QStringList lines = twoLines(title, titleFont(), width);
    const QFontMetrics cm(captionFont());
    const int blockH = int(lines.size()) * tm.height() + 2 + cm.height();
    int top = r.center().y() - blockH / 2;
    p->setFont(titleFont());
    p->setPen(FormStyle::primary(pal));
    for (const QString &line : lines) {
        p->drawText(QRect(left, top, width, tm.height()), Qt::AlignLeft | Qt::AlignVCenter, line);
        top += tm.height();
    }
    top += 2;
    p->setFont(captionFont());
    p->setPen(FormStyle::secondary(pal));
    // The caption is cut in the middle, so both its start and its end stay visible.
    p->drawText(QRect(left, top, width, cm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                cm.elidedText(index.data(ExcludedItemsModel::DetailRole).toString(), Qt::ElideMiddle, width));
    p->restore();
}
