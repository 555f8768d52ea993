/*
 * A SearchBoxBase with fixed metrics (14 px symbols, 13 pt text, radius 12, 12 × 6 px outside the
 * background).
 */
#include "UI/Look/SearchField.h"

#include "Platform/Appearance.h"

#include <QLineEdit>

SearchField::SearchField(const QString &prompt, QWidget *parent)
    : SearchBoxBase({14, 14, 13, 8, 12, 9, 12, QMargins(12, 6, 12, 6)}, parent)
{
    setPrompt(prompt);
    // Asks input methods not to predict or capitalise, so the query stays as typed.
    lineEdit()->setInputMethodHints(Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
}

QColor SearchField::backgroundColor() const { return Appearance::controlBackground(this); }

QColor SearchField::glassColor() const { return Appearance::secondary(this); }

QColor SearchField::clearColor() const { return Appearance::secondary(this); }

#include "moc_SearchField.cpp"
