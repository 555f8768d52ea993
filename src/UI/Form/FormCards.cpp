/*
 * A hand-drawn row of choice cards. cardRect() alone decides where each card sits, and painting,
 * hit testing and the size hint all use it. Clicks and the Left/Right keys go through pick(),
 * which stores the option's value and emits selectionChanged. A card counts as selected by
 * QVariant equality with the stored value, so options that share a value are all drawn selected.
 * The focus ring goes on the first selected card, or on card 0 when none is selected.
 */
#include "UI/Form/FormCards.h"

#include "UI/Look/FormStyle.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int kHeight = 58;
constexpr int kSpacing = 12;
} // namespace

FormCards::FormCards(QList<Option> options, const QVariant &selection, qreal cardWidth, QWidget *parent)
    : QWidget(parent), m_options(std::move(options)), m_selection(selection), m_cardWidth(qRound(cardWidth))
{
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void FormCards::setSelection(const QVariant &selection)
{
    m_selection = selection;
    update();
}

QRect FormCards::cardRect(int i) const
{
    // With a card width of 150, card 2 starts at 2 × (150 + 12) = 324.
    return QRect(i * (m_cardWidth + kSpacing), 0, m_cardWidth, kHeight);
}

QSize FormCards::sizeHint() const
{
    const int n = int(m_options.size());
    // Three cards of 150 give 3 × 150 + 2 × 12 = 474; with no options the row is zero wide.
    return QSize(n == 0 ? 0 : n * m_cardWidth + (n - 1) * kSpacing, kHeight);
}

void FormCards::pick(int i)
{
    // Disabled rows ignore user picks, but setSelection still works from code.
    if (!isEnabled())
        return;
    m_selection = m_options.at(i).value;
    update();
    // Emitted even when the picked value equals the current one.
    Q_EMIT selectionChanged(m_selection);
}

void FormCards::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton || !isEnabled())
        return;
    // A negative index means the release point hit no card.
    const int i = FormStyle::optionAt(int(m_options.size()), [this](int k) { return cardRect(k); },
                                    e->position().toPoint());
    if (i >= 0)
        pick(i);
}

void FormCards::keyPressEvent(QKeyEvent *e)
{
    // With no options, or for keys other than Left/Right, the event goes to the base class.
    if (m_options.isEmpty() || (e->key() != Qt::Key_Left && e->key() != Qt::Key_Right)) {
        QWidget::keyPressEvent(e);
        return;
    }
    const int next = FormStyle::steppedOption(int(m_options.size()), [this](int k) { return isSelected(k); },
                                            e->key() == Qt::Key_Right ? 1 : -1);
    // A negative result means there is no card to move to.
    if (next >= 0)
        pick(next);
}

void FormCards::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPalette pal = palette();
    const bool enabled = isEnabled();
    int focusCard = -1;
    for (int i = 0; i < m_options.size(); ++i) {
        const Option &o = m_options.at(i);
        const bool on = isSelected(i);
        const QRectF r = cardRect(i);
        if (on && focusCard < 0)
            focusCard = i;
        // An enabled card uses the text background; a disabled one uses a faint fill that is
        // stronger on the chosen card.
        const QColor fill = enabled ? FormStyle::textBackground(pal) : FormStyle::primary(pal, on ? 0.07 : 0.035);
        if (on)
            FormStyle::fillRounded(p, r, FormStyle::kFieldRadius, fill, FormStyle::accent(pal, enabled ? 1.0 : 0.75), 1.5);
        else
            FormStyle::fillRounded(p, r, FormStyle::kFieldRadius, fill, FormStyle::border(pal), 1);

        const QFont tf = FormStyle::font(13.5, on ? QFont::DemiBold : QFont::Normal);
        const QFont df = FormStyle::font(11.5);
        const QFontMetricsF tfm(tf), dfm(df);
        // A card without a detail line centres its title alone.
        const bool detail = !o.detail.isEmpty();
        // With a detail line, the block is the title height + 3 + the detail height, and it is
        // centred vertically as a whole.
        const qreal h = detail ? tfm.height() + 3 + dfm.height() : tfm.height();
        qreal y = r.top() + (r.height() - h) / 2;
        p.setFont(tf);
        p.setPen(enabled ? FormStyle::primary(pal) : FormStyle::primary(pal, on ? 0.78 : 0.4));
        // A 6-pixel inset on each side; the text is elided at the right end to fit.
        p.drawText(QRectF(r.left() + 6, y, r.width() - 12, tfm.height()), Qt::AlignCenter | Qt::TextSingleLine,
                   tfm.elidedText(o.title, Qt::ElideRight, r.width() - 12));
        if (detail) {
            y += tfm.height() + 3;
            p.setFont(df);
            p.setPen(enabled ? FormStyle::secondary(pal, 0.7) : FormStyle::primary(pal, on ? 0.5 : 0.3));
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
            // A sweep from 0° through −90° runs clockwise on screen, from the right edge down to
            // the bottom; the 14-pixel box gives radius 7.
            path.arcTo(QRectF(b.right() - 14, b.bottom() - 14, 14, 14), 0, -90);
            path.lineTo(b.left(), b.bottom());
            path.lineTo(b.left(), b.top() + 8);
            // From 180° through −90°: the left edge up to the top; the 16-pixel box gives radius
            // 8.
            path.arcTo(QRectF(b.left(), b.top(), 16, 16), 180, -90);
            path.closeSubpath();
            p.fillPath(path, FormStyle::accent(pal, enabled ? 1.0 : 0.75));
            const qreal box = FormStyle::symbolBox(9);
            FormStyle::checkmark(p, QRectF(b.center().x() - box / 2, b.center().y() - box / 2, box, box), FormStyle::onAccent(pal), 1.6);
        }
    }
    if (FormStyle::showsFocus(this) && enabled && !m_options.isEmpty())
        FormStyle::focusRing(p, QRectF(cardRect(std::max(focusCard, 0))).adjusted(-2, -2, 2, 2), 9, pal);
}

#include "moc_FormCards.cpp"
