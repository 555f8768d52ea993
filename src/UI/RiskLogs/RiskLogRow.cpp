/*
 * Builds one card of the risk log list from a RiskLogItem: a title of at most two lines beside a
 * status badge, an optional result and error block, and a footer of icon and text pieces with the
 * creation time pushed to the right. Label colours and icon pixmaps are fixed values, so
 * applyColors sets them at construction and again on each palette change. heightForWidth asks the
 * layout, so wrapping text gets the height it needs. paintEvent draws only the rounded card behind
 * the children.
 */
#include "UI/RiskLogs/RiskLogRow.h"

#include "Core/AccountNames.h"
#include "Models/Lenient.h"
#include "Features/RiskLogs/RiskLogsViewModel.h"
#include "Models/NamedColor.h"
#include "UI/Look/FormStyle.h"
#include "UI/Look/PlainText.h"
#include "Platform/Appearance.h"
#include "Platform/Icons.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The card's inner padding on all four sides.
constexpr int kPadding = 14;

// A wrapping label cut to at most `lines` lines (the full text in its tooltip).
QLabel *clamped(const QString &text, qreal size, int weight, int lines, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(Appearance::font(size, weight));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The height is capped at line spacing × lines + 2. Example: line spacing 20 and 2 lines give
    // 42 px, and any further text is cut off, with the full text in the tooltip.
    label->setMaximumHeight(label->fontMetrics().lineSpacing() * lines + 2);
    // Ignored horizontally, so a long unwrapped text does not widen the row; the label wraps into
    // whatever width it gets.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    label->setToolTip(PlainText::toolTip(text));
    return label;
}

// The status badge: the label on its colour at 12 % in a capsule.
class Badge : public QLabel
{
public:
    Badge(const QString &text, const QColor &color, QWidget *parent) : QLabel(text, parent), m_color(color)
    {
        setFont(Appearance::font(12, QFont::Medium));
        // The margins are the padding inside the capsule.
        setContentsMargins(9, 3, 9, 3);
        setTextFormat(Qt::PlainText);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        FormStyle::setTextColor(this, color);
    }

protected:
    void paintEvent(QPaintEvent *e) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r(rect());
        // A radius of half the height makes the capsule. The painter is ended before QLabel
        // paints, because only one painter may be active on a widget at a time.
        FormStyle::fillRounded(p, r, r.height() / 2, FormStyle::withAlpha(m_color, 0.12));
        p.end();
        QLabel::paintEvent(e);
    }

private:
    QColor m_color;
};

// The error text on red at 7 %.
class ErrorBox : public QLabel
{
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent *e) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Red at 7 % behind the text, rounded by 7 px.
        FormStyle::fillRounded(p, QRectF(rect()), 7, FormStyle::withAlpha(NamedColor::red(), 0.07));
        p.end();
        QLabel::paintEvent(e);
    }
};

} // namespace

QColor RiskLogRow::statusColor(const QString &status)
{
    // Exact matches only. Any other status, including an empty one, is gray.
    if (status == "success"_L1)
        return NamedColor::green();
    if (status == "failed"_L1)
        return NamedColor::red();
    if (status == "processing"_L1)
        return NamedColor::orange();
    return NamedColor::gray();
}

RiskLogRow::RiskLogRow(const API::RiskLogItem &item, const QString &accountName, QWidget *parent)
    : QWidget(parent)
    , m_item(item)
{
    setObjectName(u"riskLogRow"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    column->setSpacing(8);

    auto *head = new QHBoxLayout;
    head->setSpacing(10);
    // The title takes the spare width. The badge is top-aligned so it stays beside the first line
    // when the title wraps.
    m_title = clamped(title(), 14, QFont::DemiBold, 2, this);
    head->addWidget(m_title, 1);
    head->addSpacing(8);
    m_badge = new Badge(badgeText(), badgeColor(), this);
    head->addWidget(m_badge, 0, Qt::AlignTop);
    column->addLayout(head);

    // The result and error widgets exist only for non-empty text; applyColors checks them before
    // use.
    if (!item.result.isEmpty()) {
        m_result = clamped(item.result, 12.5, QFont::Normal, 3, this);
        column->addWidget(m_result);
    }
    if (!item.error.isEmpty()) {
        m_error = new ErrorBox(item.error, this);
        m_error->setFont(Appearance::font(12.5));
        m_error->setTextFormat(Qt::PlainText);
        m_error->setWordWrap(true);
        m_error->setTextInteractionFlags(Qt::TextSelectableByMouse);
        m_error->setContentsMargins(10, 7, 10, 7);
        // Four lines plus 16 px: the 7 + 7 vertical margins and 2 px of slack.
        m_error->setMaximumHeight(m_error->fontMetrics().lineSpacing() * 4 + 16);
        m_error->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        m_error->setToolTip(PlainText::toolTip(item.error));
        column->addWidget(m_error);
    }

    auto *foot = new QHBoxLayout;
    foot->setSpacing(16);
    // Only an exact "remote" counts as remote; any other call type shows as local.
    const bool remote = item.callType == "remote"_L1;
    // The account piece is always first, which the i == 0 tooltip below relies on.
    QList<std::pair<QString, QString>> parts = {{u"person.crop.circle"_s, accountName}};
    if (!item.engine.isEmpty())
        parts.append({u"gearshape"_s, RiskLogsViewModel::engineName(item.engine)});
    parts.append({remote ? u"network"_s : u"desktopcomputer"_s, remote ? u"远程"_s : u"本机"_s});
    if (!item.callUser.isEmpty())
        parts.append({u"person"_s, item.callUser});
    const QString time = PJ::dateTimeText(item.createdAt);
    // Runs one step past the parts. That extra step adds the stretch and then the clock piece, so
    // the time sits at the right. Example: 3 parts run i = 0 to 3, and i = 3 adds the time.
    for (int i = 0; i <= parts.size(); ++i) {
        if (i == parts.size())
            foot->addStretch(1);
        const auto &[symbol, text] = i < parts.size() ? parts.at(i) : std::pair{u"clock"_s, time};
        auto *piece = new QHBoxLayout;
        piece->setSpacing(4);
        auto *icon = new QLabel(this);
        auto *label = new QLabel(text, this);
        label->setFont(Appearance::font(12));
        label->setTextFormat(Qt::PlainText);
        if (i == 0) {
            // The seller account by its name; the id on hover.
            const QString hint = AccountNames::idHint(text, item.accountId);
            label->setToolTip(hint.isEmpty() ? QString() : PlainText::toolTip(hint));
        }
        piece->addWidget(icon);
        piece->addWidget(label);
        foot->addLayout(piece);
        m_footIcons.append(icon);
        m_footTexts.append(label);
        // The symbol names are kept so applyColors can redraw the icons in a new colour.
        m_footSymbols.append(symbol);
    }
    column->addLayout(foot);
    applyColors();
}

QString RiskLogRow::title() const
{
    // Falls back to the type when there is no message.
    return m_item.message.isEmpty() ? m_item.type : m_item.message;
}

QString RiskLogRow::badgeText() const
{
    return RiskLogsViewModel::statusLabel(m_item);
}

QColor RiskLogRow::badgeColor() const
{
    return statusColor(m_item.status);
}

QStringList RiskLogRow::footTexts() const
{
    QStringList out;
    for (QLabel *l : m_footTexts)
        out.append(l->text());
    return out;
}

int RiskLogRow::heightForWidth(int width) const
{
    const QLayout *l = layout();
    // Without a layout, the plain size hint's height is used.
    if (!l)
        return sizeHint().height();
    // A layout without wrapping text has one height for every width.
    return l->hasHeightForWidth() ? l->totalHeightForWidth(width) : l->totalSizeHint().height();
}

void RiskLogRow::applyColors()
{
    const QPalette pal = palette();
    if (m_result)
        FormStyle::setTextColor(m_result, FormStyle::secondary(pal));
    if (m_error)
        FormStyle::setTextColor(m_error, NamedColor::red());
    const QColor tertiary = FormStyle::tertiary(pal);
    for (int i = 0; i < m_footTexts.size(); ++i) {
        FormStyle::setTextColor(m_footTexts[i], tertiary);
        // Rendered at the device pixel ratio so icons stay sharp on high-density screens.
        m_footIcons[i]->setPixmap(Icons::pixmap(m_footSymbols[i], 13, tertiary, devicePixelRatioF()));
    }
}

void RiskLogRow::changeEvent(QEvent *event)
{
    // Recolours after a palette change, such as a light/dark switch.
    if (event->type() == QEvent::PaletteChange)
        applyColors();
    QWidget::changeEvent(event);
}

void RiskLogRow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPalette pal = palette();
    // The border is primary at 0.14 × 0.6 = 0.084 alpha, 1 px wide, around a card with a 10 px
    // radius.
    FormStyle::fillRounded(p, QRectF(rect()), 10, FormStyle::textBackground(pal), FormStyle::primary(pal, 0.14 * 0.6), 1);
}
