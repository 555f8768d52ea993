/*
 * Paints each publish-log record in a list as a card and handles clicks and tooltips on it.
 * geometry() is the one layout routine that sizeHint, paint, editorEvent and helpEvent all share,
 * and accountRect follows paint's meta-line order, so hits and tooltips land on what was drawn.
 * sizeHint keeps each record's height by id together with a hash of the fields that affect height,
 * and setWidth discards those heights when the width changes. paint counts its calls, which shows
 * how many rows were actually drawn. A left click released on the link emits linkActivated, and a
 * tooltip over the account name shows its id hint.
 */
#include "UI/Publishing/PublishLogCard.h"

#include "Core/AccountNames.h"
#include "Features/Publishing/PublishLogsViewModel.h"
#include "Models/Lenient.h"
#include "UI/Look/FormStyle.h"
#include "UI/Look/PlainText.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTextLayout>
#include <QToolTip>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Fixed tone colors: only the red tone follows the palette.
const QColor kLogGreen(0x34, 0xC7, 0x59);
const QColor kLogOrange(0xFF, 0x9F, 0x0A);
const QColor kLogGray(0x8E, 0x8E, 0x93);
constexpr int kLogIcon = 13;

QFont logTitleFont() { return FormStyle::font(14.5, QFont::DemiBold); }
QFont logBadgeFont() { return FormStyle::font(12, QFont::Medium); }
QFont logMetaFont() { return FormStyle::font(12.5); }
QFont logPriceFont() { return FormStyle::font(13.5, QFont::DemiBold); }

QColor logToneColor(PublishLogsViewModel::Tone tone, const QPalette &pal)
{
    switch (tone) {
    case PublishLogsViewModel::Tone::Green: return kLogGreen;
    case PublishLogsViewModel::Tone::Red: return FormStyle::red(pal);
    case PublishLogsViewModel::Tone::Orange: return kLogOrange;
    case PublishLogsViewModel::Tone::Gray: return kLogGray;
    }
    // Reached only for a value outside the four enum cases, which then falls back to gray.
    return kLogGray;
}

QSize logBadgeSize(const QString &text)
{
    // Pads the badge by 9 px on each side and 3 px above and below the text.
    const QFontMetrics fm(logBadgeFont());
    return QSize(fm.horizontalAdvance(text) + 18, fm.height() + 6);
}

// The failure reason broken into lines of `width`.
int logErrorHeight(const QString &text, int width)
{
    const QFontMetrics fm(logMetaFont());
    // Measures inside a rectangle 100000 px tall so the height is never clipped; the width is
    // never taken below 40.
    const QRect r = fm.boundingRect(QRect(0, 0, std::max(40, width), 100000), Qt::TextWrapAnywhere | Qt::AlignLeft,
                                    text);
    return r.height();
}

QString logLinkText() { return u"查看商品"_s; }

int logLinkWidth()
{
    // The link is its text plus the icon and a 4 px gap, the same offset paint() uses to place the
    // text after the icon.
    return QFontMetrics(logMetaFont()).horizontalAdvance(logLinkText()) + kLogIcon + 4;
}

} // namespace

PublishLogCard::PublishLogCard(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

void PublishLogCard::setWidth(int width)
{
    // An unchanged width keeps the cache, so repeated resize events do not force a new measure; a
    // new width clears every height because titles and errors wrap differently.
    if (width == m_width)
        return;
    m_width = width;
    m_heights.clear();
}

QStringList PublishLogCard::titleLines(const QString &title, int width)
{
    const QFontMetrics fm(logTitleFont());
    // Fast path: a title that fits is a single line with no layout pass.
    if (fm.horizontalAdvance(title) <= width)
        return {title};
    QTextLayout layout(title, logTitleFont());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    // Only the first line is laid out, wrapping at a word boundary or anywhere; the rest becomes
    // one elided second line. If no line can be made, the whole title is elided onto one line.
    QTextLine first = layout.createLine();
    if (!first.isValid()) {
        layout.endLayout();
        return {fm.elidedText(title, Qt::ElideRight, width)};
    }
    first.setLineWidth(width);
    layout.endLayout();
    // At least one character goes on the first line, so a width too narrow for any glyph still
    // splits the title instead of repeating it whole.
    const int cut = std::max(1, first.textLength());
    const QString rest = title.mid(cut);
    // A wrap at a word boundary can leave only spaces behind; the title is then one line.
    if (rest.trimmed().isEmpty())
        return {title.left(cut)};
    return {title.left(cut), fm.elidedText(rest, Qt::ElideRight, width)};
}

PublishLogCard::Geometry PublishLogCard::geometry(const PublishLogItem &item, const QRect &rect)
{
    Geometry g;
    // Example: a 600 px row gives a card 552 px wide (24 px inset on each side) and 10 px shorter
    // than the row, which leaves the gap to the next card.
    g.card = QRect(rect.left() + kInsetH, rect.top(), rect.width() - 2 * kInsetH, rect.height() - kGap);
    const QRect inner = g.card.adjusted(kPad, kPad, -kPad, -kPad);
    const PublishLogsViewModel::Badge badge = PublishLogsViewModel::badge(item.status);
    const QSize badgeSize = logBadgeSize(badge.text);
    // Example: an inner width of 524 (552 minus 2×14 padding) and a 60 px badge leave 446 px for
    // the title, never less than 40.
    const int titleWidth = std::max(40, inner.width() - badgeSize.width() - 18);
    const QFontMetrics tm(logTitleFont());
    const int lines = int(titleLines(item.title, titleWidth).size());
    g.title = QRect(inner.left(), inner.top(), titleWidth, lines * tm.height());
    // Right-aligned against the inner edge (the +1 offsets QRect::right being one less than left
    // plus width) and centred on the first title line.
    g.badge = QRect(QPoint(inner.right() - badgeSize.width() + 1, inner.top() + (tm.height() - badgeSize.height()) / 2),
                    badgeSize);
    // At least the icon's 13 px plus 4, so the icons fit even if the price font is shorter.
    const int metaHeight = std::max(QFontMetrics(logPriceFont()).height(), kLogIcon + 4);
    // Starts 8 px below the last title row; bottom()+1 is the first pixel past the title.
    g.meta = QRect(inner.left(), g.title.bottom() + 1 + 8, inner.width(), metaHeight);
    if (PublishLogsViewModel::itemLink(item.itemUrl))
        g.link = QRect(g.meta.right() - logLinkWidth() + 1, g.meta.top(), logLinkWidth(), metaHeight);
    if (!item.error.isEmpty()) {
        // The text width leaves 10 px on each side, and the +14 covers the 7 px top and bottom
        // margins paint() applies inside the red box.
        const int textHeight = logErrorHeight(item.error, inner.width() - 20);
        g.error = QRect(inner.left(), g.meta.bottom() + 1 + 8, inner.width(), textHeight + 14);
    }
    return g;
}

QString PublishLogCard::accountText(const QModelIndex &index)
{
    const QString name = index.data(PublishLogsViewModel::AccountNameRole).toString();
    // An empty name from the model falls back to the record's account id.
    return name.isEmpty() ? index.data(PublishLogsViewModel::LogRole).value<PublishLogItem>().accountId : name;
}

QRect PublishLogCard::accountRect(const PublishLogItem &item, const QString &name, const Geometry &g)
{
    // The meta line's order as paint() lays it out: price, icon, account.
    int x = g.meta.left();
    // Stops 12 px short of the link, exactly as paint() does, so the name never runs under it.
    const int right = g.link.isEmpty() ? g.meta.right() : g.link.left() - 12;
    if (!item.price.isEmpty() && x < right) {
        const QFontMetrics pm(logPriceFont());
        // The price is elided to the room left and followed by the same 16 px gap as paint's text
        // lambda.
        x += pm.horizontalAdvance(pm.elidedText(u"¥"_s + item.price, Qt::ElideRight, right - x)) + 16;
    }
    // No room for the person icon gives no account rect, and the tooltip then never shows.
    if (x + kLogIcon >= right)
        return {};
    x += kLogIcon + 4;
    if (x >= right || name.isEmpty())
        return {};
    const QFontMetrics fm(logMetaFont());
    const int width = fm.horizontalAdvance(fm.elidedText(name, Qt::ElideRight, right - x));
    return QRect(x, g.meta.top(), width + 1, g.meta.height());
}

int PublishLogCard::heightFor(const PublishLogItem &item, int width)
{
    // Lays out in a rect 100000 px tall so nothing limits it. Example: a meta row ending at y=80
    // with no error gives 80+1+14+10 = 105.
    const Geometry g = geometry(item, QRect(0, 0, width, 100000));
    const int bottom = g.error.isEmpty() ? g.meta.bottom() : g.error.bottom();
    return bottom + 1 + kPad + kGap;
}

QSize PublishLogCard::sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const
{
    // Heights are computed at m_width, not at the option's rect, so setWidth must follow the
    // viewport.
    const PublishLogItem item = index.data(PublishLogsViewModel::LogRole).value<PublishLogItem>();
    const size_t content = contentKey(item);
    auto it = m_heights.find(item.id);
    // A cached height is reused only while the record's content hash still matches; otherwise the
    // record is measured again and its entry replaced.
    if (it == m_heights.end() || it->content != content)
        it = m_heights.insert(item.id, MeasuredHeight{content, heightFor(item, m_width)});
    return QSize(m_width, it->height);
}

// Price, account and time are left out: they sit on the fixed-height meta row and are elided, so
// they never change the height.
size_t PublishLogCard::contentKey(const PublishLogItem &item)
{
    // Everything the height depends on: the title's lines beside the badge,
    // the link's row and the error box.
    return qHashMulti(0, item.title, PublishLogsViewModel::badge(item.status).text, item.error,
                      PublishLogsViewModel::itemLink(item.itemUrl).has_value());
}

void PublishLogCard::paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // Counted once per paint call, so the counter grows only for rows the view actually draws.
    ++m_painted;
    const PublishLogItem item = index.data(PublishLogsViewModel::LogRole).value<PublishLogItem>();
    const QPalette &pal = option.palette;
    const Geometry g = geometry(item, option.rect);
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the 1 px antialiased border on pixel centres.
    const QRectF card = QRectF(g.card).adjusted(0.5, 0.5, -0.5, -0.5);
    FormStyle::fillRounded(*p, card, kRadius, FormStyle::textBackground(pal), FormStyle::primary(pal, 0.084), 1);
    // The ring shows only on a card that is both focused and selected.
    if ((option.state & QStyle::State_HasFocus) && (option.state & QStyle::State_Selected))
        FormStyle::focusRing(*p, card, kRadius, pal);

    // Title and badge.
    const QFontMetrics tm(logTitleFont());
    p->setFont(logTitleFont());
    p->setPen(FormStyle::primary(pal));
    int y = g.title.top();
    for (const QString &line : titleLines(item.title, g.title.width())) {
        p->drawText(QRect(g.title.left(), y, g.title.width(), tm.height()), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += tm.height();
    }
    const PublishLogsViewModel::Badge badge = PublishLogsViewModel::badge(item.status);
    const QColor tone = logToneColor(badge.tone, pal);
    // A capsule (radius half its height) filled with the tone at 12% opacity, under text in the
    // full tone.
    FormStyle::fillRounded(*p, g.badge, g.badge.height() / 2.0, FormStyle::withAlpha(tone, 0.12));
    p->setFont(logBadgeFont());
    p->setPen(tone);
    p->drawText(g.badge, Qt::AlignCenter, badge.text);

    // Price, account, time and the link.
    int x = g.meta.left();
    // The same right limit as accountRect; the order of price, icon, account, icon and time below
    // must stay in step with it.
    const int right = g.link.isEmpty() ? g.meta.right() : g.link.left() - 12;
    // Skips empty text and text that has no room, and otherwise elides it to what is left and
    // moves x on with a 16 px gap; once x reaches the limit, every later item is dropped.
    const auto text = [&](const QString &t, const QFont &font, const QColor &color) {
        if (x >= right || t.isEmpty())
            return;
        const QFontMetrics fm(font);
        const QString shown = fm.elidedText(t, Qt::ElideRight, right - x);
        p->setFont(font);
        p->setPen(color);
        p->drawText(QRect(x, g.meta.top(), fm.horizontalAdvance(shown) + 1, g.meta.height()),
                    Qt::AlignLeft | Qt::AlignVCenter, shown);
        x += fm.horizontalAdvance(shown) + 16;
    };
    const auto icon = [&](const QString &name, const QColor &color) {
        // The icon is skipped without moving x when it would reach the limit.
        if (x + kLogIcon >= right)
            return;
        FormStyle::symbol(*p, name, QRectF(x, g.meta.center().y() - kLogIcon / 2.0, kLogIcon, kLogIcon), color);
        x += kLogIcon + 4;
    };
    if (!item.price.isEmpty())
        text(u"¥"_s + item.price, logPriceFont(), FormStyle::red(pal));
    icon(u"person.crop.circle"_s, FormStyle::secondary(pal));
    text(accountText(index), logMetaFont(), FormStyle::secondary(pal));
    icon(u"clock"_s, FormStyle::secondary(pal));
    text(PJ::dateTimeText(item.createdAt), logMetaFont(), FormStyle::secondary(pal));
    if (!g.link.isEmpty()) {
        const QColor accent = FormStyle::accent(pal);
        FormStyle::symbol(*p, u"arrow.up.right.square"_s,
                        QRectF(g.link.left(), g.link.center().y() - kLogIcon / 2.0, kLogIcon, kLogIcon), accent);
        p->setFont(logMetaFont());
        p->setPen(accent);
        p->drawText(g.link.adjusted(kLogIcon + 4, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, logLinkText());
    }

    // The failure reason.
    if (!g.error.isEmpty()) {
        // The error box has 7 px rounded corners; the text inside it keeps the 10 px and 7 px
        // margins that geometry() measured.
        FormStyle::fillRounded(*p, g.error, 7, FormStyle::red(pal, 0.07));
        p->setFont(logMetaFont());
        p->setPen(FormStyle::red(pal));
        p->drawText(g.error.adjusted(10, 7, -10, -7), Qt::TextWrapAnywhere | Qt::AlignLeft | Qt::AlignTop, item.error);
    }
    p->restore();
}

bool PublishLogCard::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                 const QModelIndex &index)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const PublishLogItem item = index.data(PublishLogsViewModel::LogRole).value<PublishLogItem>();
        const Geometry g = geometry(item, option.rect);
        // Only a left-button release inside the link is consumed; every other event goes to the
        // base delegate.
        if (mouse->button() == Qt::LeftButton && !g.link.isEmpty() && g.link.contains(mouse->position().toPoint())) {
            if (const std::optional<QUrl> url = PublishLogsViewModel::itemLink(item.itemUrl))
                Q_EMIT linkActivated(*url);
            return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

bool PublishLogCard::helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                               const QModelIndex &index)
{
    if (event && event->type() == QEvent::ToolTip && index.isValid()) {
        const PublishLogItem item = index.data(PublishLogsViewModel::LogRole).value<PublishLogItem>();
        const QString name = accountText(index);
        const QString hint = AccountNames::idHint(name, item.accountId);
        // Shows the hint only when there is one and the pointer is over the account name as laid
        // out; otherwise the base delegate handles the tooltip.
        if (!hint.isEmpty() && accountRect(item, name, geometry(item, option.rect)).contains(event->pos())) {
            QToolTip::showText(event->globalPos(), PlainText::toolTip(hint), view);
            return true;
        }
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}
