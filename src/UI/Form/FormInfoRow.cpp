/*
 * Passes a new path box to FormRow as the content, and keeps it, cast back from content(), for
 * box().
 */
#include "UI/Form/FormInfoRow.h"

#include "UI/Form/FormPathBox.h"

FormInfoRow::FormInfoRow(const QString &label, const QString &value, QWidget *parent)
    : FormRow(label, false, QString(), new FormPathBox(value, QStringLiteral("未选择"), 480), parent),
      m_box(static_cast<FormPathBox *>(content()))
{
}

#include "moc_FormInfoRow.cpp"
