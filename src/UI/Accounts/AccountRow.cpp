/*
 * Item delegate that paints one account per list row and computes the row's height. The account is
 * read from kAccountRole. Both sizeHint and paint go through rowHeight, so the painted column fits
 * the row. The leading column holds the state dot, title, id, the disable reason when there is
 * one, and a chat status line of up to two lines. The trailing column holds the state word (with a
 * muted-bell icon while push is off) and today's reply count. The chat line comes from ChatStore,
 * whose changed signal repaints the viewport.
 */
#include "UI/Accounts/AccountRow.h"

#include "Core/AccountNames.h"
#include "Core/ChatStore.h"
#include "Models/Chat.h"
#include "Models/NamedColor.h"
#include "UI/Look/FormStyle.h"
#include "UI/Look/ListPaging.h"

#include <QAbstractItemView>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Diameter of the state dot.
constexpr int kDot = 10;
constexpr int kGap = 12;
// Vertical gap between stacked lines in both columns.
constexpr int kLineGap = 3;

QFont accountTitleFont() { return FormStyle::font(14.5, QFont::DemiBold); }
QFont idFont() { return FormStyle::font(12); }
QFont noteFont() { return FormStyle::font(11.5); }
QFont stateFont() { return FormStyle::font(12, QFont::Medium); }

// At most two lines of `text` at `width`, the second elided.
QStringList twoLines(const QString &text, const QFont &font, qreal width)
{
    // Lays the text out at the given width and keeps at most two lines. Empty text or a width of
    // zero or less yields an empty list.
    QStringList lines;
    if (text.isEmpty() || width <= 0)
        return lines;
    QTextLayout layout(text, font);
    layout.beginLayout();
    int start = 0;
    while (lines.size() < 2) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        start = line.textStart();
        lines.append(text.mid(start, line.textLength()));
    }
    layout.endLayout();
    // When the text continues past the second line, that line is replaced by the rest of the text
    // from its start, elided, so the ellipsis ends the second line.
    if (lines.size() == 2 && start + lines.last().size() < text.size())
        lines.last() = QFontMetricsF(font).elidedText(text.mid(start), Qt::ElideRight, width);
    return lines;
}

qreal rightColumnWidth(const Account &account)
{
    // The top line is the state word, plus the bell icon and a 4 px gap while push is off; the
    // column is as wide as the wider of that line and the reply count.
    qreal top = QFontMetricsF(stateFont()).horizontalAdvance(AccountRow::stateWord(account));
    if (!account.pushEnabled)
        top += FormStyle::symbolBox(10) + 4;
    const qreal bottom = QFontMetricsF(noteFont()).horizontalAdvance(AccountRow::repliesText(account));
    return std::max(top, bottom);
}

} // namespace

AccountRow::AccountRow(ChatStore *store, QAbstractItemView *view)
    : QStyledItemDelegate(view)
    , m_store(store)
    , m_view(view)
{
    // The chat line follows the live connection state.
    if (store) {
        // Any store change repaints the whole viewport, since any row's chat line may have
        // changed.
        connect(store, &ChatStore::changed, this, [this] {
            if (m_view)
                m_view->viewport()->update();
        });
    }
}

QString AccountRow::title(const Account &account)
{
    return AccountNames::of(account);
}

QString AccountRow::stateWord(const Account &account)
{
    // Online wins over enabled: an online account shows "在线" either way; otherwise enabled gives
    // "离线" and disabled gives "已停用".
    if (account.online)
        return u"在线"_s;
    return account.enabled ? u"离线"_s : u"已停用"_s;
}

QColor AccountRow::dotColor(const Account &account)
{
    // Same order as stateWord, so the dot matches the word: green, orange or gray.
    if (account.online)
        return NamedColor::green();
    return account.enabled ? NamedColor::orange() : NamedColor::gray();
}

AccountRow::ChatLine AccountRow::chatLine(const Account &account) const
{
    // Disabled accounts, a missing store and levels other than 1 and 2 give an empty line, which
    // adds no height and no drawing.
    if (!account.enabled || !m_store)
        return {};
    const ChatStore::StatusLine status = m_store->statusText(account.id);
    if (status.level != 1 && status.level != 2)
        return {};
    return {u"聊天："_s + status.text, status.level};
}

QString AccountRow::repliesText(const Account &account)
{
    return u"今日回复 "_s + QString::number(account.todayReplyCount);
}

int AccountRow::rowHeight(const Account &account, int width) const
{
    // Title plus id, plus a note line when the account is disabled and has a non-empty reason.
    qreal h = QFontMetricsF(accountTitleFont()).height() + kLineGap + QFontMetricsF(idFont()).height();
    if (!account.enabled && !account.disableReason.isEmpty())
        h += kLineGap + QFontMetricsF(noteFont()).height();
    const ChatLine chat = chatLine(account);
    if (!chat.text.isEmpty()) {
        // Mirrors the paint layout: row width minus both paddings, the dot, the gap, 8 px before
        // the trailing column, the trailing column and 18 px more. paint wraps at the column width
        // minus the icon and 4 px.
        const qreal textWidth = width - 2 * kPadH - kDot - kGap - 8 - rightColumnWidth(account) - 18;
        // The chat line counts one or two note line spacings, and at least one.
        h += kLineGap + QFontMetricsF(noteFont()).lineSpacing() * std::max<qsizetype>(1, twoLines(chat.text, noteFont(), textWidth).size());
    }
    const qreal right = QFontMetricsF(stateFont()).height() + kLineGap + QFontMetricsF(noteFont()).height();
    // The row is as tall as the taller column plus vertical padding, rounded up.
    return qCeil(std::max(h, right)) + 2 * kPadV;
}

QSize AccountRow::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The height depends on the width because the chat text wraps.
    const int width = ListPaging::rowWidth(option, m_view);
    return {width, rowHeight(index.data(kAccountRole).value<Account>(), width)};
}

void AccountRow::paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // Counts every paint call; paint is const, so the counter must be mutable.
    ++m_paints;
    const Account account = index.data(kAccountRole).value<Account>();
    const QPalette &pal = option.palette;
    const QRectF r = QRectF(option.rect).adjusted(kPadH, kPadV, -kPadH, -kPadV);

    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    // The plate is inset 6 px sideways and 1 px vertically with radius 9; selection wins over
    // hover.
    const QRectF plate = QRectF(option.rect).adjusted(6, 1, -6, -1);
    if (option.state & QStyle::State_Selected)
        FormStyle::fillRounded(*p, plate, 9, FormStyle::accent(pal, 0.16));
    else if (option.state & QStyle::State_MouseOver)
        FormStyle::fillRounded(*p, plate, 9, FormStyle::primary(pal, 0.055));

    // State dot, centred on the row.
    p->setPen(Qt::NoPen);
    p->setBrush(dotColor(account));
    p->drawEllipse(QRectF(r.left(), r.center().y() - kDot / 2.0, kDot, kDot));

    // Trailing column.
    const qreal rightWidth = rightColumnWidth(account);
    const QFontMetricsF stateMetrics(stateFont());
    const QFontMetricsF note(noteFont());
    const qreal rightHeight = stateMetrics.height() + kLineGap + note.height();
    // The trailing column's two lines are centred on the row as one block.
    const qreal rightTop = r.center().y() - rightHeight / 2;
    const QString word = stateWord(account);
    const qreal wordWidth = stateMetrics.horizontalAdvance(word);
    p->setFont(stateFont());
    p->setPen(account.online ? NamedColor::green() : FormStyle::secondary(pal));
    p->drawText(QRectF(r.right() - wordWidth, rightTop, wordWidth, stateMetrics.height()),
                Qt::AlignRight | Qt::AlignVCenter, word);
    if (!account.pushEnabled) {
        const qreal icon = FormStyle::symbolBox(10);
        // The bell sits left of the state word with a 4 px gap and is centred on that line;
        // rightColumnWidth already counts it.
        FormStyle::symbol(*p, u"bell.slash.fill"_s,
                        QRectF(r.right() - wordWidth - 4 - icon, rightTop + (stateMetrics.height() - icon) / 2, icon, icon),
                        NamedColor::orange());
    }
    p->setFont(noteFont());
    p->setPen(FormStyle::tertiary(pal));
    p->drawText(QRectF(r.right() - rightWidth, rightTop + stateMetrics.height() + kLineGap, rightWidth, note.height()),
                Qt::AlignRight | Qt::AlignVCenter, repliesText(account));

    // Leading column.
    const qreal left = r.left() + kDot + kGap;
    // The leading column runs from after the dot and gap to 8 px before the trailing column,
    // clamped at 0.
    const qreal width = std::max<qreal>(0, r.right() - rightWidth - 8 - left);
    const QFontMetricsF titleMetrics(accountTitleFont());
    const QFontMetricsF idMetrics(idFont());
    // The lambdas capture by reference and are all called below, before restore. Collecting them
    // lets the optional lines be drawn one after another with gaps.
    QList<std::function<qreal(qreal)>> lines; // each draws at a top and returns its height
    lines.append([&](qreal top) {
        p->setFont(accountTitleFont());
        p->setPen(FormStyle::primary(pal));
        p->drawText(QRectF(left, top, width, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                    titleMetrics.elidedText(title(account), Qt::ElideRight, width));
        return titleMetrics.height();
    });
    lines.append([&](qreal top) {
        p->setFont(idFont());
        p->setPen(FormStyle::secondary(pal));
        p->drawText(QRectF(left, top, width, idMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                    idMetrics.elidedText(account.id, Qt::ElideRight, width));
        return idMetrics.height();
    });
    if (!account.enabled && !account.disableReason.isEmpty()) {
        lines.append([&](qreal top) {
            p->setFont(noteFont());
            p->setPen(FormStyle::red(pal));
            p->drawText(QRectF(left, top, width, note.height()), Qt::AlignLeft | Qt::AlignVCenter,
                        note.elidedText(account.disableReason, Qt::ElideRight, width));
            return note.height();
        });
    }
    const ChatLine chat = chatLine(account);
    if (!chat.text.isEmpty()) {
        lines.append([&](qreal top) {
            // Level 1 draws orange with circular arrows; level 2, the only other level that
            // reaches here, draws red with a warning triangle.
            const QColor color = chat.level == 1 ? NamedColor::orange() : FormStyle::red(pal);
            const qreal icon = FormStyle::symbolBox(11.5);
            FormStyle::symbol(*p,
                            chat.level == 1 ? u"arrow.triangle.2.circlepath"_s : u"exclamationmark.triangle.fill"_s,
                            QRectF(left, top + (note.lineSpacing() - icon) / 2, icon, icon), color);
            p->setFont(noteFont());
            p->setPen(color);
            // The same two-line split rowHeight counts, but at the width left after the icon and
            // its 4 px gap.
            const QStringList text = twoLines(chat.text, noteFont(), width - icon - 4);
            for (qsizetype i = 0; i < text.size(); ++i)
                p->drawText(QRectF(left + icon + 4, top + i * note.lineSpacing(), width - icon - 4, note.lineSpacing()),
                            Qt::AlignLeft | Qt::AlignVCenter, text.at(i));
            return note.lineSpacing() * std::max<qsizetype>(1, text.size());
        });
    }
    // The column is centred on the row.
    const qreal columnHeight = rowHeight(account, option.rect.width()) - 2 * kPadV;
    // The column height comes from rowHeight, so the leading column is centred within a row made
    // taller by the trailing column; max 0 keeps it from starting above the content rect.
    qreal top = r.top() + std::max<qreal>(0, (r.height() - columnHeight) / 2);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            top += kLineGap;
        // Each lambda draws at top and returns its height; a gap is added before every line but
        // the first.
        top += lines.at(i)(top);
    }
    // Restores the painter's earlier state, undoing the font, pen, brush and render hint set
    // above.
    p->restore();
}

#include "moc_AccountRow.cpp"
