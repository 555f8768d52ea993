#pragma once

#include "UI/Form/MFRow.h"

class MFPathBox;

// A read-only form row: the label beside a 480-wide path box showing the
// value, or "未选择" when the value is empty.
class MFInfoRow : public MFRow
{
    Q_OBJECT

public:
    MFInfoRow(const QString &label, const QString &value, QWidget *parent = nullptr);

    MFPathBox *box() const { return m_box; }

private:
    MFPathBox *m_box;
};
