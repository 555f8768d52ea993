/*
 * A horizontal row of fixed-size option cards with single selection, picked by left click or by
 * the Left and Right keys. Each card centres a title and an optional detail line. The selected
 * card gets a bold title, an accent border and a check badge in its bottom-right corner. The
 * selection is a QVariant compared through isSelected(). pick() is the one path for user changes:
 * it stores the option's value, repaints and emits selectionChanged().
 */
#include "UI/Form/MFCards.h"

#include "UI/Look/MFStyle.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {
// Every card is 58 pixels tall.
constexpr int kHeight = 58;
// Horizontal gap between neighbouring cards.
constexpr int kSpacing = 12;
} // namespace

MFCards::MFCards(QList<Option> options, const QVariant &selection, qreal cardWidth, QWidget *parent)
    : QWidget(parent), m_options(std::move(options)), m_selection(selection), m_cardWidth(qRound(cardWidth))
{
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void MFCards::setSelection(const QVariant &selection)
{
    m_selection = selection;
    update();
}

QRect MFCards::cardRect(int i) const
{
    // Cards sit side by side from x = 0: with 150-pixel cards, card 2 starts at 2 × (150 + 12) =
    // 324.
    return QRect(i * (m_cardWidth + kSpacing), 0, m_cardWidth, kHeight);
}

QSize MFCards::sizeHint() const
{
    const int n = int(m_options.size());
    // Three 150-pixel cards need 3 × 150 + 2 × 12 = 474 pixels; no options give a zero width.
    return QSize(n == 0 ? 0 : n * m_cardWidth + (n - 1) * kSpacing, kHeight);
}

void MFCards::pick(int i)
{
    // A disabled widget ignores picks. An enabled one emits selectionChanged() even when the value
    // stays the same.
    if (!isEnabled())
        return;
    m_selection = m_options.at(i).value;
    update();
    Q_EMIT selectionChanged(m_selection);
}

void MFCards::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton || !isEnabled())
        return;
    // The hit test works on the card rectangles; a negative result, such as a click in a gap,
    // picks nothing.
    const int i = MFStyle::optionAt(int(m_options.size()), [this](int k) { return cardRect(k); },
                                    e->position().toPoint());
    if (i >= 0)
        pick(i);
}

void MFCards::keyPressEvent(QKeyEvent *e)
{
    // Keys other than Left and Right, or an empty row, go to the base class so focus navigation
    // still works.
    if (m_options.isEmpty() || (e->key() != Qt::Key_Left && e->key() != Qt::Key_Right)) {
        QWidget::keyPressEvent(e);
        return;
    }
    // Steps from the selected card in the key's direction; a negative result leaves the selection
    // unchanged.
    const int next = MFStyle::steppedOption(int(m_options.size()), [this](int k) { return isSelected(k); },
                                            e->key() == Qt::Key_Right ? 1 : -1);
    if (next >= 0)
        pick(next);
}

void MFCards::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPalette pal = palette();
    const bool enabled = isEnabled();
    // The first selected card carries the focus ring; with none selected, the ring falls back to
    // card 0.
    int focusCard = -1;
    for (int i = 0; i < m_options.size(); ++i) {
        const Option &o = m_options.at(i);
        const bool on = isSelected(i);
        const QRectF r = cardRect(i);
        if (on && focusCard < 0)
            focusCard = i;
        // Enabled cards share the text background; disabled ones use a faint tint, a little
        // stronger on the selected card.
        const QColor fill = enabled ? MFStyle::textBackground(pal) : MFStyle::primary(pal, on ? 0.07 : 0.035);
        if (on)
            MFStyle::fillRounded(p, r, MFStyle::kFieldRadius, fill, MFStyle::accent(pal, enabled ? 1.0 : 0.75), 1.5);
        else
            MFStyle::fillRounded(p, r, MFStyle::kFieldRadius, fill, MFStyle::border(pal), 1);

        const QFont tf = MFStyle::font(13.5, on ? QFont::DemiBold : QFont::Normal);
        const QFont df = MFStyle::font(11.5);
        const QFontMetricsF tfm(tf), dfm(df);
        // A card without a detail line centres its title alone.
        const bool detail = !o.detail.isEmpty();
        // The text block is centred vertically: the title height, plus 3 and the detail height
        // when a detail exists.
        const qreal h = detail ? tfm.height() + 3 + dfm.height() : tfm.height();
        qreal y = r.top() + (r.height() - h) / 2;
        p.setFont(tf);
        p.setPen(enabled ? MFStyle::primary(pal) : MFStyle::primary(pal, on ? 0.78 : 0.4));
        p.drawText(QRectF(r.left() + 6, y, r.width() - 12, tfm.height()), Qt::AlignCenter | Qt::TextSingleLine,
                   tfm.elidedText(o.title, Qt::ElideRight, r.width() - 12));
        if (detail) {
            y += tfm.height() + 3;
            p.setFont(df);
            p.setPen(enabled ? MFStyle::secondary(pal, 0.7) : MFStyle::primary(pal, on ? 0.5 : 0.3));
            p.drawText(QRectF(r.left() + 6, y, r.width() - 12, dfm.height()), Qt::AlignCenter | Qt::TextSingleLine,
                       dfm.elidedText(o.detail, Qt::ElideRight, r.width() - 12));
        }

        if (on) {
            // The badge: top-left radius 8, bottom-right 7 (the card's), other corners square.
            const QRectF b(r.right() - 22, r.bottom() - 18, 22, 18);
            QPainterPath path;
            path.moveTo(b.left() + 8, b.top());
            path.lineTo(b.right(), b.top());
            path.lineTo(b.right(), b.bottom() - 7);
            path.arcTo(QRectF(b.right() - 14, b.bottom() - 14, 14, 14), 0, -90);
            path.lineTo(b.left(), b.bottom());
            path.lineTo(b.left(), b.top() + 8);
            path.arcTo(QRectF(b.left(), b.top(), 16, 16), 180, -90);
            path.closeSubpath();
            p.fillPath(path, MFStyle::accent(pal, enabled ? 1.0 : 0.75));
            const qreal box = MFStyle::symbolBox(9);
            MFStyle::checkmark(p, QRectF(b.center().x() - box / 2, b.center().y() - box / 2, box, box), MFStyle::onAccent(pal), 1.6);
        }
    }
    // The ring is drawn 2 pixels outside the card, only while the widget is enabled and has
    // options.
    if (MFStyle::showsFocus(this) && enabled && !m_options.isEmpty())
        MFStyle::focusRing(p, QRectF(cardRect(std::max(focusCard, 0))).adjusted(-2, -2, 2, 2), 9, pal);
}

#include "moc_MFCards.cpp"
