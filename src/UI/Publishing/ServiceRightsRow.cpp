/*
 * Wraps a check box per ServiceRight entry in a form row and re-emits the boxes' selection as the
 * row's own selectedChanged.
 */
#include "UI/Publishing/ServiceRightsRow.h"

#include "Features/Publishing/ServiceRight.h"
#include "UI/Form/FormChecks.h"

namespace {

FormChecks *serviceChecks(const QSet<QString> &selected)
{
    QList<FormChecks::Option> options;
    // One option per entry, in the order ServiceRight::all gives, with the code as value and the
    // label as text.
    for (const ServiceRight::Entry &entry : ServiceRight::all())
        options.append({entry.code, entry.label});
    return new FormChecks(options, selected);
}

} // namespace

ServiceRightsRow::ServiceRightsRow(const QSet<QString> &selected, QWidget *parent)
    : ServiceRightsRow(Built{serviceChecks(selected)}, parent)
{
}

ServiceRightsRow::ServiceRightsRow(Built built, QWidget *parent)
    : FormRow(QStringLiteral("服务承诺"), false, kHint, built.checks, parent)
    , m_checks(built.checks)
{
    setObjectName(QStringLiteral("serviceRightsRow"));
    connect(m_checks, &FormChecks::selectedChanged, this, &ServiceRightsRow::selectedChanged);
}

QSet<QString> ServiceRightsRow::selected() const
{
    return m_checks->selected();
}

void ServiceRightsRow::setSelected(const QSet<QString> &selected)
{
    // An equal set leaves the boxes untouched.
    if (selected != m_checks->selected())
        m_checks->setSelected(selected);
}
