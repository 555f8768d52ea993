#pragma once

#include "UI/Form/FormRow.h"

class FormPathBox;

// A read-only form row: the label beside a 480-wide path box showing the
// value, or "未选择" when the value is empty.
class FormInfoRow : public FormRow
{
    Q_OBJECT

public:
    FormInfoRow(const QString &label, const QString &value, QWidget *parent = nullptr);

    FormPathBox *box() const { return m_box; }

private:
    FormPathBox *m_box;
};
