/*
 * Builds a search row of a magnifier glyph, a frameless transparent line edit and a clear button,
 * over a rounded background the widget paints itself. The metrics fix all geometry at
 * construction. Colours come from glassColor, clearColor and backgroundColor, and the reactions
 * from onReturn and onCleared. Icons and the placeholder colour are rebuilt on polish and on each
 * palette change, so they follow the appearance. The clear button is visible exactly while the
 * edit holds text.
 */
#include "mac/SearchBoxBase.h"

#include "platform/Appearance.h"
#include "platform/Icons.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

namespace {
// Just the symbol: no panel, no frame, also while hovered or pressed.
class ClearButton : public QToolButton
{
public:
    using QToolButton::QToolButton;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const QSize s = iconSize();
        icon().paint(&p, QRect((width() - s.width()) / 2, (height() - s.height()) / 2, s.width(), s.height()));
    }
};
} // namespace

SearchBoxBase::SearchBoxBase(const Metrics &metrics, QWidget *parent)
    : QWidget(parent)
    , m_metrics(metrics)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *row = new QHBoxLayout(this);
    // Each margin is the outer inset, which lies outside the painted background, plus the inner
    // padding. For example, outer left 4 and padH 8 put the glass 12 px from the widget's left
    // edge.
    row->setContentsMargins(metrics.outer.left() + metrics.padH, metrics.outer.top() + metrics.padV,
                            metrics.outer.right() + metrics.padH, metrics.outer.bottom() + metrics.padV);
    row->setSpacing(metrics.spacing);

    m_glass = new QLabel(this);
    m_glass->setFixedSize(metrics.iconSize, metrics.iconSize);
    row->addWidget(m_glass, 0, Qt::AlignVCenter);

    m_edit = new QLineEdit(this);
    m_edit->setFrame(false);
    // Turns off the macOS focus ring, which would otherwise be drawn around the edit inside the
    // rounded background.
    m_edit->setAttribute(Qt::WA_MacShowFocusRect, false);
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
    // The button is 2 px larger than its icon, so the centred icon in ClearButton::paintEvent
    // keeps a 1 px border.
    m_clear->setFixedSize(metrics.clearIconSize + 2, metrics.clearIconSize + 2);
    m_clear->setToolTip(QStringLiteral("清除"));
    // Hidden at first. Any later text change, including one made through setText, goes through
    // textChanged and shows or hides it.
    m_clear->hide();
    row->addWidget(m_clear, 0, Qt::AlignVCenter);

    connect(m_edit, &QLineEdit::textChanged, this, [this](const QString &text) {
        // Visibility is updated before textChanged is re-emitted, so listeners already see the
        // button in its new state.
        m_clear->setVisible(!text.isEmpty());
        emit textChanged(text);
    });
    connect(m_edit, &QLineEdit::returnPressed, this, [this] { onReturn(); });
    connect(m_clear, &QToolButton::clicked, this, [this] {
        // clear() emits textChanged with an empty string first, which hides the button, and
        // onCleared runs afterwards.
        m_edit->clear();
        onCleared();
    });
}

QString SearchBoxBase::text() const { return m_edit->text(); }

void SearchBoxBase::setText(const QString &text) { m_edit->setText(text); }

QString SearchBoxBase::prompt() const { return m_edit->placeholderText(); }

void SearchBoxBase::setPrompt(const QString &prompt) { m_edit->setPlaceholderText(prompt); }

void SearchBoxBase::refreshIcons()
{
    // Pixmaps are rendered at the device pixel ratio so the glyphs stay sharp. Because the colours
    // are baked into them, they must be redrawn whenever the palette changes.
    const qreal dpr = devicePixelRatioF();
    m_glass->setPixmap(Icons::pixmap(QStringLiteral("magnifyingglass"), m_metrics.iconSize, glassColor(), dpr));
    m_clear->setIcon(QIcon(Icons::pixmap(QStringLiteral("xmark.circle.fill"), m_metrics.clearIconSize,
                                         clearColor(), dpr)));
    QPalette pal = m_edit->palette();
    // The placeholder colour is re-read here too, so the prompt follows light and dark palettes
    // along with the icons.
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
    // Polish arrives before the widget is first shown, so the icons exist before the first paint
    // even without a palette change.
    if (event->type() == QEvent::Polish)
        refreshIcons();
    return QWidget::event(event);
}

void SearchBoxBase::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The outer margin stays unpainted, matching the outer part of the layout margins, so the
    // content sits inside the rounded shape.
    shape.addRoundedRect(QRectF(rect().marginsRemoved(m_metrics.outer)), m_metrics.radius, m_metrics.radius);
    p.fillPath(shape, backgroundColor());
}

#include "moc_SearchBoxBase.cpp"
