/*
 * Puts a password QLineEdit and an eye-shaped toggle button inside a field box. The button is
 * checkable: its toggled signal switches the edit between masked and plain echo, and the button's
 * own tooltip follows the same state. isRevealed reads the edit's echo mode, and setRevealed only
 * checks the button, leaving the echo change to the toggled handler. resizeEvent places the button
 * at the right end and gives the edit the rest.
 */
#include "UI/Form/FormSecureInput.h"

#include "UI/Look/FormStyle.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPainter>

namespace {

constexpr int kSecurePad = 10;
constexpr int kRevealSize = 22;

// The eye button that shows or hides the secret.
class RevealButton : public QAbstractButton
{
public:
    explicit RevealButton(QWidget *parent) : QAbstractButton(parent)
    {
        // Checked means revealed; the tooltip, icon and echo mode all follow this one state.
        setCheckable(true);
        // TabFocus only: clicking the eye does not take focus away from the edit.
        setFocusPolicy(Qt::TabFocus);
        setCursor(Qt::PointingHandCursor);
        updateTip();
        connect(this, &QAbstractButton::toggled, this, [this] { updateTip(); });
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const QRectF r = QRectF(rect()).adjusted(3, 3, -3, -3);
        // Shows a slashed eye while revealed and a plain eye while masked, inset 3 pixels.
        FormStyle::symbol(p, isChecked() ? QStringLiteral("eye.slash") : QStringLiteral("eye"), r,
                        FormStyle::secondary(palette()));
        if (FormStyle::showsFocus(this))
            FormStyle::focusRing(p, rect(), 4, palette());
    }

private:
    // The tooltip text changes with the checked state.
    void updateTip() { setToolTip(isChecked() ? QStringLiteral("隐藏") : QStringLiteral("显示")); }
};

} // namespace

FormSecureInput::FormSecureInput(const QString &placeholder, const QString &text, qreal width, QWidget *parent)
    : FormFieldBox(parent), m_edit(new QLineEdit(this)), m_reveal(new RevealButton(this)), m_width(qRound(width))
{
    m_edit->setFrame(false);
    m_edit->setFont(FormStyle::font(13.5));
    m_edit->setPlaceholderText(placeholder);
    m_edit->setEchoMode(QLineEdit::Password);
    m_edit->setText(text);
    setEditor(m_edit);
    // The edit's text changes are forwarded as this widget's textChanged.
    connect(m_edit, &QLineEdit::textChanged, this, &FormSecureInput::textChanged);
    connect(m_reveal, &QAbstractButton::toggled, this, [this](bool on) {
        m_edit->setEchoMode(on ? QLineEdit::Normal : QLineEdit::Password);
    });
    // Resizing at once runs resizeEvent, so the children are placed even before any layout sizes
    // the widget.
    resize(sizeHint());
}

QString FormSecureInput::text() const
{
    return m_edit->text();
}

void FormSecureInput::setText(const QString &text)
{
    // A call with the text already shown changes nothing.
    if (m_edit->text() != text)
        m_edit->setText(text);
}

bool FormSecureInput::isRevealed() const
{
    return m_edit->echoMode() == QLineEdit::Normal;
}

void FormSecureInput::setRevealed(bool revealed)
{
    // The echo mode changes through the toggled connection, not here.
    m_reveal->setChecked(revealed);
}

void FormSecureInput::resizeEvent(QResizeEvent *)
{
    // The button sits 6 pixels from the right edge; at width 240 it spans 212 to 234.
    const int revealX = width() - kSecurePad + 4 - kRevealSize;
    // Centred vertically: at the default height 34 its top is (34 - 22) / 2 = 6.
    m_reveal->setGeometry(revealX, (height() - kRevealSize) / 2, kRevealSize, kRevealSize);
    // The edit runs from x 10 to 4 pixels short of the button: 198 wide at width 240, and never
    // negative on a narrow widget.
    m_edit->setGeometry(kSecurePad, 0, std::max(0, revealX - 4 - kSecurePad), height());
}

#include "moc_FormSecureInput.cpp"
