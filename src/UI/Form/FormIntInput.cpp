#include "UI/Form/FormIntInput.h"

#include <QLineEdit>

namespace {

// Keeps the ASCII digits of `text`; `cursor` follows the characters kept.
QString digitsOnly(const QString &text, int *cursor)
{
    QString out;
    out.reserve(text.size());
    int newCursor = 0;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            out.append(c);
            if (i < *cursor)
                ++newCursor;
        }
    }
    *cursor = newCursor;
    return out;
}

} // namespace

FormIntInput::FormIntInput(qint64 value, qint64 lower, qint64 upper, const QString &suffix, qreal width,
                       QWidget *parent)
    : FormInput(QString::number(lower), QString::number(value), std::nullopt, suffix, width, Qt::AlignLeft, parent),
      m_value(value), m_lower(lower), m_upper(std::max(lower, upper))
{
    connect(lineEdit(), &QLineEdit::textEdited, this, &FormIntInput::onTextEdited);
}

void FormIntInput::setValue(qint64 value)
{
    bool ok = false;
    const qint64 shown = text().toLongLong(&ok);
    if (text().isEmpty() || !ok || shown != value)
        lineEdit()->setText(QString::number(value));
    if (m_value == value)
        return;
    m_value = value;
    Q_EMIT valueChanged(value);
}

void FormIntInput::onTextEdited(const QString &typed)
{
    int cursor = lineEdit()->cursorPosition();
    const QString digits = digitsOnly(typed, &cursor);
    if (digits != typed) {
        lineEdit()->setText(digits);
        lineEdit()->setCursorPosition(cursor);
    }
    if (digits.isEmpty())
        return; // the value keeps its last number while the field is empty

    // Only digits are left, so a failed parse means the number is beyond the
    // 64-bit range: far above any bound.
    bool ok = false;
    const qint64 parsed = digits.toLongLong(&ok);
    const qint64 clamped = ok ? std::clamp(parsed, m_lower, m_upper) : m_upper;
    if (!ok || clamped != parsed)
        lineEdit()->setText(QString::number(clamped));
    if (m_value != clamped) {
        m_value = clamped;
        Q_EMIT valueChanged(clamped);
    }
}

#include "moc_FormIntInput.cpp"
