#include "UI/Form/FormTextArea.h"

#include "UI/Form/FormCounter.h"
#include "UI/Look/FormStyle.h"

#include <QEvent>
#include <QPainter>
#include <QPlainTextEdit>

namespace {
constexpr int kPadX = 5;
constexpr int kPadY = 6;
constexpr int kCounterPad = 8;
} // namespace

FormTextArea::FormTextArea(const QString &placeholder, const QString &text, std::optional<int> limit, qreal height,
                       qreal width, bool mono, QWidget *parent)
    : QWidget(parent), m_editor(new QPlainTextEdit(this)), m_size(qRound(width), qRound(height)), m_mono(mono)
{
    FormFieldWidth::shrinkable(this);
    m_editor->setFrameShape(QFrame::NoFrame);
    m_editor->setFont(mono ? FormStyle::monoFont(12.5) : FormStyle::font(13.5));
    m_editor->setPlaceholderText(placeholder);
    m_editor->setPlainText(text);
    m_editor->setTabChangesFocus(true);
    m_editor->viewport()->setAutoFillBackground(false);
    m_editor->setAutoFillBackground(false);
    m_editor->installEventFilter(this);
    setFocusProxy(m_editor);
    if (limit) {
        m_counter = new FormCounter(*limit, this);
        m_counter->setCount(FormCounter::characterCount(text));
    }
    connect(m_editor, &QPlainTextEdit::textChanged, this, [this] {
        const QString t = m_editor->toPlainText();
        if (m_counter) {
            m_counter->setCount(FormCounter::characterCount(t));
            resizeEvent(nullptr);
        }
        Q_EMIT textChanged(t);
    });
    applyPalette();
    resize(m_size);
}

QString FormTextArea::text() const
{
    return m_editor->toPlainText();
}

void FormTextArea::setText(const QString &text)
{
    if (m_editor->toPlainText() != text)
        m_editor->setPlainText(text);
}

QString FormTextArea::placeholder() const
{
    return m_editor->placeholderText();
}

void FormTextArea::applyPalette()
{
    QPalette pal = palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        pal.setColor(group, QPalette::Base, Qt::transparent);
        pal.setColor(group, QPalette::Window, Qt::transparent);
        pal.setColor(group, QPalette::Text, FormStyle::primary(palette()));
        pal.setColor(group, QPalette::PlaceholderText, FormStyle::tertiary(palette()));
    }
    m_editor->setPalette(pal);
}

void FormTextArea::resizeEvent(QResizeEvent *)
{
    m_editor->setGeometry(kPadX, kPadY, width() - 2 * kPadX, height() - 2 * kPadY);
    if (m_counter) {
        const QSize s = m_counter->sizeHint();
        m_counter->setGeometry(width() - kCounterPad - s.width(), height() - kCounterPad - s.height(), s.width(),
                               s.height());
        m_counter->raise();
    }
}

void FormTextArea::changeEvent(QEvent *e)
{
    if (e->type() == QEvent::PaletteChange)
        applyPalette();
    QWidget::changeEvent(e);
}

bool FormTextArea::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_editor && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        m_focused = event->type() == QEvent::FocusIn;
        update();
    }
    return QWidget::eventFilter(watched, event);
}

void FormTextArea::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QPalette pal = palette();
    const QRectF box(0, 0, width(), height());
    if (m_focused)
        FormStyle::fillRounded(p, box, FormStyle::kFieldRadius, FormStyle::textBackground(pal), FormStyle::accent(pal), 1.5);
    else
        FormStyle::fillRounded(p, box, FormStyle::kFieldRadius, FormStyle::textBackground(pal), FormStyle::border(pal), 1);
}

#include "moc_FormTextArea.cpp"
