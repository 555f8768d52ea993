/*
 * Builds a switch row without a subtitle and hands it to MFRow with the hint, then keeps a typed
 * pointer to it.
 */
#include "UI/Form/MFToggleRow.h"

#include "UI/Form/MFSwitchRow.h"

MFToggleRow::MFToggleRow(const QString &label, const QString &title, const QString &hint, bool isOn, qreal width,
                         QWidget *parent)
    : MFRow(label, false, hint, new MFSwitchRow(title.isNull() ? label : title, QString(), isOn, width), parent),
      m_switchRow(static_cast<MFSwitchRow *>(content()))
{
}

#include "moc_MFToggleRow.cpp"
