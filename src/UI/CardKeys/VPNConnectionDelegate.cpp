/*
 * Paints each connection row as a rounded card and gives the list the card's height. sizeHint and
 * paint both fetch the session from the list model and ask the view model whether the share line
 * shows, using the model's totals. rowHeight adds up the same line heights that paint steps
 * through, so a change to one must be made in the other. editorEvent turns a left-button release
 * on the menu symbol of a row that is not busy into menuRequested. When the index's model is not a
 * VPNConnectionListModel, paint draws nothing and sizeHint falls back to a height of 100.
 */
#include "UI/CardKeys/VPNConnectionDelegate.h"

#include "Features/CardKeys/VPNConnectionListModel.h"
#include "Features/CardKeys/VPNConnectionsViewModel.h"
#include "Features/CardKeys/VPNFormat.h"
#include "Models/NamedColor.h"
#include "UI/Look/FormStyle.h"
#include "UI/Look/Tag.h"

#include <QAbstractItemView>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Heights in pixels of the card's lines. paint moves y down by each one plus kVpnSpacing, and
// rowHeight sums the same values.
constexpr int kVpnLineCode = 20;
constexpr int kVpnLineSub = 16;
constexpr int kVpnLineRate = 18;
constexpr int kVpnLineBar = 3;
constexpr int kVpnLineSmall = 15;
constexpr int kVpnSpacing = 8;

// Joins the name and the note with " · " and skips whichever is empty, so a name "A" with no note
// gives "A". When both are empty the result is "", and the line is then left out of both rowHeight
// and paint.
QString vpnSubtitle(const VPNSession &row)
{
    QStringList parts;
    if (!row.name.isEmpty())
        parts.append(row.name);
    if (!row.note.isEmpty())
        parts.append(row.note);
    return parts.join(u" · "_s);
}

// Draws 12 spokes around the centre of r, each one running from 45% of the radius out to the edge.
// A spoke's age is how many places it sits past step modulo 12, and its alpha falls from 1.0 at
// age 0 to about 0.31 at age 11. With step 14, spoke 2 is opaque, spoke 3 has alpha 0.9375 and
// spoke 1 has alpha 0.3125. Raising step therefore moves the bright spoke around the circle.
void vpnSpinner(QPainter &p, const QRectF &r, const QColor &color, int step)
{
    p.save();
    p.translate(r.center());
    const qreal radius = r.width() / 2;
    for (int i = 0; i < 12; ++i) {
        // Adding 12 keeps the left operand non-negative, because i - step % 12 can be as low as
        // -11 when step is not negative.
        const int age = (i - step % 12 + 12) % 12;
        QColor c = color;
        c.setAlphaF(0.25 + 0.75 * (1.0 - age / 12.0));
        p.setPen(QPen(c, 1.6, Qt::SolidLine, Qt::RoundCap));
        // The spokes are i·30° apart; the painter is already translated to the centre.
        const qreal a = i * M_PI / 6;
        p.drawLine(QPointF(std::cos(a) * radius * 0.45, std::sin(a) * radius * 0.45),
                   QPointF(std::cos(a) * radius, std::sin(a) * radius));
    }
    // Undoes the translate and the pens set in the loop.
    p.restore();
}

} // namespace

VPNConnectionDelegate::VPNConnectionDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

// A 22×22 square kPad inside the right edge and kPad-1 below the top of the full row rectangle.
// paint and editorEvent both pass option.rect, so the spot that is clicked matches the drawn
// symbol.
QRect VPNConnectionDelegate::menuRect(const QRect &row)
{
    return QRect(row.right() - kPad - 22, row.top() + kPad - 1, 22, 22);
}

// Worked number: the fixed lines give 24 + 20+8 + 18+8 + 15+8 + 15 = 116. A subtitle adds 24 and
// the share bar adds 11. The result is 126, 150 or 161 once kGap is added.
int VPNConnectionDelegate::rowHeight(const VPNSession &row, bool share)
{
    int h = kPad * 2 + kVpnLineCode + kVpnSpacing + kVpnLineRate + kVpnSpacing + kVpnLineSmall + kVpnSpacing
            + kVpnLineSmall;
    if (!vpnSubtitle(row).isEmpty())
        h += kVpnLineSub + kVpnSpacing;
    if (share)
        h += kVpnLineBar + kVpnSpacing;
    // kGap is part of the row, and paint trims it off the card so it shows as space between cards.
    return h + kGap;
}

QSize VPNConnectionDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const auto *model = qobject_cast<const VPNConnectionListModel *>(index.model());
    if (!model)
        return QSize(option.rect.width(), 100);
    const VPNSession &row = model->session(index.row());
    // The width comes from the option, so the card spans the whole viewport.
    return QSize(option.rect.width(),
                 rowHeight(row, VPNConnectionsViewModel::showsShare(row, model->totalIn(), model->totalOut())));
}

void VPNConnectionDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const auto *model = qobject_cast<const VPNConnectionListModel *>(index.model());
    if (!model)
        return;
    const VPNSession &row = model->session(index.row());
    const QPalette &pal = option.palette;
    QPainter &p = *painter;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // Leaves out the bottom kGap, which rowHeight included.
    const QRectF card = QRectF(option.rect).adjusted(0, 0, 0, -kGap);
    const bool heavy = VPNConnectionsViewModel::heavy(row);
    const bool shows = VPNConnectionsViewModel::showsShare(row, model->totalIn(), model->totalOut());
    const double share = VPNConnectionsViewModel::share(row, model->totalIn(), model->totalOut());
    // A heavy row gets a red border at 40% alpha, 1 px wide. Other rows pass a default QColor with
    // width 0.
    FormStyle::fillRounded(p, card, 12, FormStyle::primary(pal, 0.05), heavy ? FormStyle::withAlpha(NamedColor::red(), 0.4) : QColor(),
                         heavy ? 1 : 0);

    const qreal left = card.left() + kPad;
    const qreal right = card.right() - kPad;
    qreal y = card.top() + kPad;

    // Line 1: code, injection tag, menu or spinner.
    const QRect menu = menuRect(option.rect);
    // A busy row shows the spinner in place of the ellipsis symbol. editorEvent also ignores
    // clicks on such a row.
    if (model->isBusy(index.row()))
        vpnSpinner(p, QRectF(menu).adjusted(3, 3, -3, -3), FormStyle::secondary(pal), m_spinStep);
    else
        FormStyle::symbol(p, u"ellipsis.circle"_s, QRectF(menu).adjusted(1, 1, -1, -1), FormStyle::accent(pal));
    QFont codeFont = FormStyle::monoFont(13);
    codeFont.setWeight(QFont::Medium);
    p.setFont(codeFont);
    p.setPen(FormStyle::primary(pal));
    const QFontMetricsF codeMetrics(codeFont);
    // The code gets the room from the left edge to 8 px before the menu. It is elided in the
    // middle, so both of its ends stay readable.
    const qreal codeRoom = menu.left() - 8 - left;
    const QString code = codeMetrics.elidedText(row.code, Qt::ElideMiddle, codeRoom);
    p.drawText(QRectF(left, y, codeRoom, kVpnLineCode), Qt::AlignLeft | Qt::AlignVCenter, code);
    // No tag is drawn when the injection is empty or "-". The tag goes 8 px after the width of the
    // elided code as drawn, and only when it ends more than 4 px before the menu; otherwise it is
    // dropped.
    if (!row.injection.isEmpty() && row.injection != u"-") {
        const QSizeF tag = Tag::sizeFor(row.injection, Tag::Look::Compact);
        const qreal x = left + codeMetrics.horizontalAdvance(code) + 8;
        if (x + tag.width() < menu.left() - 4)
            Tag::paint(p, QRectF(QPointF(x, y + (kVpnLineCode - tag.height()) / 2), tag), row.injection,
                          row.injectColor(), Tag::Look::Compact);
    }
    y += kVpnLineCode + kVpnSpacing;

    const QString subtitle = vpnSubtitle(row);
    if (!subtitle.isEmpty()) {
        p.setFont(FormStyle::font(12));
        p.setPen(FormStyle::secondary(pal));
        p.drawText(QRectF(left, y, right - left, kVpnLineSub), Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetricsF(p.font()).elidedText(subtitle, Qt::ElideRight, right - left));
        y += kVpnLineSub + kVpnSpacing;
    }

    // Rates.
    QFont rateFont = FormStyle::monoDigitFont(13);
    rateFont.setWeight(QFont::DemiBold);
    p.setFont(rateFont);
    const QFontMetricsF rateMetrics(rateFont);
    // Without a rate, each arrow is followed by "-". The up text uses rateIn and the down text
    // uses rateOut.
    const QString up = u"↑ "_s + (row.hasRate ? VPNFormat::bytes(row.rateIn) + u"/s"_s : u"-"_s);
    const QString down = u"↓ "_s + (row.hasRate ? VPNFormat::bytes(row.rateOut) + u"/s"_s : u"-"_s);
    p.setPen(heavy ? NamedColor::red() : NamedColor::orange());
    p.drawText(QRectF(left, y, right - left, kVpnLineRate), Qt::AlignLeft | Qt::AlignVCenter, up);
    // The down rate starts 14 px after the measured width of the up text, so both fit on one line.
    // The share text is then right-aligned on that same line.
    const qreal downX = left + rateMetrics.horizontalAdvance(up) + 14;
    p.setPen(heavy ? NamedColor::red() : NamedColor::green());
    p.drawText(QRectF(downX, y, right - downX, kVpnLineRate), Qt::AlignLeft | Qt::AlignVCenter, down);
    if (shows) {
        p.setPen(FormStyle::secondary(pal));
        p.drawText(QRectF(left, y, right - left, kVpnLineRate), Qt::AlignRight | Qt::AlignVCenter,
                   VPNConnectionsViewModel::shareText(share));
    }
    y += kVpnLineRate + kVpnSpacing;

    // The bar is painted under the same condition that adds kVpnLineBar in rowHeight.
    if (shows) {
        const QRectF track(left, y, right - left, kVpnLineBar);
        QPainterPath trackPath;
        trackPath.addRoundedRect(track, 1.5, 1.5);
        p.fillPath(trackPath, FormStyle::primary(pal, 0.08));
        // When the width is zero only the track shows, because the filled part is skipped.
        const qreal filled = VPNConnectionsViewModel::barWidth(share, track.width());
        if (filled > 0) {
            QPainterPath bar;
            bar.addRoundedRect(QRectF(track.left(), track.top(), filled, track.height()), 1.5, 1.5);
            p.fillPath(bar, heavy ? NamedColor::red() : FormStyle::accent(pal));
        }
        y += kVpnLineBar + kVpnSpacing;
    }

    p.setFont(FormStyle::font(11.5));
    p.setPen(FormStyle::secondary(pal));
    // An empty remote IP is shown as "-".
    const QString where = (row.remoteIP.isEmpty() ? u"-"_s : row.remoteIP) + u" · 在线 "_s
                          + VPNFormat::duration(row.establishedSeconds);
    p.drawText(QRectF(left, y, right - left, kVpnLineSmall), Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetricsF(p.font()).elidedText(where, Qt::ElideRight, right - left));
    y += kVpnLineSmall + kVpnSpacing;
    QString totals = u"累计 ↑"_s + VPNFormat::bytes(row.bytesIn) + u" ↓"_s + VPNFormat::bytes(row.bytesOut);
    // The expiry is added only when it is known.
    if (!row.expiresAt.isEmpty())
        totals += u" · 到期 "_s + row.expiresAt;
    p.drawText(QRectF(left, y, right - left, kVpnLineSmall), Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetricsF(p.font()).elidedText(totals, Qt::ElideRight, right - left));
    p.restore();
}

// Only a left-button release inside the menu square counts, and only when the model is the list
// model and the row is not busy. Returning true consumes the release. Every other event goes to
// the base class.
bool VPNConnectionDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                        const QModelIndex &index)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        const auto *list = qobject_cast<const VPNConnectionListModel *>(model);
        if (list && mouse->button() == Qt::LeftButton && menuRect(option.rect).contains(mouse->position().toPoint())
            && !list->isBusy(index.row())) {
            Q_EMIT menuRequested(index.row(), mouse->globalPosition().toPoint());
            return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}
