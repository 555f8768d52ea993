/*
 * Builds a time picker on top of FormPickerField: the closed field shows the stored date-time's
 * hour and minute in m_zone, and the popover holds an hour select, a minute select and a Done
 * button. Picking in either select calls set, which rebuilds the date-time through withTime,
 * pushes the resulting hour and minute back into both selects, and emits dateChanged. The selects
 * are looked up by object name each time, so set works whether or not the popover exists.
 */
#include "UI/Form/FormTimeField.h"

#include "UI/Form/FormButton.h"
#include "UI/Form/FormPopover.h"
#include "UI/Form/FormSelect.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

FormTimeField::FormTimeField(const QDateTime &date, qreal width, QWidget *parent)
    : FormPickerField(u"clock"_s, width, parent)
    , m_date(date)
{
    setObjectName(u"FormTimeField"_s);
    setAccessibleName(u"时间"_s);
}

QDateTime FormTimeField::withTime(const QDateTime &date, std::optional<int> hour, std::optional<int> minute,
                                const QTimeZone &zone)
{
    // An invalid date is returned unchanged, and nothing is built from it.
    if (!date.isValid())
        return date;
    const QDateTime local = date.toTimeZone(zone);
    // A missing part keeps its current value in the given zone; hour 9 alone applied to 14:35
    // gives 09:35.
    const int h = hour.value_or(local.time().hour());
    const int m = minute.value_or(local.time().minute());
    const QTime wanted(h, m);
    const QDate day = local.date();
    // Values out of range, such as hour 24 or minute 60, leave the date unchanged.
    if (!wanted.isValid())
        return date;
    QDateTime result(day, wanted, zone);
    if (!result.isValid()) {
        // The day skips this time: the first moment after the gap.
        const QTimeZone::OffsetData gap = zone.nextTransition(QDateTime(day, QTime(0, 0), zone).addSecs(-1));
        if (!gap.atUtc.isValid())
            return date;
        result = gap.atUtc.toTimeZone(zone);
        // A transition that falls on another day does not belong to this gap, so the date stays as
        // it was.
        if (result.date() != day)
            return date;
        return result;
    }
    // A time the day has twice: Qt names the later one; take the earlier.
    for (const int back : {3600, 1800, 7200}) {
        const QDateTime earlier = result.addSecs(-back).toTimeZone(zone);
        if (earlier.date() == day && earlier.time() == wanted)
            return earlier;
    }
    return result;
}

void FormTimeField::setDate(const QDateTime &date)
{
    m_date = date;
    update();
}

void FormTimeField::setTimeZone(const QTimeZone &zone)
{
    m_zone = zone;
    update();
}

QString FormTimeField::valueText() const
{
    // An invalid date gives an empty text.
    return m_date.isValid() ? m_date.toTimeZone(m_zone).toString(u"HH:mm"_s) : QString();
}

void FormTimeField::set(std::optional<int> hour, std::optional<int> minute)
{
    m_date = withTime(m_date, hour, minute, m_zone);
    update();
    // Syncs any open selects to the time actually stored, which can differ from the pick when
    // withTime moved it past a gap or left it unchanged.
    if (FormSelect *h = hourSelect())
        h->setSelection(m_date.toTimeZone(m_zone).time().hour());
    if (FormSelect *m = minuteSelect())
        m->setSelection(m_date.toTimeZone(m_zone).time().minute());
    // Emits even when withTime returned the date unchanged.
    Q_EMIT dateChanged(m_date);
}

QWidget *FormTimeField::makePopoverContent()
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    QList<FormSelect::Option> hours;
    for (int h = 0; h < 24; ++h)
        hours.append({h, QString::asprintf("%02d 时", h)});
    QList<FormSelect::Option> minutes;
    for (int m = 0; m < 60; ++m)
        minutes.append({m, QString::asprintf("%02d 分", m)});
    // Both selects start at the stored time in the field's zone; for an invalid date QTime is
    // invalid and hour() gives -1, which matches no option.
    const QTime now = m_date.toTimeZone(m_zone).time();
    auto *hour = new FormSelect(hours, now.hour(), u"请选择"_s, 78, content);
    hour->setObjectName(u"timeHour"_s);
    auto *minute = new FormSelect(minutes, now.minute(), u"请选择"_s, 78, content);
    minute->setObjectName(u"timeMinute"_s);
    // Each select changes only its own part and passes nullopt for the other, which withTime
    // keeps.
    connect(hour, &FormSelect::selectionChanged, this, [this](const QVariant &v) { set(v.toInt(), std::nullopt); });
    connect(minute, &FormSelect::selectionChanged, this, [this](const QVariant &v) { set(std::nullopt, v.toInt()); });
    row->addStretch(1);
    row->addWidget(hour);
    row->addWidget(minute);
    row->addStretch(1);
    column->addLayout(row);
    // Done only closes the popover, because each pick has already been applied.
    auto *done = new FormButton(u"完成"_s, FormButton::Look::Primary, [this] { setOpen(false); }, content);
    done->setObjectName(u"timeDone"_s);
    column->addWidget(done, 0, Qt::AlignHCenter);
    return content;
}

FormSelect *FormTimeField::hourSelect() const
{
    // Returns null while no popover exists, so set called before the first opening skips the sync.
    return popover() ? popover()->findChild<FormSelect *>(u"timeHour"_s) : nullptr;
}

FormSelect *FormTimeField::minuteSelect() const
{
    return popover() ? popover()->findChild<FormSelect *>(u"timeMinute"_s) : nullptr;
}

FormButton *FormTimeField::doneButton() const
{
    return popover() ? popover()->findChild<FormButton *>(u"timeDone"_s) : nullptr;
}

#include "moc_FormTimeField.cpp"
