/*
 * Builds an input row from a frameless QLineEdit placed in a layout, inside a widget that paints
 * the rounded background, border and symbol around it. The left layout margin leaves room for the
 * painted symbol column. An event filter on the edit repaints the row when the edit gains or loses
 * focus, since the border's width and colour come from the edit's focus, and keeps the edit's base
 * colour transparent so the painted fill shows through.
 */
#include "UI/SignIn/LoginField.h"

#include "UI/Look/FormStyle.h"
#include "Platform/Appearance.h"
#include "Platform/Icons.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>

namespace {
constexpr int kSideInset = 14;
constexpr int kSymbolColumn = 22;
constexpr int kFieldSymbolSize = 17;
const QColor kFocusBorder(0xFF, 0xC2, 0x1A);
} // namespace

LoginField::LoginField(const QString &symbol, const QString &placeholder, bool secure, QWidget *parent)
    : QWidget(parent)
    , m_symbol(symbol)
    , m_edit(new QLineEdit(this))
{
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::IBeamCursor);
    auto *row = new QHBoxLayout(this);
    // The left margin is 14 + 22 + 10 = 46 px: the inset, the symbol column and a gap before the
    // text.
    row->setContentsMargins(kSideInset + kSymbolColumn + 10, 0, kSideInset, 0);
    row->setSpacing(0);
    m_edit->setFrame(false);
    m_edit->setPlaceholderText(placeholder);
    m_edit->setFont(Appearance::font(15));
    m_edit->setAutoFillBackground(false);
    QPalette pal = m_edit->palette();
    pal.setColor(QPalette::Base, Qt::transparent);
    m_edit->setPalette(pal);
    if (secure)
        m_edit->setEchoMode(QLineEdit::Password);
    m_edit->setInputMethodHints(Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase
                                | (secure ? Qt::ImhSensitiveData | Qt::ImhHiddenText : Qt::ImhNone));
    m_edit->installEventFilter(this);
    row->addWidget(m_edit);
    // The row forwards focus to the edit, so focusing the row or tabbing to it lands in the text.
    setFocusProxy(m_edit);
}

QString LoginField::text() const
{
    return m_edit->text();
}

void LoginField::setText(const QString &text)
{
    m_edit->setText(text);
}

QSize LoginField::sizeHint() const
{
    return {320, kHeight};
}

bool LoginField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit) {
        switch (event->type()) {
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            update();
            break;
        case QEvent::PaletteChange: {
            // Keep the field transparent on the row's own background.
            QPalette pal = m_edit->palette();
            // Setting the palette raises another PaletteChange; checking first stops that from
            // repeating.
            if (pal.color(QPalette::Base) != Qt::transparent) {
                pal.setColor(QPalette::Base, Qt::transparent);
                m_edit->setPalette(pal);
            }
            break;
        }
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void LoginField::mousePressEvent(QMouseEvent *event)
{
    m_edit->setFocus(Qt::MouseFocusReason);
    QWidget::mousePressEvent(event);
}

void LoginField::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPalette &pal = palette();
    const bool focused = m_edit->hasFocus();
    const qreal bw = focused ? 2.0 : 0.6;
    // Insetting by half the pen width keeps the whole stroke inside the widget: the 2 px focused
    // pen shrinks the rect by 1 px on each side.
    const QRectF r = QRectF(rect()).adjusted(bw / 2, bw / 2, -bw / 2, -bw / 2);
    QColor stroke = kFocusBorder;
    if (!focused) {
        stroke = Appearance::separator(this);
        stroke.setAlphaF(stroke.alphaF() * 0.5);
    }
    p.setPen(QPen(stroke, bw));
    p.setBrush(FormStyle::primary(pal, 0.055));
    p.drawRoundedRect(r, kRadius, kRadius);

    const QPixmap pm = Icons::pixmap(m_symbol, kFieldSymbolSize, FormStyle::secondary(pal), devicePixelRatioF());
    // Centres the 17 px symbol in its column: x = 14 + (22 - 17) / 2 = 16.5, and y = (48 - 17) / 2
    // = 15.5.
    const qreal x = kSideInset + (kSymbolColumn - kFieldSymbolSize) / 2.0;
    p.drawPixmap(QPointF(x, (height() - kFieldSymbolSize) / 2.0), pm);
}

#include "moc_LoginField.cpp"
