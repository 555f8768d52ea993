/*
 * Builds a search box from a fixed-size glass label, a frameless transparent line edit and a
 * self-painted clear button in one horizontal layout, and paints the rounded background behind
 * them. Colours come from the subclass's virtuals and are applied in refreshIcons, which runs on
 * polish and on every palette change, so the glass pixmap, the clear disc and the placeholder
 * follow the theme. Text edits toggle the clear button and re-emit textChanged. Return and the
 * clear button go to the onReturn and onCleared hooks. setBoxHeight re-centres the field by
 * splitting the spare height between the top and bottom margins.
 */
#include "UI/Look/SearchBoxBase.h"

#include "Platform/Appearance.h"
#include "Platform/Icons.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

#include <algorithm>

namespace {
// The clear symbol, drawn here rather than from the icon: a disc in the clear
// colour made opaque over the box's background, with the cross in that
// background colour, its strokes at least 1.5 px wide and on whole pixels, so
// it reads at scale 1 where a translucent 12-px icon turns to a grey smudge.
class ClearButton : public QToolButton
{
public:
    using QToolButton::QToolButton;

    void setColors(const QColor &disc, const QColor &mark)
    {
        m_disc = disc;
        m_mark = mark;
        update();
    }
    QColor discColor() const { return m_disc; }
    QColor markColor() const { return m_mark; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The disc takes the icon size and shrinks only if the button is smaller; the button is 2
        // px larger than the icon, so normally side equals the icon size.
        const qreal side = std::min<qreal>(iconSize().width(), std::min(width(), height()));
        const QRectF disc((width() - side) / 2.0, (height() - side) / 2.0, side, side);
        QColor fill = m_disc;
        // A pressed disc is darkened by 25 % and a hovered one by 10 %.
        if (isDown())
            fill = fill.darker(125);
        else if (underMouse())
            fill = fill.darker(110);
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawEllipse(disc);
        // The cross spans a bit over half the disc.
        const qreal arm = side * 0.2;
        const QPointF c = disc.center();
        // The stroke is an eighth of the disc but never under 1.5 px: a 12 px disc gives 1.5 px
        // and a 16 px disc gives 2 px.
        QPen pen(m_mark, std::max<qreal>(1.5, side / 8.0));
        pen.setCapStyle(Qt::RoundCap);
        p.setPen(pen);
        p.drawLine(QPointF(c.x() - arm, c.y() - arm), QPointF(c.x() + arm, c.y() + arm));
        p.drawLine(QPointF(c.x() + arm, c.y() - arm), QPointF(c.x() - arm, c.y() + arm));
    }

private:
    QColor m_disc = Qt::gray;
    QColor m_mark = Qt::white;
};

// `over` laid on `under` as one opaque colour.
QColor flatten(const QColor &over, const QColor &under)
{
    // This is a plain blend by the top colour's alpha: white at alpha 0.06 over black gives a grey
    // of about 0.06. The result keeps the larger of the two alphas, so flattening over an opaque
    // window yields an opaque colour.
    const qreal a = over.alphaF();
    const qreal ua = under.alphaF();
    auto mix = [a](qreal top, qreal bottom) { return top * a + bottom * (1.0 - a); };
    QColor out = QColor::fromRgbF(float(mix(over.redF(), under.redF())), float(mix(over.greenF(), under.greenF())),
                                  float(mix(over.blueF(), under.blueF())));
    out.setAlphaF(float(std::max(a, ua)));
    return out;
}
} // namespace

SearchBoxBase::SearchBoxBase(const Metrics &metrics, QWidget *parent)
    : QWidget(parent)
    , m_metrics(metrics)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *row = new QHBoxLayout(this);
    // Each layout margin is the outer gap plus the padding, so the children sit inside the rounded
    // background. The small SearchBox metrics give 9 px at the sides and 6 px at the top and
    // bottom.
    row->setContentsMargins(metrics.outer.left() + metrics.padH, metrics.outer.top() + metrics.padV,
                            metrics.outer.right() + metrics.padH, metrics.outer.bottom() + metrics.padV);
    row->setSpacing(metrics.spacing);

    m_glass = new QLabel(this);
    m_glass->setFixedSize(metrics.iconSize, metrics.iconSize);
    row->addWidget(m_glass, 0, Qt::AlignVCenter);

    m_edit = new QLineEdit(this);
    m_edit->setFrame(false);
    m_edit->setFont(Appearance::font(metrics.fontSize));
    // Transparent, so the rounded background shows through.
    QPalette pal = m_edit->palette();
    pal.setColor(QPalette::Base, Qt::transparent);
    m_edit->setPalette(pal);
    m_edit->setAutoFillBackground(false);
    row->addWidget(m_edit, 1);

    m_clear = new ClearButton(this);
    m_clear->setObjectName(QStringLiteral("searchClearButton"));
    m_clear->setAutoRaise(true);
    m_clear->setCursor(Qt::ArrowCursor);
    m_clear->setFocusPolicy(Qt::NoFocus);
    m_clear->setIconSize(QSize(metrics.clearIconSize, metrics.clearIconSize));
    // The button is two pixels larger than its symbol; paintEvent centres a disc of the icon size
    // inside it.
    m_clear->setFixedSize(metrics.clearIconSize + 2, metrics.clearIconSize + 2);
    m_clear->setToolTip(QStringLiteral("清除"));
    // The button stays hidden until text appears. The textChanged handler toggles it, and that
    // also covers text set through setText.
    m_clear->hide();
    row->addWidget(m_clear, 0, Qt::AlignVCenter);

    connect(m_edit, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_clear->setVisible(!text.isEmpty());
        emit textChanged(text);
    });
    connect(m_edit, &QLineEdit::returnPressed, this, [this] { onReturn(); });
    connect(m_clear, &QToolButton::clicked, this, [this] {
        // Clearing first means onCleared sees an empty field, and textChanged has already fired
        // with the empty string.
        m_edit->clear();
        onCleared();
    });
}

void SearchBoxBase::setBoxHeight(int height)
{
    // The vertical padding from the metrics is replaced here, not added to. For example, with no
    // outer margins, a field of 22 and a height of 36, free is 14, giving 7 at the top and 7 at
    // the bottom; with free 13 the odd pixel goes to the bottom. A height below the field gives
    // free 0, so the box never gets shorter than the field.
    const int outer = m_metrics.outer.top() + m_metrics.outer.bottom();
    const int field = std::max(m_edit->sizeHint().height(), m_metrics.iconSize);
    const int free = std::max(0, height - outer - field);
    QMargins margins = layout()->contentsMargins();
    margins.setTop(m_metrics.outer.top() + free / 2);
    margins.setBottom(m_metrics.outer.bottom() + free - free / 2);
    layout()->setContentsMargins(margins);
    setFixedHeight(outer + field + free);
}

QString SearchBoxBase::text() const { return m_edit->text(); }

void SearchBoxBase::setText(const QString &text) { m_edit->setText(text); }

QString SearchBoxBase::prompt() const { return m_edit->placeholderText(); }

void SearchBoxBase::setPrompt(const QString &prompt) { m_edit->setPlaceholderText(prompt); }

void SearchBoxBase::refreshIcons()
{
    const qreal dpr = devicePixelRatioF();
    m_glass->setPixmap(Icons::pixmap(QStringLiteral("magnifyingglass"), m_metrics.iconSize, glassColor(), dpr));
    // The box's own background over the window: the colour the cross is cut in.
    const QColor base = flatten(backgroundColor(), palette().color(QPalette::Window));
    // The clear colour is flattened over that base and then pushed away in lightness. A gap under
    // 70 darkens it on a light base, or lightens it twice as strongly on a dark one; a gap of 40
    // on a light box gives darker(130).
    QColor disc = flatten(clearColor(), base);
    // Keep the disc clearly apart from the box, also for a faint colour.
    const int gap = qAbs(disc.lightness() - base.lightness());
    if (gap < 70)
        disc = base.lightness() > 128 ? disc.darker(100 + (70 - gap)) : disc.lighter(100 + 2 * (70 - gap));
    // m_clear is always created as a ClearButton, so this cast holds. The cross is drawn in the
    // base colour, so it looks cut out of the disc.
    static_cast<ClearButton *>(m_clear)->setColors(disc, base);
    QPalette pal = m_edit->palette();
    pal.setColor(QPalette::PlaceholderText, Appearance::tertiary(this));
    m_edit->setPalette(pal);
}

void SearchBoxBase::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange)
        refreshIcons();
    QWidget::changeEvent(event);
}

bool SearchBoxBase::event(QEvent *event)
{
    // Polish arrives before the widget is first shown, so the colours are set once the widget has
    // its style and palette.
    if (event->type() == QEvent::Polish)
        refreshIcons();
    return QWidget::event(event);
}

void SearchBoxBase::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The background is inset by the outer margins, which the layout margins also include, so the
    // children stay within it.
    shape.addRoundedRect(QRectF(rect().marginsRemoved(m_metrics.outer)), m_metrics.radius, m_metrics.radius);
    p.fillPath(shape, backgroundColor());
}

#include "moc_SearchBoxBase.cpp"
