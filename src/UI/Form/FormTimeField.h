#pragma once

#include "UI/Form/FormPickerField.h"

#include <QDateTime>
#include <QTimeZone>

#include <optional>

class FormButton;
class FormSelect;

// A compact time field: the value's hour and minute as "HH:mm" with a clock
// symbol; the popover (214 wide) holds an hour and a minute drop-down and
// "完成". Choosing an hour or a minute writes at once and keeps the popover
// open; the day never changes and seconds become 0.
class FormTimeField : public FormPickerField
{
    Q_OBJECT

public:
    static constexpr int kPopoverWidth = 214;

    explicit FormTimeField(const QDateTime &date, qreal width = 104, QWidget *parent = nullptr);

    // `date` on the same day (read in `zone`) at `hour`:`minute`:00, each
    // taken from `date` when absent. A time the day skips (a daylight-saving
    // gap) becomes the first moment after the gap; a time the day has twice
    // the first of them. Unchanged `date` when no value can be formed.
    static QDateTime withTime(const QDateTime &date, std::optional<int> hour, std::optional<int> minute,
                              const QTimeZone &zone = QTimeZone::systemTimeZone());

    QDateTime date() const { return m_date; }
    void setDate(const QDateTime &date);
    QTimeZone timeZone() const { return m_zone; }
    void setTimeZone(const QTimeZone &zone);

    // The open popover's pieces, else null.
    FormSelect *hourSelect() const;
    FormSelect *minuteSelect() const;
    FormButton *doneButton() const;

Q_SIGNALS:
    // The user changed the value.
    void dateChanged(const QDateTime &date);

protected:
    QString valueText() const override;
    QWidget *makePopoverContent() override;
    int popoverWidth() const override { return kPopoverWidth; }

private:
    void set(std::optional<int> hour, std::optional<int> minute);

    QDateTime m_date;
    QTimeZone m_zone = QTimeZone::systemTimeZone();
};
