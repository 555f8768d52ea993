/*
 * Hands MFRow a new path box and keeps a typed pointer to it, taken back through content().
 */
#include "UI/Form/MFInfoRow.h"

#include "UI/Form/MFPathBox.h"

MFInfoRow::MFInfoRow(const QString &label, const QString &value, QWidget *parent)
    : MFRow(label, false, QString(), new MFPathBox(value, QStringLiteral("未选择"), 480), parent),
      m_box(static_cast<MFPathBox *>(content()))
{
}

#include "moc_MFInfoRow.cpp"
