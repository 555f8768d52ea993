/*
 * A text field that paints its own rounded frame around a frameless QLineEdit, with an optional
 * suffix text and an optional character counter on the right. relayout() takes space for these
 * from the right edge and gives the rest to the edit. An event filter on the edit tracks its focus
 * so the outer frame can draw the accent border. The edit's palette is set again whenever the
 * palette or the enabled state changes.
 */
#include "UI/Form/MFInput.h"

#include "UI/Form/MFCounter.h"
#include "UI/Look/MFStyle.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QPainter>
#include <QtMath>

namespace {
constexpr qreal kSize = 13.5;
constexpr qreal kSuffixSize = 13;
constexpr int kPad = 10;
constexpr int kSpacing = 6;
} // namespace

MFInput::MFInput(const QString &placeholder, const QString &text, std::optional<int> limit, const QString &suffix,
                 qreal width, Qt::Alignment align, QWidget *parent)
    : QWidget(parent), m_edit(new QLineEdit(this)), m_suffix(suffix), m_limit(limit), m_width(qRound(width))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_edit->setFrame(false);
    m_edit->setFont(MFStyle::font(kSize));
    m_edit->setPlaceholderText(placeholder);
    m_edit->setAlignment(align | Qt::AlignVCenter);
    m_edit->setAttribute(Qt::WA_MacShowFocusRect, false);
    m_edit->setText(text);
    // Focus events belong to the inner edit, so the filter is how this widget learns when to
    // redraw its border.
    m_edit->installEventFilter(this);
    setFocusProxy(m_edit);
    // A counter exists only when a limit was given, and it starts with the count of the initial
    // text.
    if (m_limit) {
        m_counter = new MFCounter(*m_limit, this);
        m_counter->setCount(MFCounter::characterCount(text));
    }
    // This runs for programmatic changes too. relayout() follows because the counter's width can
    // change with its count, which moves the edit's right edge.
    connect(m_edit, &QLineEdit::textChanged, this, [this](const QString &t) {
        if (m_counter) {
            m_counter->setCount(MFCounter::characterCount(t));
            relayout();
        }
        Q_EMIT textChanged(t);
    });
    connect(m_edit, &QLineEdit::textEdited, this, &MFInput::textEdited);
    applyPalette();
    // Sizes the widget before the first relayout, so the children are placed against the intended
    // width and height.
    resize(sizeHint());
    relayout();
}

QString MFInput::text() const
{
    return m_edit->text();
}

void MFInput::setText(const QString &text)
{
    // An equal text never reaches the edit, which leaves it untouched.
    if (m_edit->text() != text)
        m_edit->setText(text);
}

QString MFInput::placeholder() const
{
    return m_edit->placeholderText();
}

void MFInput::setPlaceholder(const QString &placeholder)
{
    m_edit->setPlaceholderText(placeholder);
}

void MFInput::applyPalette()
{
    QPalette pal = palette();
    // A disabled field draws its text with primary(pal, 0.6) instead of plain primary.
    const QColor text = isEnabled() ? MFStyle::primary(pal) : MFStyle::primary(pal, 0.6);
    // All three groups get the same colours, so window activation does not change the look; only
    // `text` depends on the enabled state.
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        // Transparent base and window let the rounded fill from paintEvent show through the edit.
        pal.setColor(group, QPalette::Base, Qt::transparent);
        pal.setColor(group, QPalette::Window, Qt::transparent);
        pal.setColor(group, QPalette::Text, text);
        pal.setColor(group, QPalette::PlaceholderText, MFStyle::tertiary(palette()));
    }
    m_edit->setPalette(pal);
}

void MFInput::relayout()
{
    // Example: width 200 and a suffix 20.3 wide (ceil 21) give right = 190 - 27 = 163. A counter
    // 30 wide then sits at x 133 and right becomes 127, so the edit is placed at x 10 with width
    // 117.
    int right = width() - kPad;
    if (!m_suffix.isEmpty()) {
        const QFontMetricsF fm(MFStyle::font(kSuffixSize));
        right -= qCeil(fm.horizontalAdvance(m_suffix)) + kSpacing;
    }
    if (m_counter) {
        const QSize s = m_counter->sizeHint();
        m_counter->setGeometry(right - s.width(), (height() - s.height()) / 2, s.width(), s.height());
        right -= s.width() + kSpacing;
    }
    // The width is clamped at zero when the suffix and counter use up the whole widget.
    m_edit->setGeometry(kPad, 0, std::max(0, right - kPad), height());
}

void MFInput::resizeEvent(QResizeEvent *)
{
    relayout();
}

void MFInput::changeEvent(QEvent *e)
{
    if (e->type() == QEvent::PaletteChange || e->type() == QEvent::EnabledChange)
        applyPalette();
    QWidget::changeEvent(e);
}

bool MFInput::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        // m_focused picks between the accent border and the plain border in paintEvent.
        m_focused = event->type() == QEvent::FocusIn;
        update();
    }
    return QWidget::eventFilter(watched, event);
}

void MFInput::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QPalette pal = palette();
    const QRectF box(0, 0, width(), height());
    const QColor fill = isEnabled() ? MFStyle::textBackground(pal) : MFStyle::primary(pal, 0.05);
    // The 1.5 accent border is shown only while the field is both focused and enabled.
    if (m_focused && isEnabled())
        MFStyle::fillRounded(p, box, MFStyle::kFieldRadius, fill, MFStyle::accent(pal), 1.5);
    else
        MFStyle::fillRounded(p, box, MFStyle::kFieldRadius, fill, MFStyle::border(pal), 1);
    if (!m_suffix.isEmpty()) {
        const QFont f = MFStyle::font(kSuffixSize);
        const QFontMetricsF fm(f);
        // Same ceiling of the advance that relayout() reserved, so the suffix fills exactly the
        // space left for it at the right padding.
        const qreal w = qCeil(fm.horizontalAdvance(m_suffix));
        p.setFont(f);
        p.setPen(MFStyle::secondary(pal));
        p.drawText(QRectF(width() - kPad - w, 0, w, height()), Qt::AlignRight | Qt::AlignVCenter, m_suffix);
    }
}

#include "moc_MFInput.cpp"
