/*
 * Paints one selectable 38-pixel row of a candidate list: a radio symbol, the path elided in the
 * middle, and an optional match badge on the right. The score is stored as a whole percent.
 * percent() turns a fraction into it, and badgeText() formats it as "匹配度 N%". Selection switches
 * the symbol, the accent border and the faint tint.
 */
#include "UI/Form/MFCandidateRow.h"

#include "Models/NamedColor.h"
#include "UI/Look/MFStyle.h"
#include "Platform/Icons.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QtMath>

#include <cmath>

using namespace Qt::StringLiterals;

MFCandidateRow::MFCandidateRow(const QString &path, std::optional<int> score, bool selected, qreal width,
                               QWidget *parent)
    : QAbstractButton(parent)
    , m_path(path)
    , m_score(score)
    , m_selected(selected)
    , m_width(qRound(width))
{
    setFixedSize(m_width, 38);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(path);
    MFStyle::trackKeyboardFocus();
}

// Absent, NaN and infinite scores give no percent. Finite ones are scaled and rounded: 0.876 gives
// 87.6, then 88.
std::optional<int> MFCandidateRow::percent(std::optional<double> score)
{
    if (!score || !std::isfinite(*score))
        return std::nullopt;
    const double hundred = std::round(*score * 100.0);
    // Values beyond ±10⁶ are refused, so the conversion to int always fits.
    if (hundred < -1e6 || hundred > 1e6)
        return std::nullopt;
    return int(hundred);
}

void MFCandidateRow::setSelected(bool selected)
{
    m_selected = selected;
    update();
}

QString MFCandidateRow::badgeText() const
{
    return m_score ? u"匹配度 "_s + QString::number(*m_score) + u"%"_s : QString();
}

void MFCandidateRow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPalette pal = palette();
    // Inset by half the 1.5-pixel selected stroke so the border is not clipped at the widget edge.
    const QRectF r = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
    if (m_selected)
        MFStyle::fillRounded(p, r, 7, MFStyle::accent(pal, 0.06), MFStyle::accent(pal), 1.5);
    else
        MFStyle::fillRounded(p, r, 7, underMouse() ? MFStyle::primary(pal, 0.03) : MFStyle::textBackground(pal),
                             MFStyle::border(pal), 1);
    if (MFStyle::showsFocus(this))
        MFStyle::focusRing(p, r, 7, pal);

    // The symbol sits 12 pixels from the left and the text starts at 12 + 16 + 10 = 38.
    qreal x = 12;
    const qreal mark = 16;
    p.drawPixmap(QPointF(x, (height() - mark) / 2),
                 Icons::pixmap(m_selected ? u"largecircle.fill.circle"_s : u"circle"_s, int(mark),
                               m_selected ? MFStyle::accent(pal) : MFStyle::secondary(pal), devicePixelRatioF()));
    x += mark + 10;

    qreal right = width() - 12;
    if (m_score) {
        const QFont badgeFont = MFStyle::font(11.5, QFont::Medium);
        const QFontMetricsF fm(badgeFont);
        const QString text = badgeText();
        // The badge is the text width plus 14 and the line height plus 4; a radius of half its
        // height makes a pill.
        const qreal w = fm.horizontalAdvance(text) + 14;
        const qreal h = fm.height() + 4;
        const QRectF badge(right - w, (height() - h) / 2, w, h);
        const bool green = badgeIsGreen();
        const QColor tone = green ? NamedColor::green() : MFStyle::gray();
        MFStyle::fillRounded(p, badge, h / 2, MFStyle::withAlpha(tone, 0.12));
        p.setFont(badgeFont);
        p.setPen(green ? NamedColor::green() : MFStyle::secondary(pal));
        p.drawText(badge, Qt::AlignCenter, text);
        // With a badge, the path must stop 4 pixels before it rather than at the 12-pixel margin.
        right = badge.left() - 4;
    }
    const QFont textFont = MFStyle::font(13.5);
    p.setFont(textFont);
    p.setPen(MFStyle::primary(pal));
    // Clamped at zero so a very narrow row draws no text instead of a negative rectangle.
    const QRectF textRect(x, 0, std::max<qreal>(0, right - x), height());
    p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetricsF(textFont).elidedText(m_path, Qt::ElideMiddle, textRect.width()));
}

#include "moc_MFCandidateRow.cpp"
