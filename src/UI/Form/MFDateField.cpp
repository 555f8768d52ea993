/*
 * A picker field showing its date as "yyyy-MM-dd" in the chosen time zone. Opening builds a
 * calendar popover; a pick writes the value, emits dateChanged() and closes the popover. setDate()
 * and setTimeZone() only repaint and emit nothing.
 */
#include "UI/Form/MFDateField.h"

#include "UI/Form/MFCalendar.h"
#include "UI/Form/MFPopover.h"

using namespace Qt::StringLiterals;

MFDateField::MFDateField(const QDateTime &date, qreal width, QWidget *parent)
    : MFPickerField(u"calendar"_s, width, parent)
    , m_date(date)
{
    setObjectName(u"MFDateField"_s);
    setAccessibleName(u"日期"_s);
}

void MFDateField::setDate(const QDateTime &date)
{
    m_date = date;
    update();
}

void MFDateField::setTimeZone(const QTimeZone &zone)
{
    m_zone = zone;
    update();
}

QString MFDateField::valueText() const
{
    // An invalid date shows as empty text. The day is read in `m_zone`, so the same instant can
    // show different dates in different zones.
    return m_date.isValid() ? m_date.toTimeZone(m_zone).toString(u"yyyy-MM-dd"_s) : QString();
}

QWidget *MFDateField::makePopoverContent()
{
    // Opens on the month of the value as it is now.
    const QDate month = m_date.isValid() ? m_date.toTimeZone(m_zone).date() : QDateTime::currentDateTime().toTimeZone(m_zone).date();
    auto *calendar = new MFCalendar(m_date, month, m_zone);
    connect(calendar, &MFCalendar::picked, this, [this](const QDateTime &value) {
        m_date = value;
        update();
        Q_EMIT dateChanged(value);
        setOpen(false);
    });
    return calendar;
}

MFCalendar *MFDateField::calendar() const
{
    // Null while the popover is closed or holds something other than a calendar.
    return popover() ? qobject_cast<MFCalendar *>(popover()->content()) : nullptr;
}

#include "moc_MFDateField.cpp"
