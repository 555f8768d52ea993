/*
 * A clickable row for one suggested category, drawn by hand in paintEvent: a radio mark, the path
 * text and an optional score badge. Selection is stored state that only setSelected changes, and
 * each change triggers a repaint. percent() turns a fractional score into the whole number that
 * the badge shows.
 */
#include "UI/Form/FormCandidateRow.h"

#include "Models/NamedColor.h"
#include "UI/Look/FormStyle.h"
#include "Platform/Icons.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QtMath>

#include <cmath>

using namespace Qt::StringLiterals;

FormCandidateRow::FormCandidateRow(const QString &path, std::optional<int> score, bool selected, qreal width,
                               QWidget *parent)
    : QAbstractButton(parent)
    , m_path(path)
    , m_score(score)
    , m_selected(selected)
    , m_width(qRound(width))
{
    // Fixed to the same size that sizeHint reports.
    setFixedSize(m_width, 38);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(path);
    FormStyle::trackKeyboardFocus();
}

std::optional<int> FormCandidateRow::percent(std::optional<double> score)
{
    if (!score || !std::isfinite(*score))
        return std::nullopt;
    // 0.856 becomes 85.6 and rounds to 86.
    const double hundred = std::round(*score * 100.0);
    // The bound keeps the int conversion in range; a larger value gives no badge.
    if (hundred < -1e6 || hundred > 1e6)
        return std::nullopt;
    return int(hundred);
}

void FormCandidateRow::setSelected(bool selected)
{
    m_selected = selected;
    update();
}

QString FormCandidateRow::badgeText() const
{
    return m_score ? u"匹配度 "_s + QString::number(*m_score) + u"%"_s : QString();
}

void FormCandidateRow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPalette pal = palette();
    const QRectF r = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
    if (m_selected)
        FormStyle::fillRounded(p, r, 7, FormStyle::accent(pal, 0.06), FormStyle::accent(pal), 1.5);
    else
        FormStyle::fillRounded(p, r, 7, underMouse() ? FormStyle::primary(pal, 0.03) : FormStyle::textBackground(pal),
                             FormStyle::border(pal), 1);
    if (FormStyle::showsFocus(this))
        FormStyle::focusRing(p, r, 7, pal);

    // From the left: a 12-pixel margin, the 16-pixel mark and a 10-pixel gap, so the text starts
    // at x = 38.
    qreal x = 12;
    const qreal mark = 16;
    p.drawPixmap(QPointF(x, (height() - mark) / 2),
                 Icons::pixmap(m_selected ? u"largecircle.fill.circle"_s : u"circle"_s, int(mark),
                               m_selected ? FormStyle::accent(pal) : FormStyle::secondary(pal), devicePixelRatioF()));
    x += mark + 10;

    // The badge is laid out from the right edge leftwards, and `right` then marks where the text
    // has to stop.
    qreal right = width() - 12;
    if (m_score) {
        const QFont badgeFont = FormStyle::font(11.5, QFont::Medium);
        const QFontMetricsF fm(badgeFont);
        const QString text = badgeText();
        // 7 pixels of padding on each side and 2 above and below; the radius h/2 turns the badge
        // into a capsule.
        const qreal w = fm.horizontalAdvance(text) + 14;
        const qreal h = fm.height() + 4;
        const QRectF badge(right - w, (height() - h) / 2, w, h);
        const bool green = badgeIsGreen();
        const QColor tone = green ? NamedColor::green() : FormStyle::gray();
        FormStyle::fillRounded(p, badge, h / 2, FormStyle::withAlpha(tone, 0.12));
        p.setFont(badgeFont);
        p.setPen(green ? NamedColor::green() : FormStyle::secondary(pal));
        p.drawText(badge, Qt::AlignCenter, text);
        right = badge.left() - 4;
    }
    const QFont textFont = FormStyle::font(13.5);
    p.setFont(textFont);
    p.setPen(FormStyle::primary(pal));
    // The width is clamped to 0 when the badge leaves no room, so the elided text becomes empty.
    const QRectF textRect(x, 0, std::max<qreal>(0, right - x), height());
    p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetricsF(textFont).elidedText(m_path, Qt::ElideMiddle, textRect.width()));
}

#include "moc_FormCandidateRow.cpp"
