#pragma once

#include "UI/Form/FormInput.h"

// An integer field kept inside a closed range. It accepts ASCII digits only
// (every other character, signs included, is dropped as typed) and clamps a
// number beyond the range to the nearest bound, rewriting the text, so the
// field never shows a number other than the value the page holds. Clearing
// the field keeps the last value and shows the lower bound as placeholder.
class FormIntInput : public FormInput
{
    Q_OBJECT
    Q_PROPERTY(qint64 value READ value WRITE setValue NOTIFY valueChanged)

public:
    FormIntInput(qint64 value, qint64 lower, qint64 upper, const QString &suffix = {}, qreal width = 120,
               QWidget *parent = nullptr);

    qint64 value() const { return m_value; }
    // A value set by the page replaces whatever was typed (it is not clamped:
    // the page owns its value).
    void setValue(qint64 value);
    qint64 lower() const { return m_lower; }
    qint64 upper() const { return m_upper; }

Q_SIGNALS:
    void valueChanged(qint64 value);

private:
    void onTextEdited(const QString &text);

    qint64 m_value;
    qint64 m_lower;
    qint64 m_upper;
};
