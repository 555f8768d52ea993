/*
 * Builds a labelled form row around a switch row titled by `title`, or by the label when `title`
 * is null; the static_cast expects content() to return that switch row.
 */
#include "UI/Form/FormToggleRow.h"

#include "UI/Form/FormSwitchRow.h"

FormToggleRow::FormToggleRow(const QString &label, const QString &title, const QString &hint, bool isOn, qreal width,
                         QWidget *parent)
    : FormRow(label, false, hint, new FormSwitchRow(title.isNull() ? label : title, QString(), isOn, width), parent),
      m_switchRow(static_cast<FormSwitchRow *>(content()))
{
}

#include "moc_FormToggleRow.cpp"
