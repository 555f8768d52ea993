#pragma once

#include "UI/Form/FormRow.h"

class FormSwitchRow;

// A labelled form row whose content is a switch row titled `title`, or the
// label again when no title is given.
class FormToggleRow : public FormRow
{
    Q_OBJECT

public:
    FormToggleRow(const QString &label, const QString &title, const QString &hint, bool isOn, qreal width = 480,
                QWidget *parent = nullptr);

    FormSwitchRow *switchRow() const { return m_switchRow; }

private:
    FormSwitchRow *m_switchRow;
};
