/*
 * Supplies the picker field's hooks: the shown text, the popover width, and a new calendar each
 * time the popover's content is made. A pick from the calendar stores the value, emits dateChanged
 * and closes the popover. setDate and setTimeZone only repaint.
 */
#include "UI/Form/FormDateField.h"

#include "UI/Form/FormCalendar.h"
#include "UI/Form/FormPopover.h"

using namespace Qt::StringLiterals;

FormDateField::FormDateField(const QDateTime &date, qreal width, QWidget *parent)
    : FormPickerField(u"calendar"_s, width, parent)
    , m_date(date)
{
    setObjectName(u"FormDateField"_s);
    setAccessibleName(u"日期"_s);
}

void FormDateField::setDate(const QDateTime &date)
{
    m_date = date;
    update();
}

void FormDateField::setTimeZone(const QTimeZone &zone)
{
    m_zone = zone;
    update();
}

QString FormDateField::valueText() const
{
    // An invalid date gives an empty text; a valid one shows its day in the field's zone.
    return m_date.isValid() ? m_date.toTimeZone(m_zone).toString(u"yyyy-MM-dd"_s) : QString();
}

QWidget *FormDateField::makePopoverContent()
{
    // Opens on the month of the value as it is now.
    const QDate month = m_date.isValid() ? m_date.toTimeZone(m_zone).date() : QDateTime::currentDateTime().toTimeZone(m_zone).date();
    auto *calendar = new FormCalendar(m_date, month, m_zone);
    connect(calendar, &FormCalendar::picked, this, [this](const QDateTime &value) {
        m_date = value;
        update();
        Q_EMIT dateChanged(value);
        // The popover is closed after the signal, so listeners see the value while it is still
        // open.
        setOpen(false);
    });
    return calendar;
}

FormCalendar *FormDateField::calendar() const
{
    // Null while no popover exists or its content is not a FormCalendar.
    return popover() ? qobject_cast<FormCalendar *>(popover()->content()) : nullptr;
}

#include "moc_FormDateField.cpp"
