#pragma once

#include "UI/Form/FormPickerField.h"

#include <QDateTime>
#include <QTimeZone>

class FormCalendar;

// A compact date field: the day as "yyyy-MM-dd" with a calendar symbol; the
// popover holds the month calendar (280 wide) opened on the value's month.
// Picking a day writes its 00:00 (or "今天" the present instant) and closes
// the popover; the arrows only browse. Days are read in `zone` (the system's
// time zone unless the page deals in another one).
class FormDateField : public FormPickerField
{
    Q_OBJECT

public:
    static constexpr int kPopoverWidth = 280;

    explicit FormDateField(const QDateTime &date, qreal width = 150, QWidget *parent = nullptr);

    QDateTime date() const { return m_date; }
    // Sets the value without the signal (the page's own changes).
    void setDate(const QDateTime &date);
    QTimeZone timeZone() const { return m_zone; }
    void setTimeZone(const QTimeZone &zone);
    // The calendar of the open popover, else null.
    FormCalendar *calendar() const;

Q_SIGNALS:
    // The user picked a value.
    void dateChanged(const QDateTime &date);

protected:
    QString valueText() const override;
    QWidget *makePopoverContent() override;
    int popoverWidth() const override { return kPopoverWidth; }

private:
    QDateTime m_date;
    QTimeZone m_zone = QTimeZone::systemTimeZone();
};
