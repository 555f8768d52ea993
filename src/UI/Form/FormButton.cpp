/*
 * A QPushButton that draws itself entirely through FormButtonFace and runs a stored std::function
 * on each click. Its look comes from two flags, which lookFor() merges so that primary wins.
 * text() holds the escaped title and title() undoes the doubling, so sizeHint and paintEvent
 * measure and draw the same string as the user sees it.
 */
#include "UI/Form/FormButton.h"

#include "UI/Look/PlainText.h"

#include "UI/Look/FocusRing.h"
#include "UI/Look/FormStyle.h"

#include <QEvent>
#include <QPainter>

FormButton::FormButton(const QString &title, Look look, std::function<void()> action, QWidget *parent)
    : QPushButton(parent)
    , m_primary(look == Look::Primary)
    , m_danger(look == Look::Danger)
    , m_action(std::move(action))
{
    setTitle(title);
    // Never default or auto-default, so Return in a dialog does not press it.
    setAutoDefault(false);
    setDefault(false);
    setFlat(true);
    FocusRing::attach(this, FormStyle::kButtonRadius);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::ArrowCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The action is read at click time, so a later setAction takes effect; an empty one does
    // nothing.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_action)
            m_action();
    });
}

void FormButton::setPrimary(bool primary)
{
    m_primary = primary;
    update();
}

void FormButton::setDanger(bool danger)
{
    m_danger = danger;
    update();
}

void FormButton::setTitle(const QString &title)
{
    setText(PlainText::buttonText(title));
}

QString FormButton::title() const
{
    QString shown = text();
    // Example: text() "A && B" gives the title "A & B".
    return shown.replace(QLatin1String("&&"), QLatin1String("&"));
}

QSize FormButton::sizeHint() const
{
    return FormButtonFace::sizeFor(title(), m_symbol);
}

void FormButton::setSymbol(const QString &symbol)
{
    if (m_symbol == symbol)
        return;
    m_symbol = symbol;
    updateGeometry();
    update();
}

void FormButton::changeEvent(QEvent *e)
{
    // A new font or language can change the title's width, so the size hint is recomputed.
    if (e->type() == QEvent::FontChange || e->type() == QEvent::LanguageChange)
        updateGeometry();
    QPushButton::changeEvent(e);
}

void FormButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRectF r = rect();
    FormButtonFace::paint(p, r, title(), FormButtonFace::lookFor(m_primary, m_danger), isEnabled(), palette(),
                          m_symbol);
    // Only the platform's pressed effect: a light dimming while held.
    if (isDown() && isEnabled())
        FormStyle::fillRounded(p, r, FormStyle::kButtonRadius, FormStyle::primary(palette(), 0.08));
}

#include "moc_FormButton.cpp"
