#pragma once

#include "UI/Form/MFRow.h"

class MFSwitchRow;

// A labelled form row whose content is a switch row titled `title`, or the
// label again when no title is given.
class MFToggleRow : public MFRow
{
    Q_OBJECT

public:
    MFToggleRow(const QString &label, const QString &title, const QString &hint, bool isOn, qreal width = 480,
                QWidget *parent = nullptr);

    MFSwitchRow *switchRow() const { return m_switchRow; }

private:
    MFSwitchRow *m_switchRow;
};
