/*
 * A flat push button drawn through MFButtonFace in a plain, primary or danger look. Clicking runs
 * the stored action. The title is stored with '&' doubled so Qt shows it literally, and title()
 * undoes that for sizing and painting.
 */
#include "UI/Form/MFButton.h"

#include "UI/Look/FocusRing.h"
#include "UI/Look/MFStyle.h"

#include <QEvent>
#include <QPainter>

MFButton::MFButton(const QString &title, Look look, std::function<void()> action, QWidget *parent)
    : QPushButton(parent)
    , m_primary(look == Look::Primary)
    , m_danger(look == Look::Danger)
    , m_action(std::move(action))
{
    setTitle(title);
    // Neither default nor auto-default, so Enter in a dialog never clicks this button by itself.
    setAutoDefault(false);
    setDefault(false);
    setFlat(true);
    FocusRing::attach(this, MFStyle::kButtonRadius);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::ArrowCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // An empty action makes a click do nothing.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_action)
            m_action();
    });
}

void MFButton::setPrimary(bool primary)
{
    m_primary = primary;
    update();
}

void MFButton::setDanger(bool danger)
{
    m_danger = danger;
    update();
}

void MFButton::setTitle(const QString &title)
{
    // A single '&' would become a keyboard mnemonic and vanish from the text; "A & B" is stored as
    // "A && B".
    QString escaped = title;
    setText(escaped.replace(QLatin1Char('&'), QLatin1String("&&")));
}

QString MFButton::title() const
{
    QString shown = text();
    return shown.replace(QLatin1String("&&"), QLatin1String("&"));
}

QSize MFButton::sizeHint() const
{
    // The width follows the title in the face's fixed font, not this widget's font.
    return MFButtonFace::sizeFor(title());
}

void MFButton::changeEvent(QEvent *e)
{
    // Font or language changes may alter the text width, so the layout is asked for a new size.
    if (e->type() == QEvent::FontChange || e->type() == QEvent::LanguageChange)
        updateGeometry();
    QPushButton::changeEvent(e);
}

void MFButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRectF r = rect();
    MFButtonFace::paint(p, r, title(), MFButtonFace::lookFor(m_primary, m_danger), isEnabled(), palette());
    // Only the platform's pressed effect: a light dimming while held.
    if (isDown() && isEnabled())
        MFStyle::fillRounded(p, r, MFStyle::kButtonRadius, MFStyle::primary(palette(), 0.08));
}

#include "moc_MFButton.cpp"
